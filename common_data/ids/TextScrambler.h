// The reversible byte scrambler of the game-mode protocol. It hides the login text and the XML
// documents on the wire; the terminal's transport uses the same key and the same two operations.
//
// The key is a setting of the module (kScramblerKeySetting in the module's settings document,
// ScramblerKey::defaultKey() when absent). It is a secret shared with the transport: nothing here
// prints or logs it, and error texts never contain it.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace Packet {

// Name of the value in the module's settings document that holds the key.
inline constexpr const char* kScramblerKeySetting = "ScramblerKey";

class ScramblerKey {
public:
    static constexpr int kLength = 24;

    // The key used when the settings document has none.
    static ScramblerKey defaultKey();
    // A key from its text: exactly 24 printable ASCII characters (0x20 to 0x7E), else nothing.
    static std::optional<ScramblerKey> fromText(const QByteArray& text);
    static std::optional<ScramblerKey> fromText(const QString& text);
    // The key of a settings value: an empty value means the default; an invalid one gives the
    // default and sets *invalid so the caller can report it (without the value).
    static ScramblerKey fromSetting(const QString& value, bool* invalid = nullptr);

    uint8_t at(int index) const { return m_bytes[static_cast<size_t>(index % kLength)]; }
    bool operator==(const ScramblerKey& other) const { return m_bytes == other.m_bytes; }

private:
    ScramblerKey() = default;
    std::array<uint8_t, kLength> m_bytes {};
};

// Writes n scrambled bytes and a terminating 0 byte to out (n + 1 bytes); returns out.
// Reverses the byte order, negates every byte and adds the key with exclusive or.
uint8_t* scrambleText(const ScramblerKey& key, const uint8_t* in, int n, uint8_t* out);
// The exact inverse of scrambleText; writes n bytes and a terminating 0 byte; returns out.
uint8_t* descrambleText(const ScramblerKey& key, const uint8_t* in, int n, uint8_t* out);
// scrambleText over a zero-terminated 8-bit text, without its terminator.
uint8_t* scrambleString(const ScramblerKey& key, const char* text, uint8_t* out);
// Descrambles the bytes of an 8-bit text and returns the result up to its first 0 byte.
QByteArray descrambleString(const ScramblerKey& key, const QByteArray& text);

// Byte-array forms: the result has exactly the input's length (zero bytes are kept).
QByteArray scramble(const ScramblerKey& key, const QByteArray& bytes);
QByteArray descramble(const ScramblerKey& key, const QByteArray& bytes);

} // namespace Packet

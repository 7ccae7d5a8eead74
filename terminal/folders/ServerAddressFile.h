// Server address files: "transport.cfg" (the broker's servers in section "Address VaZ1", the
// competition servers in "Competition VaZ1") and "gm.cfg" (the game-mode servers and the game
// data file). Both are settings documents with the root "File":
//
//   <File>
//     <Address_VaZ1>                      the section asked for
//       <RealTime><First Address=".." Port="2020"/></RealTime>
//       <History><First Address=".." Port="2020"/></History>
//     </Address_VaZ1>
//     <News_Server><First Address=".." Port="2000"/></News_Server>
//     <MFReal><First Address=".." Port="1048"/></MFReal>
//     <GMFile FileName="GMData.rgm"/>
//   </File>
//
// Reading creates whatever is missing with its default and writes the file back, so a missing
// file comes into being with all defaults. Nothing is cached: every request reads afresh.
#pragma once

#include "common_data/CoreMessages.h"
#include "common_data/settings/Settings.h"

#include <QString>

// The default servers of the installation.
struct ServerAddressDefaults {
    QString realTimeAddress = QStringLiteral("127.0.0.1");
    int32_t realTimePort = 2020;
    QString historyAddress = QStringLiteral("127.0.0.1");
    int32_t historyPort = 2020;
    QString newsAddress = QStringLiteral("127.0.0.1");
    int32_t newsPort = 2000;
    QString dealingAddress = QStringLiteral("127.0.0.1");
    int32_t dealingPort = 1048;
    QString gameDataFileName = QStringLiteral("GMData.rgm");

    static ServerAddressDefaults& Instance();
};

// One server's address as read from an element with the attributes "Address" and "Port".
class ServerAddress {
public:
    ServerAddress(Common::CSettings element, const QString& defaultAddress, int32_t defaultPort);
    void Load(Common::CSettings element, const QString& defaultAddress, int32_t defaultPort);
    // The address in the local 8-bit encoding (at most width - 1 bytes and a zero); the port.
    void CopyTo(char* field, int width, int32_t* port) const;
    const QString& Address() const { return m_address; }
    int32_t Port() const { return m_port; }
    bool IsValid() const { return !m_address.isEmpty() && m_port > 0; }
    // Address at byte 255 (at most 254 bytes and a zero), port at byte 512 of a host record.
    int32_t FillHostRecord(char* record) const;

private:
    QString m_address;
    int32_t m_port = 0;
};

// Fills the record (zero-filled by the caller) from the file's section; always true.
bool ReadServerAddressFile(const QString& path, ServerAddressRecord* record, const QString& section, bool unused = false);

// True for a name that stays in its folder: not empty, no "..", no "/" and no "\".
bool isPlainFileName(const QString& name);

// Version of the game data file named in "gm.cfg" of the folder: its first four bytes as a
// big-endian signed integer (0 for a shorter file); -1 when "gm.cfg" or the data file is missing
// or cannot be read.
int GameDataFileVersion(const QString& programFolder);

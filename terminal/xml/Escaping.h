// Escaping of element names and attribute texts.
//
// Element names may not hold spaces or most punctuation, yet modules name elements freely; such
// characters are written in names as "_NN_" codes (an underscore, the character's code as a signed
// 8-bit decimal number, an underscore). Characters that are special in attribute values become
// entity texts. ProtectorV1 is the older scheme; ProtectorV2 is what the writer always uses and
// what a reader switches to on the instruction <?quillmar subst="1.0"?>.
#pragma once

#include <QString>

#include <array>
#include <memory>

namespace xml {

struct EscapeEntry {
    bool present = false;
    QString code;
};

class EscapeTable {
public:
    static const EscapeTable& instance();

    // Replaces every UTF-16 code unit below 255 that has an entry by its code text.
    QString EncodeName(const QString& name) const;
    // Decodes "_-9_", "_-41_", then every "_NN_" and every "_NNN_" (any code, whether or not the
    // table produces it); a produced character takes part in the next search.
    QString DecodeName(const QString& name) const;

    const EscapeEntry& entry(int code) const { return m_entries[size_t(code)]; }

private:
    EscapeTable();
    std::array<EscapeEntry, 255> m_entries;
};

class Protector {
public:
    virtual ~Protector() = default;
    virtual QString EncodeName(const QString& name) const = 0;
    virtual QString DecodeName(const QString& name) const = 0;
    virtual QString EscapeText(const QString& text) const = 0;
    virtual QString UnescapeText(const QString& text) const = 0;
};

class ProtectorV1 : public Protector {
public:
    QString EncodeName(const QString& name) const override;
    QString DecodeName(const QString& name) const override;
    QString EscapeText(const QString& text) const override;
    QString UnescapeText(const QString& text) const override;
};

class ProtectorV2 : public Protector {
public:
    QString EncodeName(const QString& name) const override;
    // Decodes only names that carry one of the numeric references of the table's characters
    // ("&#32;" and so on); every other name, also one with "_NN_" codes, stays as it is.
    QString DecodeName(const QString& name) const override;
    QString EscapeText(const QString& text) const override;
    QString UnescapeText(const QString& text) const override;
};

} // namespace xml

// "instruments.dat": the terminal's binary file of instrument definitions, assets and groups.
//
// The file is one QDataStream (stream version Qt 4.6, double precision, big-endian):
//   version word (int, 0), header number (int), instruments, assets, groups,
// each list a 4-byte item count followed by its items.
#pragma once

#include "tamveld/dealing/SettingsElement.h"

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QString>

#include <exception>
#include <memory>
#include <string>

namespace FileProcess {

// Name of the file; the folder is the caller's.
inline constexpr const char* InstrumentsFileName = "instruments.dat";

class IData {
public:
    virtual ~IData() = default;
    virtual QDataStream& Write(QDataStream& stream) const = 0;
    virtual QDataStream& Read(QDataStream& stream) = 0;
};

QDataStream& operator<<(QDataStream& stream, const IData& data);
QDataStream& operator>>(QDataStream& stream, IData& data);

// The version word: always written as 0; reading anything else raises VersionError.
class CurrentVersion : public IData {
public:
    class VersionError : public std::exception {
    public:
        const char* what() const noexcept override { return "Unknown instruments file version"; }
    };

    QDataStream& Write(QDataStream& stream) const override;
    QDataStream& Read(QDataStream& stream) override;
};

// The file could not be opened ("File not found").
class InstrumetsDatException : public std::exception {
public:
    explicit InstrumetsDatException(std::string text) : m_text(std::move(text)) {}
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

class Header : public IData {
public:
    Header() = default;
    explicit Header(int number) : Number(number) {}
    QDataStream& Write(QDataStream& stream) const override;
    QDataStream& Read(QDataStream& stream) override;

    int Number = -1;
};

class InstrItem : public IData {
public:
    InstrItem() = default;
    explicit InstrItem(const Tamveld::ISettingsElement& element);
    QDataStream& Write(QDataStream& stream) const override;
    QDataStream& Read(QDataStream& stream) override;

    QString ValCode;
    QString CrossValCode;
    int Divider = 0;
    bool IsReverse = false;
    int Id = 0;
    QString BaseVal;
    QString QuoteVal;
    QString Alias;
    QString Units;
    int MinLot = 0;
    int MaxLot = 0;
    int MaxLotDeal = 0;
    int StepLot = 0;
    double Commiss = 0.0;
    double ComissionSwap = 0.0;
    double MinLimitPL = 0.0;
    int LotSize = 0;
    int MethodMarginRequirements = 0;
    int InstrumentTypeId = 0;
    QString InstrumentTypeAlias;
    int TickSize = 0;
    int StepLimitByMinLot = 0;
    int UseStepLimitByMinLot = 0;
    double LongSwapPoint = 0.0;
    double ShortSwapPoint = 0.0;
    int SortId = 0;
    int OrderMinDistance = 0;
    int IsDayOff = 0;
    double PipsPrice = 0.0;
    QString ExpDate;
    QString DivDate;
    QString GroupId = QStringLiteral("FX Majors");
};

class DescriptionItem : public IData {
public:
    DescriptionItem() = default;
    DescriptionItem(int langId, QString alias) : LangId(langId), Alias(std::move(alias)) {}
    explicit DescriptionItem(const Tamveld::ISettingsElement& element);
    QDataStream& Write(QDataStream& stream) const override;
    QDataStream& Read(QDataStream& stream) override;

    int LangId = 0;
    QString Alias;
};

class DescriptionList : public IData {
public:
    DescriptionList() = default;
    explicit DescriptionList(const Tamveld::ISettingsElement& element);
    QDataStream& Write(QDataStream& stream) const override;
    QDataStream& Read(QDataStream& stream) override;

    QList<DescriptionItem> Items;
};

class AssetItem : public IData {
public:
    AssetItem() = default;
    explicit AssetItem(const Tamveld::ISettingsElement& element);
    QDataStream& Write(QDataStream& stream) const override;
    QDataStream& Read(QDataStream& stream) override;

    QString Id;
    QByteArray Icon;
    DescriptionList Descriptions;
};

class GroupItem : public IData {
public:
    GroupItem() = default;
    explicit GroupItem(const Tamveld::ISettingsElement& element);
    QDataStream& Write(QDataStream& stream) const override;
    QDataStream& Read(QDataStream& stream) override;

    QString Id;
    DescriptionList Descriptions;
};

class InstrumentList : public IData {
public:
    InstrumentList() = default;
    explicit InstrumentList(const Tamveld::ISettingsElement& element);
    QDataStream& Write(QDataStream& stream) const override;
    QDataStream& Read(QDataStream& stream) override;

    QList<InstrItem> Items;
};

class AssetList : public IData {
public:
    AssetList() = default;
    explicit AssetList(const Tamveld::ISettingsElement& element);
    QDataStream& Write(QDataStream& stream) const override;
    QDataStream& Read(QDataStream& stream) override;

    QList<AssetItem> Items;
};

class GroupList : public IData {
public:
    GroupList() = default;
    explicit GroupList(const Tamveld::ISettingsElement& element);
    QDataStream& Write(QDataStream& stream) const override;
    QDataStream& Read(QDataStream& stream) override;

    QList<GroupItem> Items;
};

// Reads the whole file into the four records. Raises InstrumetsDatException ("File not found")
// when the file cannot be opened and CurrentVersion::VersionError when its version word is not 0;
// in both cases the records keep what they held. A null record raises InstrumetsDatException
// ("Null record").
void ReadFile(const QString& path, const std::shared_ptr<Header>& header,
              const std::shared_ptr<InstrumentList>& instruments,
              const std::shared_ptr<AssetList>& assets, const std::shared_ptr<GroupList>& groups);

// Rewrites the file: the given header; the given instruments, else the stored ones; the given
// assets and groups when given and the header number changed, else the stored ones. The file is
// replaced atomically (temporary file in the same folder, flushed, renamed). Returns false when
// the file could not be written (the old file stays as it was). A stored file of another version
// raises CurrentVersion::VersionError and is left untouched.
bool UpdateFile(const QString& path, const std::shared_ptr<Header>& header,
                const std::shared_ptr<InstrumentList>& instruments,
                const std::shared_ptr<AssetList>& assets, const std::shared_ptr<GroupList>& groups);

// The stored header number; -1 when the file cannot be opened. Raises VersionError as ReadFile.
int ReadHeaderNumber(const QString& path);

// The Alias for the language, else the first Alias, else the fallback.
QString DescriptionText(const DescriptionList& descriptions, int languageId, const QString& fallback);

} // namespace FileProcess

// The core's INI-like file reader on outside bytes. The first byte chooses the size of the
// caller's buffers (so that short buffers are bounded too); the file is read by the sections
// its own lines name and a few fixed ones: every entry enumerated and looked up, a few keys with
// each typed reader. Then a key is changed in place and must read back.
#include "fuzz.h"

#include "terminal/util/ProfileFile.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The section names of the "[Name]" lines, as the program would spell them.
QList<QByteArray> sectionNames(const QByteArray& bytes)
{
    QList<QByteArray> names;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype close = line.indexOf(']');
        if (line.startsWith('[') && close > 0 && !line.contains('\0'))
            names.append(line.mid(1, close - 1));
        if (names.size() >= 6)
            break;
    }
    for (const char* fixed : {"Set", "Translate", ""})
        names.append(QByteArray(fixed));
    return names;
}

} // namespace

FUZZ_TARGET(profile_file)
{
    static const bool quiet = (QLoggingCategory::setFilterRules(QStringLiteral("quill.*=false")), true);
    (void)quiet;
    static QTemporaryDir dir;
    if (!dir.isValid())
        return;
    static const QString path = dir.filePath(QStringLiteral("profile.cfg"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(bytes);
    }
    const int small = size ? 1 + data[0] % 64 : 1;
    const QList<QByteArray> sections = sectionNames(bytes);

    CProfileFile profile(path, false);
    for (const QByteArray& section : sections) {
        std::vector<char> key(size_t(small), '\x7f');
        std::vector<char> value(size_t(small), '\x7f');
        char wideKey[2048] {};
        char wideValue[2048] {};
        QList<QByteArray> keys;
        bool more = profile.FirstKey(section.constData(), wideKey, sizeof wideKey, wideValue, sizeof wideValue);
        for (int n = 0; more && n < 16; ++n) {
            if (std::memchr(wideKey, 0, sizeof wideKey) == nullptr)
                std::abort();
            keys.append(QByteArray(wideKey));
            more = profile.NextKey(wideKey, sizeof wideKey, wideValue, sizeof wideValue);
        }
        more = profile.FirstKey(section.constData(), key.data(), small, value.data(), small);
        for (int n = 0; more && n < 16; ++n)
            more = profile.NextKey(key.data(), small, value.data(), small);
        keys.append("Language");
        keys.append("");
        for (qsizetype k = 0; k < keys.size(); ++k) {
            const QByteArray& name = keys[k];
            profile.GetString(section.constData(), name.constData(), "default", value.data(), small);
            if (std::memchr(value.data(), 0, size_t(small)) == nullptr)
                std::abort(); // the output is always terminated inside the buffer
            if (k >= 3 && k < keys.size() - 2)
                continue; // the typed readers on a few keys only: every lookup scans the file
            (void)profile.GetInt(section.constData(), name.constData(), 7);
            (void)profile.GetDouble(section.constData(), name.constData(), 1.5);
            (void)profile.GetBool(section.constData(), name.constData(), 0);
            (void)profile.GetText(section.constData(), name.constData(), QStringLiteral("default"));
            (void)profile.HasKey(section.constData(), name.constData());
        }
    }

    // A change is written through and reads back.
    const QByteArray section = sections.front();
    if (section.contains(']') || section.contains('\r') || section.size() > 1000)
        return;
    if (profile.SetString(section.constData(), "FuzzKey", "42") != 0)
        return;
    if (profile.GetInt(section.constData(), "FuzzKey", -1) != 42)
        std::abort();
    CProfileFile reread(path, false);
    if (reread.GetInt(section.constData(), "fuzzkey", -1) != 42)
        std::abort();
}

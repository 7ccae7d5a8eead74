// The sound plug-in is opened at the first sound effect and not before; no deliverable maps Qt
// Multimedia (or Qt WebEngine) when it is loaded, so neither costs anything at start.
#include "common_data/sound/SoundEffectLoader.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMetaMethod>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <QVariant>

#include <elf.h>

#include <cstring>
#include <memory>

namespace {

// The DT_NEEDED names of an ELF file (64-bit, little-endian), read from its section headers.
QStringList neededLibraries(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    // Mapped, not read: the deliverables are tens of megabytes with their debug information.
    const uchar* mapped = file.map(0, file.size());
    if (!mapped) {
        *error = file.errorString();
        return {};
    }
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(file.size()));
    auto fits = [&](size_t offset, size_t size) { return offset <= size_t(data.size()) && size <= size_t(data.size()) - offset; };
    Elf64_Ehdr header {};
    if (!fits(0, sizeof(header))) {
        *error = QStringLiteral("too short for an ELF header");
        return {};
    }
    std::memcpy(&header, data.constData(), sizeof(header));
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) {
        *error = QStringLiteral("not a 64-bit ELF file");
        return {};
    }
    auto section = [&](size_t index, Elf64_Shdr& out) {
        const size_t offset = header.e_shoff + index * sizeof(Elf64_Shdr);
        if (index >= header.e_shnum || !fits(offset, sizeof(out)))
            return false;
        std::memcpy(&out, data.constData() + offset, sizeof(out));
        return true;
    };
    QStringList needed;
    for (size_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr dynamic {};
        Elf64_Shdr strings {};
        if (!section(i, dynamic) || dynamic.sh_type != SHT_DYNAMIC || !section(dynamic.sh_link, strings))
            continue;
        if (!fits(dynamic.sh_offset, dynamic.sh_size) || !fits(strings.sh_offset, strings.sh_size)) {
            *error = QStringLiteral("dynamic section out of the file");
            return {};
        }
        for (size_t at = 0; at + sizeof(Elf64_Dyn) <= dynamic.sh_size; at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry {};
            std::memcpy(&entry, data.constData() + dynamic.sh_offset + at, sizeof(entry));
            if (entry.d_tag == DT_NULL)
                break;
            if (entry.d_tag != DT_NEEDED || entry.d_un.d_val >= strings.sh_size)
                continue;
            const char* name = data.constData() + strings.sh_offset + entry.d_un.d_val;
            needed << QString::fromLatin1(name, int(qstrnlen(name, uint(strings.sh_size - entry.d_un.d_val))));
        }
    }
    return needed;
}

} // namespace

TEST(SoundLoaderTest, ThePluginIsOpenedAtTheFirstEffectAndGivesAPlayableSoundEffect)
{
    EXPECT_FALSE(Common::isSoundPluginLoaded());
    QString error;
    std::unique_ptr<QObject> effect(Common::createSoundEffect(nullptr, &error));
    ASSERT_TRUE(effect) << error.toStdString();
    EXPECT_TRUE(Common::isSoundPluginLoaded());
    EXPECT_STREQ(effect->metaObject()->className(), "QSoundEffect");
    const QMetaObject* meta = effect->metaObject();
    EXPECT_GE(meta->indexOfSlot("play()"), 0);
    EXPECT_GE(meta->indexOfSlot("stop()"), 0);
    // A file that is not there: the source is set, nothing plays and nothing breaks; the effect
    // reports the error (what the settings window shows), once Qt's loading thread has given up.
    // Leaving before that would let the loading thread run on into the application's teardown.
    EXPECT_TRUE(Common::playSoundFile(effect.get(), QStringLiteral("/nonexistent/alert.wav")));
    EXPECT_EQ(effect->property("source").toUrl(), QUrl::fromLocalFile(QStringLiteral("/nonexistent/alert.wav")));
    constexpr int kEffectError = 3; // QSoundEffect::Error
    QDeadlineTimer deadline(30000);
    while (effect->property("status").toInt() != kEffectError && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    EXPECT_EQ(effect->property("status").toInt(), kEffectError);
    EXPECT_FALSE(effect->property("playing").toBool());
    EXPECT_FALSE(Common::playSoundFile(nullptr, QStringLiteral("/nonexistent/alert.wav")));
}

// The program and every module: Qt Multimedia comes with the sound plug-in and Qt WebEngine with
// the web view plug-in, never with a deliverable itself.
TEST(SoundLoaderTest, NoDeliverableNeedsQtMultimediaOrQtWebEngine)
{
    for (const char* name : {"QuillmarTerminal", "libBrisolt.so", "libTamveld.so", "libQuorvex.so", "libLindbrae.so"}) {
        SCOPED_TRACE(name);
        QString error;
        const QStringList needed = neededLibraries(QStringLiteral(QUILL_BIN_DIR "/") + QLatin1String(name), &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_FALSE(needed.isEmpty());
        EXPECT_TRUE(needed.filter(QStringLiteral("libQt6Core.so")).size() == 1) << needed.join(' ').toStdString();
        EXPECT_TRUE(needed.filter(QStringLiteral("Multimedia")).isEmpty()) << needed.join(' ').toStdString();
        EXPECT_TRUE(needed.filter(QStringLiteral("WebEngine")).isEmpty()) << needed.join(' ').toStdString();
        EXPECT_TRUE(needed.filter(QStringLiteral("pulse")).isEmpty()) << needed.join(' ').toStdString();
    }
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The real program in game mode, for tests: the terminal runs from a fresh folder (HOME inside it)
// with the Tamveld module and the stand-ins of the main window, the game-mode server and the quotes
// component. The main window asks for game mode, the quotes stand-in serves the prices of
// "prices.txt", and "gm.cfg" names a free loopback port.
#pragma once

#include "common_data/ids/IdsPacketTypes.h"
#include "tools/idsclient/IdsClient.h"

#include "common_data/settings/Settings.h"
#include "common_data/settings/XercesInit.h"
#include "common_data/tests/support/ProgramFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>

namespace programtest {

using IdsClient::Message;

template <typename T>
T at(const QByteArray& bytes, int offset)
{
    T value {};
    if (offset + int(sizeof(T)) <= bytes.size())
        std::memcpy(&value, bytes.constData() + offset, sizeof(T));
    return value;
}

inline std::vector<int> typesOf(const std::vector<Message>& messages)
{
    std::vector<int> types;
    for (const auto& m : messages)
        types.push_back(m.type);
    return types;
}

using testsupport::bindLoopback;

struct Document {
    explicit Document(const QString& text) { io.ParseString(text); }
    QString Value(const QString& name) const { return io.GetAttribute(name); }
    QString Item(const QString& name) const
    {
        return io.GetChild(QStringLiteral("PositionsList")).FirstChild().GetAttribute(name);
    }
    Common::CSettingsIO io {Common::CSettings::DoNotCreate, QStringLiteral("P")};
};

inline QString lineText(const QByteArray& lines, int offset)
{
    QString text;
    const int length = at<uint8_t>(lines, offset + 84);
    for (int i = 0; i + 1 < length; i += 2) {
        const char16_t unit = at<uint16_t>(lines, offset + 85 + i);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

class GameTradingProgram : public ::testing::Test {
protected:
    static inline Common::XercesInit xerces;

    void SetUp() override
    {
        QString failed;
        ASSERT_TRUE(folder.Prepare({{QStringLiteral(QUILL_TAMVELD_LIBRARY), "libTamveld.so"},
                                    {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInMainWindow.so"), "libStandInMainWindow.so"},
                                    {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInGameServer.so"), "libStandInGameServer.so"},
                                    {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInQuotes.so"), "libStandInQuotes.so"}},
                                   &failed))
            << failed.toStdString();
        port = bindLoopback(0);
        ASSERT_NE(port, 0);
        ASSERT_TRUE(testsupport::writeGameConfig(folder, port));
        Write("prices.txt", "EUR 1.3000\n");
    }

    QString Path(const char* name) const { return folder.Path(name); }
    void Copy(const QString& from, const char* name) { ASSERT_TRUE(QFile::copy(from, Path(name))) << name; }
    void Write(const char* name, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(mode));
        file.write(bytes);
    }

    // Starts the program in game mode with the stand-ins' files of this folder; the window
    // stand-in closes when "close.now" appears.
    void Start()
    {
        QProcessEnvironment env = folder.Environment(
            {{"QUILL_STANDIN_TRACE", "trace.txt"}, {"QUILL_STANDIN_CLOSE_FILE", "close.now"}, {"QUILL_STANDIN_PRICES", "prices.txt"}});
        env.insert(QStringLiteral("QUILL_STANDIN_MODE"), QStringLiteral("window"));
        env.insert(QStringLiteral("QUILL_STANDIN_CLOSE_MS"), QStringLiteral("0"));
        env.insert(QStringLiteral("QUILL_STANDIN_GAME_MODE"), QStringLiteral("1"));
        process = folder.Start(env);
        ASSERT_NE(process, nullptr) << folder.Output().toStdString();
    }

    // Closes the window and waits for the program's end.
    testsupport::ProgramFolder::Result CloseWindow(int milliseconds)
    {
        Write("close.now", "");
        return folder.Finish(milliseconds);
    }

    // Connects once the game server listens (it opens the port after game mode started).
    bool Connect(IdsClient::Client& client)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 30000 && process && process->state() == QProcess::Running) {
            if (client.Connect(QStringLiteral("127.0.0.1"), port, 500))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    QString Output() const { return folder.Output(); }

    testsupport::ProgramFolder folder;
    QProcess* process = nullptr; // the running program, owned by the folder
    int port = 0;
};

} // namespace programtest

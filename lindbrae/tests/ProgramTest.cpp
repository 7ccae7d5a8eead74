// The program run from a fresh folder with libLindbrae.so, the news stand-in and the stand-in main
// window, which hosts "Lindbrae" in a frame and grabs the frame before it goes. Run offscreen and,
// through xvfb-run, on a real X server (QT_QPA_PLATFORM of the test's environment is passed on).
// The PNG is kept in QUILL_SCREENSHOT_DIR when that is set.
#include "common_data/tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

namespace {

const char* kFeed = R"({"instrument": "EURUSD", "period": "I", "length": 60, "titles": [
  {"time": 1262304000, "id": 21, "text": "First text", "title": "First news of the day"},
  {"time": 1262304060, "id": 22, "text": "Second text", "title": "Second news"},
  {"time": 1262304120, "id": 23, "text": "Third text", "title": "Third news"}
]})";

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString failed;
        ASSERT_TRUE(folder.Prepare({{QStringLiteral(QUILL_BIN_DIR "/libLindbrae.so"), "libLindbrae.so"},
                                    {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInMainWindow.so"), "libStandInMainWindow.so"},
                                    {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInNews.so"), "libStandInNews.so"}},
                                   &failed))
            << failed.toStdString();
        ASSERT_TRUE(folder.Write("feed.json", kFeed));
    }

    QString Path(const char* name) const { return folder.Path(name); }
    QStringList Lines(const char* name) const { return folder.Lines(name); }

    testsupport::ProgramFolder folder;
};

// Runs of pixels of one colour down a column: their start rows.
std::vector<int> runsOf(const QImage& image, int x, QRgb colour)
{
    std::vector<int> starts;
    bool inside = false;
    for (int y = 0; y < image.height(); ++y) {
        const bool hit = (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        if (hit && !inside)
            starts.push_back(y);
        inside = hit;
    }
    return starts;
}

TEST_F(ProgramTest, TheHostedViewerShowsThreeLetteredTitlesAndGoesWithItsKey)
{
    QProcessEnvironment env = folder.Environment();
    // The platform the test runs on (offscreen, or an X server for the grab of a real window).
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), qEnvironmentVariable("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("QUILL_STANDIN_TRACE"), Path("trace.txt"));
    env.insert(QStringLiteral("QUILL_STANDIN_MODE"), QStringLiteral("window"));
    env.insert(QStringLiteral("QUILL_STANDIN_CLOSE_MS"), QStringLiteral("1500"));
    env.insert(QStringLiteral("QUILL_STANDIN_HOST"), QStringLiteral("Lindbrae"));
    env.insert(QStringLiteral("QUILL_STANDIN_HOST_INSTRUMENT"), QStringLiteral("EURUSD"));
    env.insert(QStringLiteral("QUILL_STANDIN_GRAB"), Path("frame.png"));
    env.insert(QStringLiteral("QUILL_STANDIN_NEWS_JSON"), Path("feed.json"));
    env.insert(QStringLiteral("QUILL_STANDIN_NEWS_AUTO"), QStringLiteral("1"));
    env.insert(QStringLiteral("QUILL_STANDIN_NEWS_LOG"), Path("news.txt"));
    const testsupport::ProgramFolder::Result run = folder.Run(env, 60000);
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.code, 0) << run.out.toStdString();

    const QStringList trace = Lines("trace.txt");
    for (const char* line : {"host 5003 0", "host 5022 0", "host 5036 0", "host 5005 0", "grab saved", "host 5004 0"})
        EXPECT_TRUE(trace.contains(QLatin1String(line))) << line << "\n" << trace.join(QLatin1Char('\n')).toStdString();
    EXPECT_LT(trace.indexOf(QStringLiteral("grab saved")), trace.indexOf(QStringLiteral("host 5004 0")));

    QImage image(Path("frame.png"));
    ASSERT_FALSE(image.isNull());
    const QString keep = qEnvironmentVariable("QUILL_SCREENSHOT_DIR");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        image.save(keep + QStringLiteral("/lindbrae_frame_") + env.value(QStringLiteral("QT_QPA_PLATFORM")) + QStringLiteral(".png"));
    }
    image = image.convertToFormat(QImage::Format_RGB32);
    const QRgb page = qRgb(0xfb, 0xfc, 0xfc);
    const QRgb box = qRgb(0xC8, 0xCD, 0xD3); // the letter box of a row not selected
    // The page colour around the list: right edge of the header and near the bottom.
    EXPECT_EQ(image.pixel(image.width() - 5, 5) & 0xFFFFFF, page & 0xFFFFFF);
    EXPECT_EQ(image.pixel(image.width() / 2, image.height() - 5) & 0xFFFFFF, page & 0xFFFFFF);
    // Three grey boxes down the icon column (x 7 to 23), one per title, below the 36-pixel header.
    const std::vector<int> boxes = runsOf(image, 9, box);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_GE(boxes[0], 36);
    EXPECT_LT(boxes[0], boxes[1]);
    EXPECT_LT(boxes[1], boxes[2]);
    // Beside the boxes the column is the page colour.
    EXPECT_EQ(image.pixel(2, boxes[1] + 3) & 0xFFFFFF, page & 0xFFFFFF);
}

} // namespace

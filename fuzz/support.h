// What several fuzz targets share: folders in memory and the application object.
#pragma once

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

namespace fuzz {

// A template for QTemporaryDir in memory (a tmpfs) where there is one: targets that write files
// for every input run many times faster there.
inline QString memoryFolder()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + QStringLiteral("/quill-fuzz-XXXXXX");
}

// The widget application of the targets that make windows, drawn nowhere.
inline QApplication& widgetApp()
{
    static int argc = 1;
    static char name[] = "quill_fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (!std::getenv("QT_QUICK_BACKEND"))
            setenv("QT_QUICK_BACKEND", "software", 1);
        return new QApplication(argc, argv);
    }();
    return *app;
}

// The time and memory one input may take, checked by the target itself, so that the replay of
// the corpus fails on an input that outgrows them as a libFuzzer run does. Memory is the growth of
// the process's peak resident size during the input. The bounds lie far above what an input
// takes (milliseconds, a few megabytes), also on a loaded machine and under the sanitizers.
class InputBudget {
public:
    InputBudget(int seconds, long megabytes) : m_seconds(seconds), m_megabytes(megabytes), m_peakKb(peakKb())
    {
        m_clock.start();
    }

    // Aborts, saying which bound was passed, when the input outgrew one.
    void Check(const char* target) const
    {
        const qint64 ms = m_clock.elapsed();
        const long grownMb = (peakKb() - m_peakKb) / 1024;
        if (ms > qint64(m_seconds) * 1000 || grownMb > m_megabytes) {
            std::fprintf(stderr, "%s: one input took %lld ms and %ld MB more at its peak (bounds: %d s, %ld MB)\n",
                         target, static_cast<long long>(ms), grownMb, m_seconds, m_megabytes);
            std::abort();
        }
    }

private:
    static long peakKb()
    {
        rusage usage {};
        return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;
    }

    int m_seconds;
    long m_megabytes;
    long m_peakKb;
    QElapsedTimer m_clock;
};

} // namespace fuzz

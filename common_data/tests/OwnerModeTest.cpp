// Closing the user's files and folders to others, never through a link.
#include "common_data/OwnerMode.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

int modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Each table row builds one entry, calls closeToOthers on it, and compares the result, the folder
// flag and the mode left behind; the two link targets are checked last to show that no link was
// followed.
TEST(OwnerMode, ClosesFilesAndFoldersButNothingThroughALink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Every name resolves inside the temporary folder, so all entries are removed with it when the
    // test ends.
    const auto path = [&](const char* name) { return dir.filePath(QLatin1String(name)); };
    // Outside: what the links lead to, open to others as their owner wants it.
    ASSERT_TRUE(QDir().mkdir(path("shared")));
    QFile shared(path("shared.txt"));
    ASSERT_TRUE(shared.open(QIODevice::WriteOnly));
    shared.close();
    // The modes are set explicitly because the modes from mkdir and open depend on the process
    // umask, and the final checks need exact values.
    ASSERT_EQ(::chmod(QFile::encodeName(path("shared")).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path("shared.txt")).constData(), 0644), 0);

    struct Case {
        const char* name;
        // Only the text after "link:" names the target inside the temporary folder; "link:nowhere"
        // points at a name that is never created, so that link dangles.
        const char* make; // "file", "folder", "fifo", "link:<target>" or "" (nothing)
        // A mode of 0 means no chmod; the link rows need this because chmod on a link changes what
        // it leads to.
        int before;
        Common::OwnerMode result;
        bool folder;
        int after; // the mode of name itself afterwards (a link: of what it leads to)
    };
    // Tightening drops the group and other bits and keeps the owner's: 0644 becomes 0600, and 0775
    // becomes 0700. Entries already at 0600 or 0700 are Kept, a fifo is OtherKind and keeps 0666,
    // and every link is reported as Link, whatever it leads to.
    const Case cases[] = {
        {"open.xml", "file", 0644, Common::OwnerMode::Tightened, false, 0600},
        {"private.xml", "file", 0600, Common::OwnerMode::Kept, false, 0600},
        {"exec.sh", "file", 0775, Common::OwnerMode::Tightened, false, 0700},
        {"Users", "folder", 0755, Common::OwnerMode::Tightened, true, 0700},
        {"Temp", "folder", 0700, Common::OwnerMode::Kept, true, 0700},
        {"pipe", "fifo", 0666, Common::OwnerMode::OtherKind, false, 0666},
        {"linked-file", "link:shared.txt", 0, Common::OwnerMode::Link, false, 0644},
        {"linked-folder", "link:shared", 0, Common::OwnerMode::Link, false, 0755},
        {"dangling", "link:nowhere", 0, Common::OwnerMode::Link, false, -1},
        {"missing", "", 0, Common::OwnerMode::Missing, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = path(c.name);
        const QByteArray native = QFile::encodeName(target);
        const QByteArray make(c.make);
        if (make == "file") {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        } else if (make == "folder") {
            ASSERT_TRUE(QDir().mkdir(target));
        } else if (make == "fifo") {
            ASSERT_EQ(::mkfifo(native.constData(), 0666), 0);
        } else if (make.startsWith("link:")) {
            ASSERT_TRUE(QFile::link(path(make.mid(5).constData()), target));
        }
        if (c.before) {
            ASSERT_EQ(::chmod(native.constData(), mode_t(c.before)), 0);
        }
        // The flag starts at the opposite of the expected value, so the check below proves that
        // closeToOthers writes it in every row, including Missing and Link.
        bool folder = !c.folder;
        EXPECT_EQ(Common::closeToOthers(target, &folder), c.result);
        EXPECT_EQ(folder, c.folder);
        struct stat st {};
        // stat follows links, so a link row sees its target's mode, and a dangling link or a
        // missing name gives -1.
        const int after = ::stat(native.constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
        EXPECT_EQ(after, c.after);
    }
    // What the links lead to kept its modes.
    EXPECT_EQ(modeOf(path("shared")), 0755);
    EXPECT_EQ(modeOf(path("shared.txt")), 0644);
}

} // namespace

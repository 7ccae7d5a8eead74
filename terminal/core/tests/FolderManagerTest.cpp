/*
 * Checks how the Unix and macOS folder managers turn numeric folder identifiers into paths built
 * from the two start folders. It also checks how portable mode, branch mode and the language
 * setting change that mapping. Each test builds a manager, sets both start folders and the
 * portable flag first, then compares PathById results as plain strings.
 */
#include "terminal/core/FolderManager.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace CoreModule;

namespace {

// Neither folder is created on disk. PathById is only checked as string composition, so any
// absolute-looking values would do.
const QString A = QStringLiteral("/opt/quillmar");
const QString B = QStringLiteral("/home/trader/work");

TEST(FolderManager, UnixLayoutByIdentifier)
{
    UnixFolderManager fm;
    fm.SetStartFolders(A, B);
    fm.SetPortable(true);
    struct Case {
        int id;
        QString path;
    };
    // In portable mode some identifiers resolve under the first start folder and others under the
    // second. Identifiers 103 and 12 give an empty string rather than a path.
    const Case portable[] = {
        {2, A},
        {100, A + QStringLiteral("/Data")},
        {152, B},
        {5, B + QStringLiteral("/Desktops")},
        {6, B + QStringLiteral("/Localization/Language")},
        {20, A + QStringLiteral("/Plugins")},
        {50, B + QStringLiteral("/Config")},
        {103, QString()},
        {12, QString()},
    };
    for (const Case& c : portable)
        EXPECT_EQ(fm.PathById(c.id), c.path) << c.id;

    // Leaving portable mode moves identifier 161 under the user data path built from the documents
    // folder and A. Identifiers 154 and 5 still resolve under B.
    fm.SetPortable(false);
    const QString user = makeUserDataPath(getDocumentsFolder(), A);
    EXPECT_EQ(fm.PathById(161), user + QStringLiteral("/Users"));
    EXPECT_EQ(fm.PathById(154), B + QStringLiteral("/Templates"));
    EXPECT_EQ(fm.PathById(5), B + QStringLiteral("/Desktops"));

    // Branch mode moves identifier 6 from the second start folder to the first, with the same
    // relative part.
    fm.SetBranch(true);
    EXPECT_EQ(fm.PathById(6), A + QStringLiteral("/Localization/Language"));
}

TEST(FolderManager, LanguageChangesHelpAndDocsAtOnce)
{
    UnixFolderManager fm;
    fm.SetStartFolders(A, B);
    fm.SetPortable(true);
    // Help and docs paths both end in the language name. Changing the language once is enough for
    // identifier 10 to follow, with no further setup call.
    EXPECT_EQ(fm.PathById(9), B + QStringLiteral("/Localization/Help/English"));
    fm.SetLanguage(QStringLiteral("Russian"));
    EXPECT_EQ(fm.PathById(10), B + QStringLiteral("/Localization/Docs/Russian"));
}

TEST(FolderManager, MacLayoutSharesTheEtcFolder)
{
    MacOsFolderManager fm;
    // The first start folder is the MacOS subfolder. Identifiers 11, 157 and 162 all resolve to
    // Resources/etc beside it, under A, not under the MacOS folder itself.
    fm.SetStartFolders(A + QStringLiteral("/MacOS"), B);
    fm.SetPortable(false);
    for (int id : {11, 157, 162})
        EXPECT_EQ(fm.PathById(id), A + QStringLiteral("/Resources/etc")) << id;
    EXPECT_EQ(fm.PluginsFolderName(), QStringLiteral("PlugIns"));
}

} // namespace

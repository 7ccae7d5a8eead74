// The answers of 3128 by folder identifier, written row by row from the layout tables: P the
// program folder, C the current folder, U the user folder (C in the single-user layout).
#pragma once

#include <QString>

#include <utility>
#include <vector>

struct FolderLayout {
    QString P, C, U;
    bool multiUser = true;
    bool branch = false;
    QString language = QStringLiteral("English");
};

inline std::vector<std::pair<int, QString>> expectedFolders(const FolderLayout& f)
{
    const QString L = f.branch ? f.P : f.C;
    const QString user = f.multiUser ? f.U : f.C;     // base of desktops, Language, templates...
    const QString files = f.multiUser ? f.U : f.P;    // base of data and temporary files
    const QString temp = f.multiUser ? f.U + "/Temp" : f.P + "/Temp";
    return {
        {0, f.P}, {1, f.P}, {2, f.multiUser ? f.U : f.P},
        {3, user + "/Language"}, {4, L + "/Localization/Sound"}, {5, user + "/Desktops"},
        {6, L + "/Localization/Language"}, {7, L + "/Localization/Picture"}, {8, L + "/Localization/Font"},
        {9, L + "/Localization/Help/" + f.language}, {10, L + "/Localization/Docs/" + f.language},
        {11, f.P + "/Microsoft.VC80.CRT"}, {20, f.P + "/Plugins"}, {21, f.P + "/Plugins/imageformats"},
        {22, f.P + "/Plugins/styles"}, {23, f.P + "/imports/QtWebKit"},
        {50, user + "/Config"}, {51, user + "/Desktops"}, {52, user + "/Language"},
        {100, files + "/Data"}, {101, files + "/Download"}, {102, files + "/Temp"}, {104, f.P + "/Skins"},
        {151, f.P}, {152, user}, {153, user + "/Strategy"}, {154, user + "/Templates"},
        {155, user + "/Strategy"}, {156, user + "/Templates"}, {157, f.P + "/GM"},
        {158, files + "/Temp"}, {159, files + "/Temp"}, {160, L + "/Localization/Help"},
        {161, user + "/Users"}, {162, f.P + "/etc/keywords"}, {163, L + "/Localization/ASM"},
        {164, user + "/Temp"},
        // Identifiers outside the tables: the temporary folder.
        {103, temp}, {150, temp}, {12, temp}, {-1, temp}, {99999, temp},
    };
}

// Helpers of the language tests: an application object (for the translator), the XML library
// (for "localize.cfg") and language files written into a temporary folder.
#pragma once

#include "common_data/settings/XercesInit.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <memory>

namespace testing_support {

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "language_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* application = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    static Common::XercesInit xml;
    (void)application;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

inline QByteArray languageFile(const QByteArray& language, const QByteArray& zone, const QByteArray& extraSet = {},
                               const QByteArray& translate = {})
{
    QByteArray text = "[Set]\r\n";
    if (!language.isNull())
        text += "Language=" + language + "\r\n";
    if (!zone.isNull())
        text += "ZONE=" + zone + "\r\n";
    text += extraSet;
    text += "[Translate]\r\n" + translate;
    return text;
}

} // namespace testing_support

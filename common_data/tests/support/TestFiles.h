// Reading what a test run left in files: the lines of a text file, and an XPath query on an XML
// file answered by xmllint (Debian's libxml2-utils).
#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

// The non-empty lines of a text file; none when it cannot be read.
inline QStringList fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// What xmllint prints for an XPath expression on a file, trimmed; empty when it cannot tell.
inline QString xpath(const QString& file, const QString& expression)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expression, file});
    lint.waitForFinished(30000);
    return QString::fromUtf8(lint.readAllStandardOutput()).trimmed();
}

} // namespace testsupport

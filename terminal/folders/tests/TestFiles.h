// Small file helpers of the folder tests.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Creates missing parent folders first, and is true only when the file opened and every byte was
// written.
inline bool writeTestFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

// Empty on a missing or unreadable file.
inline QByteArray readTestFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Stops at the first zero or after units, so a full field needs no terminator.
inline QString utf16Text(const char16_t* field, size_t units)
{
    size_t length = 0;
    while (length < units && field[length] != 0)
        ++length;
    return QString::fromUtf16(field, qsizetype(length));
}

// Hex helpers of the codec tests.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

// Parses spaced hex such as "10 03 00" into bytes.
inline QByteArray hexBytes(const char* spacedHex)
{
    return QByteArray::fromHex(QByteArray(spacedHex).replace(' ', ""));
}

// Upper-case hex pairs separated by single spaces, the form the tests compare against.
inline std::string hexOf(const QByteArray& bytes)
{
    return bytes.toHex(' ').toUpper().toStdString();
}

// Text codecs named by language and translation files ("CODEC" in section "Set").
#pragma once

#include <QByteArray>
#include <QString>

class QTextCodec;

namespace Core {

// The codec of that name; an unknown name gives UTF-8 and a line in the core log.
QTextCodec* codecForName(const QByteArray& name);
QString decodeText(QTextCodec* codec, const QByteArray& bytes);

} // namespace Core

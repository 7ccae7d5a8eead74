/*
 * Maps codec names from language-file headers to QTextCodec objects and decodes bytes with them,
 * falling back to UTF-8 when a name is not known.
 */
#include "terminal/language/TextCodec.h"

#include "terminal/util/CoreLog.h"

#include <QTextCodec>

namespace Core {

QTextCodec* codecForName(const QByteArray& name)
{
    if (QTextCodec* codec = QTextCodec::codecForName(name))
        return codec;
    coreLog(4, QStringLiteral("language"),
            QStringLiteral("Unknown text codec \"%1\", reading the file as UTF-8").arg(QString::fromLatin1(name)));
    return QTextCodec::codecForName("UTF-8");
}

QString decodeText(QTextCodec* codec, const QByteArray& bytes)
{
    // A null codec also decodes as UTF-8.
    return codec ? codec->toUnicode(bytes) : QString::fromUtf8(bytes);
}

} // namespace Core

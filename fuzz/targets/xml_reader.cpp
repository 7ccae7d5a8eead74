// The document readers on outside bytes: the file readers of both formats (with the repair pass),
// the memory parser, and the protected-form opener with a fixed key.
#include "fuzz.h"

#include "terminal/xml/Document.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

FUZZ_TARGET(xml_reader)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath("fuzz.xml");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(bytes);
    }
    {
        xml::Document doc(path);
        uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        xml::XmlKeyRecord record{reinterpret_cast<intptr_t>(key), 8};
        if (doc.Root()) {
            doc.SerializeToMemory();
            doc.OpenProtected(&record);
        }
        doc.DetachRoot(); // never write the input back
    }
    {
        xml::Document memory(bytes.constData(), int64_t(bytes.size()));
        if (memory.Root())
            memory.SerializeToMemory();
    }
}

/*
 * Turns a MsgStoreMessage into the bytes of a message file and reads those bytes back. Encode
 * builds the whole image of a record in one buffer. ReadFields recovers the fields from either
 * format version and records where the body starts and how much of it the file holds. ReadBody
 * reads the body using those values, so it needs the Fields that ReadFields returned for the same
 * device.
 */
#include "quorvex/store/MessageFile.h"

#include <algorithm>
#include <cstring>

namespace MessageStorageModule::MessageFile {

QByteArray Encode(const MsgStoreMessage& record)
{
    if (record.bodyLength < 0)
        return QByteArray();
    const bool withBody = record.body != 0 && record.bodyLength > 0;
    // The buffer starts zero-filled, which gives the reserved header bytes their zeros. Example:
    // bodyLength 100 with a body makes 4,924 + 100 = 5,024 bytes; without a body it is 4,924.
    QByteArray bytes(BODY_OFFSET + (withBody ? record.bodyLength : 0), '\0');
    const int32_t version = VERSION;
    std::memcpy(bytes.data(), &version, sizeof(version));
    // Only the bytes before the body pointer are copied; the pointer itself never reaches the
    // file.
    std::memcpy(bytes.data() + HEADER_SIZE, &record, size_t(RECORD_BYTES));
    if (withBody)
        std::memcpy(bytes.data() + BODY_OFFSET, reinterpret_cast<const char*>(record.body), size_t(record.bodyLength));
    return bytes;
}

namespace {

template <size_t N>
void terminate(char (&field)[N])
{
    // Forces a NUL into the last byte, whatever the file held there.
    field[N - 1] = 0;
}

} // namespace

Fields ReadFields(QIODevice& device)
{
    Fields fields;
    if (!device.isOpen() || !device.seek(0))
        return fields;
    int32_t version = 0;
    if (device.read(reinterpret_cast<char*>(&version), sizeof(version)) != sizeof(version))
        return fields;
    // Any version other than 1 is read with the current layout. The fields are read apart from the
    // trailing int32 bodyLength, which is read next, so a version 1 file lands its length in the
    // same record field.
    const qint64 fieldBytes = version == 1 ? V1_FIELD_BYTES : RECORD_BYTES - 4;
    MsgStoreMessage record;
    // A file too short for its fields is no message; the size is looked at first, as a buffer
    // refuses (and complains of) a seek past its end.
    if (device.size() < HEADER_SIZE + fieldBytes + 4 || !device.seek(HEADER_SIZE)
        || device.read(reinterpret_cast<char*>(&record), fieldBytes) != fieldBytes
        || device.read(reinterpret_cast<char*>(&record.bodyLength), 4) != 4)
        return fields;
    record.body = 0;
    terminate(record.account);
    terminate(record.title);
    terminate(record.preview);
    // In a version 1 file the record bytes beyond the old 1,588 keep the values of a freshly made
    // record.
    fields.record = record;
    fields.bodyOffset = version == 1 ? V1_BODY_OFFSET : BODY_OFFSET;
    const qint64 inFile = std::max<qint64>(0, device.size() - fields.bodyOffset);
    // Example: bodyLength 500 in a file of 4,924 + 300 bytes gives 300. A negative length gives 0.
    fields.bodyBytesInFile = std::min<qint64>(inFile, std::max<int32_t>(0, int32_t(record.bodyLength)));
    fields.valid = true;
    return fields;
}

qint64 ReadBody(QIODevice& device, const Fields& fields, char* buffer, qint64 capacity)
{
    // Fails with -1 for fields that were not read, a null buffer or no room.
    if (!fields.valid || !buffer || capacity <= 0)
        return -1;
    // A file that ends before its body holds none of it.
    if (device.size() <= fields.bodyOffset)
        return 0;
    if (!device.seek(fields.bodyOffset))
        return -1;
    // The read is capped by capacity and by the bytes after the body offset, not by
    // bodyBytesInFile.
    const qint64 wanted = std::min(capacity, std::max<qint64>(0, device.size() - fields.bodyOffset));
    return device.read(buffer, wanted);
}

} // namespace MessageStorageModule::MessageFile

// The message file: one per message, named after its id, no extension.
//
//   offset 0     int32 format version (2; version 1 files are still read)
//   offset 4     256 reserved bytes, written as zeros, never read
//   offset 260   bytes 0 to 4,663 of MsgStoreMessage (every field but the body pointer)
//   offset 4924  bodyLength body bytes, when the record had a body
//
// A version 1 file holds the earlier record whose preview was 1,024 bytes: the record's bytes 0 to
// 1,587, then the int32 body length, then the body from offset 1,852.
#pragma once

#include "common_data/msgstore/MessageStoreMessages.h"

#include <QByteArray>
#include <QIODevice>

namespace MessageStorageModule::MessageFile {

inline constexpr int32_t VERSION = 2;
inline constexpr qint64 HEADER_SIZE = 260;
inline constexpr qint64 RECORD_BYTES = offsetof(MsgStoreMessage, body); // 4,664
inline constexpr qint64 BODY_OFFSET = HEADER_SIZE + RECORD_BYTES;       // 4,924
inline constexpr qint64 V1_FIELD_BYTES = 1588;                          // up to the end of the old preview
inline constexpr qint64 V1_BODY_OFFSET = HEADER_SIZE + V1_FIELD_BYTES + 4; // 1,852

// The file's bytes for the record: header, fields, and the body when body and bodyLength are set.
// Empty when the record states a negative body length.
QByteArray Encode(const MsgStoreMessage& record);

// What a file says about itself.
struct Fields {
    MsgStoreMessage record;    // every field but body; body stays 0
    qint64 bodyOffset = BODY_OFFSET;
    qint64 bodyBytesInFile = 0; // body bytes the file really holds (never more than bodyLength)
    bool valid = false;         // false: a fresh record (unreadable or short file)
};

// Reads the header and the fields from the start of the device. Texts are terminated inside their
// fields whatever the file holds.
Fields ReadFields(QIODevice& device);

// Reads at most capacity body bytes (never more than the file holds) into buffer; the number read,
// or -1 when nothing could be read.
qint64 ReadBody(QIODevice& device, const Fields& fields, char* buffer, qint64 capacity);

} // namespace MessageStorageModule::MessageFile

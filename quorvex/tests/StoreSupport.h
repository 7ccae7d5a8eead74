// A store host in a temporary folder that records what the store announces.
#pragma once

#include "quorvex/store/MessageStore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <set>
#include <string>
#include <vector>

struct Announcement {
    int code;
    int kind;
    std::vector<int32_t> ids;
    int showPopup;
};

// Stands in for the store's host: the folder and account it returns are plain fields that a test
// may change between calls, and every state event is copied into events so a test can check the
// code, kind, ids and pop-up flag afterwards.
class FakeStoreHost : public MessageStorageModule::IStoreHost {
public:
    explicit FakeStoreHost(const QString& base) : base(base) {}
    QString AccountsFolder() override { return base; }
    QString CurrentAccount() override { return account; }
    bool IsKindIgnored(int kind) override { return ignored.count(kind) != 0; }
    // Notices of kind 0 carry a pointer to one message record, so only that record's id is kept.
    // Any other kind carries count ids as int32 values. A notice with no items records an empty id
    // list.
    void FireStateEvent(int code, MessageStateNotice& notice) override
    {
        Announcement a {code, notice.kind, {}, notice.showPopup};
        if (notice.kind == 0 && notice.items)
            a.ids.push_back(reinterpret_cast<const MsgStoreMessage*>(notice.items)->id);
        else if (notice.items)
            a.ids.assign(reinterpret_cast<const int32_t*>(notice.items),
                         reinterpret_cast<const int32_t*>(notice.items) + notice.count);
        events.push_back(a);
    }

    QString base;
    // Matches the account that StoreTest opens its stores with by default.
    QString account = QStringLiteral("ACC");
    // Kinds in this set make IsKindIgnored answer true, so the store refuses new messages of those
    // kinds.
    std::set<int> ignored;
    std::vector<Announcement> events;
};

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so comparing it with expected bytes
    // fails without throwing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& bytes)
{
    // Creates the missing parent folders first, so a test can place a file several levels deep in
    // an empty temporary folder.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // Succeeds only if the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A record as a module would offer it: fresh, with the texts and body given.
inline MsgStoreMessage makeMessage(const char* account, const char* title, const QByteArray* body = nullptr)
{
    MsgStoreMessage record;
    // Copies at most one byte less than the field, so a longer text is cut and the field's last
    // byte is not written here.
    std::strncpy(record.account, account, sizeof(record.account) - 1);
    std::strncpy(record.title, title, sizeof(record.title) - 1);
    if (body) {
        // The record only points at the caller's array, so body must outlive every use of the
        // record.
        record.body = reinterpret_cast<intptr_t>(body->constData());
        record.bodyLength = int32_t(body->size());
    }
    return record;
}

// A version 2 message file built byte by byte: id, kind, state, account and body as given.
inline QByteArray messageFileBytes(int32_t id, int32_t state, const char* account, const QByteArray& body,
                                   int32_t statedBodyLength = -1)
{
    // Zero-filled, so the account copied below needs no terminator of its own; the message body is
    // appended after these 4924 bytes.
    QByteArray bytes(4924, '\0');
    auto put32 = [&](int offset, int32_t value) { std::memcpy(bytes.data() + offset, &value, 4); };
    put32(0, 2);
    // Record fields sit at their record offset plus 260: id 0, kind 4, state 20, account 24 and
    // title 52, the same offsets that FieldsSitAtTheirOffsets checks.
    put32(260 + 0, id);
    put32(260 + 4, 1);       // kind
    put32(260 + 12, 2);      // icon type
    put32(260 + 16, 1);      // pop-up
    put32(260 + 20, state);
    std::memcpy(bytes.data() + 260 + 24, account, std::strlen(account));
    std::memcpy(bytes.data() + 260 + 52, "T", 1);
    // A non-negative statedBodyLength is written in place of the real size, so a test can build a
    // file that claims more body than it holds. For example, messageFileBytes(3, 0, "ACC", 64
    // bytes, 1 << 30) is 4988 bytes long but claims 1073741824.
    put32(260 + 4660, statedBodyLength >= 0 ? statedBodyLength : int32_t(body.size()));
    return bytes + body;
}

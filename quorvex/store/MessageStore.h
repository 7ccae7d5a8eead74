// The broker messages of the logged-in account on disk, one file per message (MessageFile.h),
// under {folder 161}/{account}/Messages/{new|archive|any}/{id}. The store answers the read,
// count, state and delete requests (7502 to 7507), takes new messages from "New message event"
// and announces every change through "Message state changed".
//
// A message's id is its file name and the message stays in the account folder it was found in:
// the id and account fields inside a file never choose a path. Files are written through the
// atomic-write helper; a write that fails indexes and announces nothing and keeps the old file.
#pragma once

#include "common_data/msgstore/MessageStoreMessages.h"

#include <QString>

#include <map>
#include <optional>

namespace MessageStorageModule {

// What the store needs of the module.
class IStoreHost {
public:
    virtual ~IStoreHost() = default;
    // The path of folder 161 (per-account data root).
    virtual QString AccountsFolder() = 0;
    // The account now logged in (visibility of messages).
    virtual QString CurrentAccount() = 0;
    // The show policy: a kind refused for the current account.
    virtual bool IsKindIgnored(int kind) = 0;
    // Fires "Message state changed" with the code and the notice as payload.
    virtual void FireStateEvent(int code, MessageStateNotice& notice) = 0;
};

enum ReadMode : int { READ_FIELDS = 0, READ_BODY = 1, READ_FIELDS_AND_BODY = 2 };

class MessageStore {
public:
    MessageStore(IStoreHost& host, const QString& account);

    // Rebuilds the indexes from {base}/{account}/*/*/{id}. An id found twice keeps the newer file;
    // the other is deleted. Fires the rescan notice when the account folder exists.
    void Rescan();
    bool IsVisible(int32_t id) const;

    // Bus requests.
    int ReadOne(MsgStoreMessage* record, int mode);
    int ReadById(const MessageBatch* batch, int mode);
    int ReadAll(const MessageBatch* batch, int mode);
    int GetCount(int32_t* out) const;
    int ChangeState(const MessageBatch* batch, int state);
    int DeleteMessages(const MessageBatch* batch);

    // A message arriving through "New message event": written under a new id unless its kind is
    // refused; false when nothing was stored.
    bool StoreNewMessage(MsgStoreMessage* record);

    // Messages of the current account in state 0.
    int CountUnread();
    // Whether a visible message came from the broker's message number (the provider files it in
    // the record's reserved field). 0 names no broker message.
    bool HoldsBrokerMessage(int32_t brokerId) const;

    // The folder name of a state ("new", "archive", "any"); empty for any other state.
    static QString StateFolder(int state);
    // {base}/{account folder}/Messages/{state folder}/{id}; empty when the account's name cannot be
    // a folder name or the state is not one of 0, 1, 2. An empty account files under "common".
    QString BuildPath(const QString& accountFolder, int state, int32_t id) const;
    static QString AccountFolderOf(const char* accountField, size_t size);

    const QString& BaseFolder() const { return m_base; }
    const QString& Account() const { return m_account; }
    int32_t HighestId() const { return m_highestId; }
    std::optional<QString> PathOf(int32_t id) const;
    size_t IndexSize() const { return m_paths.size(); }

private:
    struct Entry {
        QString path;   // absolute path of the file
        QString folder; // the account folder it lies in
    };

    void IndexFile(const QString& name, const QString& path, const QString& folder, const QString& account);
    // True when a record's account text names the store's account: equal without regard to case,
    // or the 19-byte cut of a longer name that the record's field holds.
    bool IsOwnAccount(const QString& recordAccount) const;
    // The id of the next message filed in the account folder: one above the highest id of the
    // store and of that folder's files; when that highest is INT_MAX, the lowest id free in both.
    // 0 when none is free.
    int32_t NextId(const QString& folder) const;
    // Reads the file's fields into record (all but the body pointer); false leaves a fresh record.
    bool ReadFields(int32_t id, MsgStoreMessage& record) const;
    // Reads at most record.bodyLength bytes into record.body.
    void ReadBody(int32_t id, MsgStoreMessage& record, int32_t capacity) const;
    void Read(int32_t id, MsgStoreMessage& record, int mode) const;
    bool WriteFile(const QString& path, const MsgStoreMessage& record) const;

    IStoreHost& m_host;
    QString m_base;
    std::map<int32_t, Entry> m_paths;
    std::map<int32_t, QString> m_accounts;
    int32_t m_highestId = 0;
    QString m_account;
};

} // namespace MessageStorageModule

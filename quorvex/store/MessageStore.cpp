/*
 * Keeps one account's messages as files below {accounts folder}/{account
 * folder}/Messages/{new|archive|any}/{id}. It holds two maps keyed by id: one gives each file's
 * path and folder, the other the account name the message belongs to. Rescan rebuilds both maps
 * from the disk. StoreNewMessage, ChangeState and DeleteMessages keep them in step with the files
 * they write, move or remove, and report through FireStateEvent. The read calls fill a caller's
 * records only for ids whose account matches the host's current account, checked at each call.
 */
#include "quorvex/store/MessageStore.h"

#include "common_data/AtomicWrite.h"
#include "common_data/Levels/Levels.h"
#include "common_data/Levels/OwnerOnly.h"
#include "common_data/Utf8Field.h"
#include "quorvex/store/MessageFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <set>
#include <vector>

namespace MessageStorageModule {

namespace {

// The id a file name gives: the canonical decimal form of an int32 (digits only, no leading zero:
// "012" is no id); nullopt for any other name.
std::optional<int32_t> idFromName(const QString& name)
{
    // Example: "42" gives 42. "0" is accepted. "042", "4a" and "2147483648" (ten digits, above
    // INT_MAX) give nullopt, as do names of eleven or more characters.
    if (name.isEmpty() || name.size() > 10 || (name.size() > 1 && name.front() == QLatin1Char('0')))
        return std::nullopt;
    for (const QChar c : name)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qlonglong value = name.toLongLong(&ok);
    if (!ok || value > INT_MAX)
        return std::nullopt;
    return int32_t(value);
}

MsgStoreMessage* recordAt(const MessageBatch* batch, int index)
{
    // The batch items are taken as an array of whole records.
    return reinterpret_cast<MsgStoreMessage*>(batch->items) + index;
}

bool usable(const MessageBatch* batch)
{
    return batch && batch->items && batch->count > 0;
}

std::vector<int32_t> idsOf(const MessageBatch* batch)
{
    if (!usable(batch))
        return {};
    // Here the same items are taken as int32 ids and copied out; an unusable batch yields no ids.
    const auto* ids = reinterpret_cast<const int32_t*>(batch->items);
    return std::vector<int32_t>(ids, ids + batch->count);
}

} // namespace

MessageStore::MessageStore(IStoreHost& host, const QString& account)
    : m_host(host), m_base(host.AccountsFolder()), m_account(account)
{
}

QString MessageStore::StateFolder(int state)
{
    // Only states 0, 1 and 2 have a folder. Any other state gets an empty name, which BuildPath
    // and ChangeState refuse.
    switch (state) {
    case 0:
        return QStringLiteral("new");
    case 1:
        return QStringLiteral("archive");
    case 2:
        return QStringLiteral("any");
    default:
        return QString();
    }
}

QString MessageStore::AccountFolderOf(const char* accountField, size_t size)
{
    const QString account = Common::utf8Field(accountField, size);
    // A record without an account is kept in the "common" folder.
    if (account.isEmpty())
        return QStringLiteral("common");
    return levels::accountFolderName(account);
}

QString MessageStore::BuildPath(const QString& accountFolder, int state, int32_t id) const
{
    const QString stateFolder = StateFolder(state);
    // Example: folder "acc", state 1, id 42 gives {base}/acc/Messages/archive/42. A negative id,
    // an unknown state or an empty part gives an empty path.
    if (accountFolder.isEmpty() || stateFolder.isEmpty() || id < 0 || m_base.isEmpty())
        return QString();
    return m_base + QLatin1Char('/') + accountFolder + QStringLiteral("/Messages/") + stateFolder + QLatin1Char('/')
        + QString::number(id);
}

std::optional<QString> MessageStore::PathOf(int32_t id) const
{
    const auto found = m_paths.find(id);
    if (found == m_paths.end())
        return std::nullopt;
    return found->second.path;
}

namespace {

// Calls visit(name, path) for every plain file two folder levels below root.
template <class Visit>
void walkMessageFiles(const QString& root, Visit visit)
{
    const QDir::Filters dirs = QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden;
    for (const QString& first : QDir(root).entryList(dirs, QDir::Name)) {
        const QString firstPath = root + QLatin1Char('/') + first;
        for (const QString& second : QDir(firstPath).entryList(dirs, QDir::Name)) {
            QDirIterator files(firstPath + QLatin1Char('/') + second, QDir::Files | QDir::Hidden);
            while (files.hasNext()) {
                files.next();
                visit(files.fileName(), files.filePath());
            }
        }
    }
}

} // namespace

void MessageStore::Rescan()
{
    // Both maps are emptied first, so a missing account folder leaves the store empty. Only the
    // current account's folder is walked.
    m_paths.clear();
    m_accounts.clear();
    const QString folderName = levels::accountFolderName(m_account);
    if (folderName.isEmpty() || m_base.isEmpty())
        return;
    const QString root = m_base + QLatin1Char('/') + folderName;
    if (!QDir(root).exists())
        return;
    walkMessageFiles(root, [&](const QString& name, const QString& path) {
        IndexFile(name, path, folderName, m_account);
    });
    // The rescan is reported as a 3013 notice that carries no id list.
    MessageStateNotice notice {3, 0, 0, 1};
    m_host.FireStateEvent(3013, notice);
}

bool MessageStore::IsOwnAccount(const QString& recordAccount) const
{
    // Account names are compared without regard to letter case.
    if (recordAccount.isEmpty() || m_account.isEmpty())
        return false;
    if (recordAccount.compare(m_account, Qt::CaseInsensitive) == 0)
        return true;
    // The record's field holds 19 bytes of a longer name.
    char field[sizeof(MsgStoreMessage::account)] = {};
    // Example: a current account longer than the field is cut to what fits before the terminator.
    // A record holding exactly that cut form counts as its own, which is tested only when the name
    // really was cut.
    Common::copyUtf8Field(field, sizeof(field), m_account);
    const QString cut = Common::utf8Field(field, sizeof(field));
    return cut != m_account && recordAccount.compare(cut, Qt::CaseInsensitive) == 0;
}

int32_t MessageStore::NextId(const QString& folder) const
{
    // The used set covers indexed ids only; it matters just when the highest id has reached
    // INT_MAX.
    std::set<int32_t> used;
    for (const auto& entry : m_paths)
        used.insert(entry.first);
    int32_t highest = m_highestId;
    // Another account's folder (or "common") was not scanned: its own files count too.
    if (folder != levels::accountFolderName(m_account))
        walkMessageFiles(m_base + QLatin1Char('/') + folder, [&](const QString& name, const QString&) {
            if (const std::optional<int32_t> id = idFromName(name)) {
                used.insert(*id);
                highest = std::max(highest, *id);
            }
        });
    // Example: highest id 41 gives 42.
    if (highest < INT_MAX)
        return highest + 1;
    // The highest number is taken: the lowest one free.
    int32_t candidate = 1;
    for (const int32_t id : used) {
        if (id < candidate)
            continue;
        if (id > candidate)
            break;
        if (candidate == INT_MAX)
            return 0;
        ++candidate;
    }
    return candidate;
}

void MessageStore::IndexFile(const QString& name, const QString& path, const QString& folder, const QString& account)
{
    // Files whose names are not ids are left alone and not indexed.
    const std::optional<int32_t> id = idFromName(name);
    if (!id)
        return;
    m_highestId = std::max(m_highestId, *id);
    const auto known = m_paths.find(*id);
    if (known != m_paths.end()) {
        // The same message twice (a move cut short): the newer file wins, the other goes.
        const QFileInfo kept(known->second.path);
        const QFileInfo other(path);
        // When both files have the same modification time, the one indexed first is kept.
        if (other.lastModified() > kept.lastModified()) {
            QFile::remove(known->second.path);
            known->second = Entry {path, folder};
            m_accounts[*id] = account;
        } else {
            QFile::remove(path);
        }
        return;
    }
    m_paths[*id] = Entry {path, folder};
    m_accounts[*id] = account;
}

bool MessageStore::IsVisible(int32_t id) const
{
    const auto found = m_accounts.find(id);
    // The account comes from the host on every call, so a change of account hides messages without
    // a rescan.
    return found != m_accounts.end() && found->second.compare(m_host.CurrentAccount(), Qt::CaseInsensitive) == 0;
}

bool MessageStore::ReadFields(int32_t id, MsgStoreMessage& record) const
{
    // The caller's body pointer is kept across the copy, which would otherwise overwrite it.
    const intptr_t body = record.body;
    MsgStoreMessage fresh;
    MessageFile::Fields fields;
    const auto found = m_paths.find(id);
    if (found != m_paths.end()) {
        QFile file(found->second.path);
        if (file.open(QIODevice::ReadOnly))
            fields = MessageFile::ReadFields(file);
    }
    // An unknown id or an unreadable file fills the record with a fresh record's values and
    // returns false.
    const MsgStoreMessage& source = fields.valid ? fields.record : fresh;
    std::memcpy(static_cast<void*>(&record), &source, size_t(MessageFile::RECORD_BYTES));
    record.body = body;
    // A filled record names its message and never carries the readers' "not filled" mark.
    record.id = id;
    // A negative length from the file is reported as 0.
    record.bodyLength = std::max<int32_t>(record.bodyLength, 0);
    return fields.valid;
}

void MessageStore::ReadBody(int32_t id, MsgStoreMessage& record, int32_t capacity) const
{
    const auto found = m_paths.find(id);
    if (found == m_paths.end() || !record.body || capacity <= 0)
        return;
    QFile file(found->second.path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const MessageFile::Fields fields = MessageFile::ReadFields(file);
    MessageFile::ReadBody(file, fields, reinterpret_cast<char*>(record.body), capacity);
}

void MessageStore::Read(int32_t id, MsgStoreMessage& record, int mode) const
{
    // The body goes into the caller's buffer, never past the length the caller gave.
    const int32_t capacity = record.bodyLength;
    // The capacity was taken before ReadFields, which replaces bodyLength with the length stored
    // in the file.
    switch (mode) {
    case READ_FIELDS:
        ReadFields(id, record);
        break;
    case READ_BODY:
        ReadBody(id, record, capacity);
        break;
    case READ_FIELDS_AND_BODY:
        ReadFields(id, record);
        ReadBody(id, record, capacity);
        break;
    default:
        break;
    }
}

int MessageStore::ReadOne(MsgStoreMessage* record, int mode)
{
    // Returns 1 only for a null record or an id the current account cannot see. A visible id whose
    // file cannot be read still returns 0, with fresh fields.
    if (!record || !IsVisible(record->id))
        return 1;
    Read(record->id, *record, mode);
    return 0;
}

int MessageStore::ReadById(const MessageBatch* batch, int mode)
{
    if (!usable(batch))
        return 0;
    // Records of hidden ids are left untouched; the call always returns 0.
    for (int i = 0; i < batch->count; ++i) {
        MsgStoreMessage* record = recordAt(batch, i);
        if (IsVisible(record->id))
            Read(record->id, *record, mode);
    }
    return 0;
}

int MessageStore::ReadAll(const MessageBatch* batch, int mode)
{
    if (!usable(batch))
        return 0;
    // A body-only read needs ids already in the records, so it goes through ReadById.
    if (mode == READ_BODY)
        return ReadById(batch, mode);
    if (mode != READ_FIELDS && mode != READ_FIELDS_AND_BODY)
        return 0;
    int filled = 0;
    // Visible messages fill the batch slots in ascending id order until the batch is full. Any
    // slots left over are not touched.
    for (auto it = m_paths.begin(); it != m_paths.end() && filled < batch->count; ++it) {
        if (!IsVisible(it->first))
            continue;
        Read(it->first, *recordAt(batch, filled), mode);
        ++filled;
    }
    return 0;
}

int MessageStore::GetCount(int32_t* out) const
{
    if (!out)
        return 1;
    *out = int32_t(m_paths.size());
    return 0;
}

bool MessageStore::WriteFile(const QString& path, const MsgStoreMessage& record) const
{
    if (path.isEmpty())
        return false;
    const QByteArray bytes = MessageFile::Encode(record);
    // An empty result means a negative body length, and no file is written.
    if (bytes.isEmpty())
        return false;
    const QFileInfo info(path);
    // A stored message is account data: the user's alone, as are its folders.
    if (!levels::keepFolderToOwner(info.path()))
        return false;
    return Common::writeFileAtomically(path, bytes, nullptr, Common::FileAccess::OwnerOnly);
}

int MessageStore::ChangeState(const MessageBatch* batch, int state)
{
    // Returns 1 when any message could not be moved, and 0 otherwise.
    if (StateFolder(state).isEmpty())
        return 1; // no folder for that state: nothing moves
    std::vector<int32_t> announced;
    bool failed = false;
    for (const int32_t id : idsOf(batch)) {
        const auto found = m_paths.find(id);
        if (found == m_paths.end()) {
            // An id that is not indexed counts as done and is announced.
            announced.push_back(id);
            continue;
        }
        const Entry old = found->second;
        QFile file(old.path);
        MessageFile::Fields fields;
        if (file.open(QIODevice::ReadOnly))
            fields = MessageFile::ReadFields(file);
        // An unreadable file stays where it is and is not announced.
        if (!fields.valid) {
            failed = true;
            continue;
        }
        // Never more than the file holds, whatever its length field says.
        std::unique_ptr<char[]> body;
        MsgStoreMessage record = fields.record;
        record.bodyLength = int32_t(fields.bodyBytesInFile);
        if (record.bodyLength > 0) {
            body.reset(new (std::nothrow) char[size_t(record.bodyLength)]);
            if (!body || MessageFile::ReadBody(file, fields, body.get(), record.bodyLength) != record.bodyLength) {
                failed = true;
                continue;
            }
            record.body = reinterpret_cast<intptr_t>(body.get());
        }
        file.close();
        record.id = id;
        record.state = state;
        const QString path = BuildPath(old.folder, state, id);
        // The new file is written before the old one is removed, so a failed write leaves the
        // message at its old path. When the state folder does not change, the paths are equal and
        // the file is rewritten in place.
        if (!WriteFile(path, record)) {
            failed = true;
            continue;
        }
        if (path != old.path)
            QFile::remove(old.path);
        found->second.path = path;
        announced.push_back(id);
    }
    // A notice goes out when nothing failed, even with an empty id list, or when at least one id
    // was handled. Only a run in which every id failed sends none.
    if (!failed || !announced.empty()) {
        MessageStateNotice notice {1, reinterpret_cast<intptr_t>(announced.data()), int32_t(announced.size()), 1};
        m_host.FireStateEvent(3013, notice);
    }
    return failed ? 1 : 0;
}

int MessageStore::DeleteMessages(const MessageBatch* batch)
{
    std::vector<int32_t> announced;
    bool failed = false;
    for (const int32_t id : idsOf(batch)) {
        const auto found = m_paths.find(id);
        if (found == m_paths.end()) {
            announced.push_back(id);
            continue;
        }
        const QString path = found->second.path;
        // A file that is already gone counts as deleted.
        if (!QFile::remove(path) && QFileInfo::exists(path)) {
            failed = true;
            continue;
        }
        m_paths.erase(found);
        m_accounts.erase(id);
        announced.push_back(id);
    }
    if (!failed || !announced.empty()) {
        MessageStateNotice notice {2, reinterpret_cast<intptr_t>(announced.data()), int32_t(announced.size()), 1};
        m_host.FireStateEvent(3013, notice);
    }
    return failed ? 1 : 0;
}

bool MessageStore::StoreNewMessage(MsgStoreMessage* record)
{
    // Refused: a null record, a kind the account ignores, a negative body length, or a length
    // without a body.
    if (!record || m_host.IsKindIgnored(record->kind))
        return false;
    if (record->bodyLength < 0 || (record->bodyLength > 0 && !record->body))
        return false;
    // The logged-in account however its name is written (letter case, or cut to the field).
    QString account = Common::utf8Field(record->account, sizeof(record->account));
    QString folder;
    if (IsOwnAccount(account)) {
        account = m_account;
        folder = levels::accountFolderName(m_account);
    } else {
        folder = AccountFolderOf(record->account, sizeof(record->account));
    }
    if (folder.isEmpty() || m_base.isEmpty())
        return false;
    // The id comes from the target folder as well as the index, so it does not clash with files of
    // an account that was never scanned.
    const int32_t id = NextId(folder);
    if (id <= 0)
        return false;
    const QString path = BuildPath(folder, record->state, id);
    if (path.isEmpty())
        return false;
    record->id = id;
    if (!WriteFile(path, *record)) {
        // On a failed write the record's id is set to -1, which FireNewMessage callers read as not
        // stored.
        record->id = -1;
        return false;
    }
    m_highestId = std::max(m_highestId, id);
    m_paths[id] = Entry {path, folder};
    m_accounts[id] = account;
    // The notice points at the caller's record, whose id is now set.
    MessageStateNotice notice {0, reinterpret_cast<intptr_t>(record), 1, record->showPopup};
    m_host.FireStateEvent(3014, notice);
    return true;
}

bool MessageStore::HoldsBrokerMessage(int32_t brokerId) const
{
    // Broker number 0 never matches.
    if (brokerId == 0)
        return false;
    // Reads the fields of every visible message and compares the record's reserved field with the
    // broker number, so the cost grows with the store.
    for (const auto& [id, entry] : m_paths) {
        if (!IsVisible(id))
            continue;
        MsgStoreMessage record;
        if (ReadFields(id, record) && record.reserved == brokerId)
            return true;
    }
    return false;
}

int MessageStore::CountUnread()
{
    const QString current = m_host.CurrentAccount();
    int unread = 0;
    for (const auto& [id, entry] : m_paths) {
        if (!IsVisible(id))
            continue;
        MsgStoreMessage record;
        if (!ReadFields(id, record))
            continue;
        // Unread means state 0 and a record account equal to the current account, letter case
        // aside; the visibility check looks at the indexed account, this one at the account stored
        // in the file.
        if (record.state == 0
            && Common::utf8Field(record.account, sizeof(record.account)).compare(current, Qt::CaseInsensitive) == 0)
            ++unread;
    }
    return unread;
}

} // namespace MessageStorageModule

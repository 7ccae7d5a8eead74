// A message file of the store on outside bytes. Every input goes through the file reader in
// memory. The store half writes the file, indexes it, reads it in every mode into small buffers
// with guard bytes around them, moves it to another state and reads it back: a read must stay
// inside the buffer and the length the caller gave, and a moved file must read back as the same
// fields. That half costs file writes and renames, so under libFuzzer it runs for one input in 32,
// chosen by a hash of the whole input (the same input always takes the same way, and mutations
// cannot learn to take it every time); a replay runs it for every input.
#include "fuzz.h"
#include "support.h"

#include "quorvex/store/MessageFile.h"
#include "quorvex/store/MessageStore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>

namespace {

class Host : public MessageStorageModule::IStoreHost {
public:
    explicit Host(const QString& base) : m_base(base) {}
    QString AccountsFolder() override { return m_base; }
    QString CurrentAccount() override { return QStringLiteral("ACC"); }
    bool IsKindIgnored(int) override { return false; }
    void FireStateEvent(int, MessageStateNotice&) override {}

private:
    QString m_base;
};

constexpr int GUARD = 16;
constexpr int ROOM = 16;

// Reads message 7 with the mode into a 16-byte buffer between guards; aborts on a write outside.
void readGuarded(MessageStorageModule::MessageStore& store, int mode)
{
    unsigned char area[GUARD + ROOM + GUARD];
    std::memset(area, 0xA5, sizeof(area));
    MsgStoreMessage record;
    record.id = 7;
    record.body = reinterpret_cast<intptr_t>(area + GUARD);
    record.bodyLength = ROOM;
    store.ReadOne(&record, mode);
    for (int i = 0; i < GUARD; ++i)
        if (area[i] != 0xA5 || area[GUARD + ROOM + i] != 0xA5)
            std::abort();
    if (record.body != reinterpret_cast<intptr_t>(area + GUARD))
        std::abort();
    if (strnlen(record.title, sizeof(record.title)) == sizeof(record.title)
        || strnlen(record.preview, sizeof(record.preview)) == sizeof(record.preview)
        || strnlen(record.account, sizeof(record.account)) == sizeof(record.account))
        std::abort(); // a text must end inside its field
}

// Whether the input goes through the store too.
bool takesStore(const uint8_t* data, size_t size)
{
#ifdef QUILL_LIBFUZZER
    uint32_t hash = 2166136261u; // FNV-1a
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return (hash >> 27) == 0;
#else
    (void)data;
    (void)size;
    return true;
#endif
}

} // namespace

FUZZ_TARGET(message_file)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // The reader on its own, in memory.
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        const auto fields = MessageStorageModule::MessageFile::ReadFields(buffer);
        char body[ROOM + 1];
        const qint64 got = MessageStorageModule::MessageFile::ReadBody(buffer, fields, body, ROOM);
        if (got > ROOM || fields.bodyBytesInFile < 0 || fields.bodyBytesInFile > bytes.size())
            std::abort();
    }

    if (!takesStore(data, size))
        return;
    static QTemporaryDir dir(fuzz::memoryFolder()); // the store writes and renames
    if (!dir.isValid())
        return;
    const QString base = dir.filePath(QStringLiteral("161"));
    // Only message 7 ever lies in the account: the moved copy of the last input goes.
    for (const char* state : {"archive", "any"})
        QFile::remove(base + QStringLiteral("/ACC/Messages/") + QLatin1String(state) + QStringLiteral("/7"));
    if (!QDir().mkpath(base + QStringLiteral("/ACC/Messages/new")))
        return;
    {
        QFile file(base + QStringLiteral("/ACC/Messages/new/7"));
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(bytes);
    }
    Host host(base);
    MessageStorageModule::MessageStore store(host, QStringLiteral("ACC"));
    store.Rescan();
    for (int mode : {0, 1, 2, 3})
        readGuarded(store, mode);

    MsgStoreMessage before;
    before.id = 7;
    store.ReadOne(&before, 0);
    int32_t ids[] = {7};
    MessageBatch batch {reinterpret_cast<intptr_t>(ids), 1};
    if (store.ChangeState(&batch, 1) == 0) {
        MsgStoreMessage after;
        after.id = 7;
        store.ReadOne(&after, 0);
        // Only the id, the state and a body length the file could not hold may change.
        before.id = after.id;
        before.state = after.state;
        before.bodyLength = after.bodyLength;
        if (std::memcmp(&before, &after, MessageStorageModule::MessageFile::RECORD_BYTES) != 0)
            std::abort();
    }
    readGuarded(store, 2);
}

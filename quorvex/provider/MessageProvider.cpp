/*
 * Fetches offered broker messages one at a time and hands them to the store through the host. An
 * offer is checked against the show policy, the loaded list and the pending ids, then queued.
 * StartNext takes the head of the queue, reads its header address and starts the header after a
 * delay; each part's completion starts the next part, in the order header, body, then an optional
 * banner. After the body, both parts are read, their downloaded files removed and a record fired.
 * A stored record is marked in the account's "loadedMessages.xml", and FinishCurrent clears the
 * current id and serves the queue.
 */
#include "quorvex/provider/MessageProvider.h"

#include "common_data/FileReports.h"
#include "common_data/HttpHelper.h"
#include "common_data/Levels/Levels.h"
#include "common_data/Levels/OwnerOnly.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace MessageStorageModule {

namespace {

// Indexed by Part: the file names of own downloads and the matching paths file attributes.
const char* const kPartNames[3] = {"header", "body", "banner"};
const char* const kPartAttributes[3] = {"headerUrl", "bodyUrl", "bannerUrl"};

constexpr const char* LOCAL_PREFIX = "file://";

// At most room - 1 bytes and a terminator, cut before a UTF-8 sequence rather than inside it.
void copyBounded(char* field, size_t room, const QByteArray& bytes)
{
    // Room must be at least 1. Example: bytes "aé" (61 C3 A9) with room 3 give length 2, but byte
    // 2 is a continuation byte, so length drops to 1 and only "a" is written.
    size_t length = std::min<size_t>(size_t(bytes.size()), room - 1);
    if (length < size_t(bytes.size()))
        while (length > 0 && (uchar(bytes[qsizetype(length)]) & 0xC0) == 0x80)
            --length;
    std::memcpy(field, bytes.constData(), length);
    field[length] = '\0';
}

// The text between "<title>" and "</title>"; empty without "<title>", the rest of the header
// without "</title>".
QByteArray titleOf(const QByteArray& header)
{
    const qsizetype start = header.indexOf("<title>");
    if (start < 0)
        return QByteArray();
    const qsizetype end = header.indexOf("</title>", start);
    // 7 is the length of "<title>". Example: "<title>Hi</title>" gives start 0, end 9, from 7 and
    // the title "Hi".
    const qsizetype from = start + 7;
    return end < 0 ? header.mid(from) : header.mid(from, end - from);
}

// Whether the file reads as a settings document; a file too large for one does not.
bool readsAsList(const QString& path)
{
    QFile file(path);
    // The size is checked before reading, so an oversized file is never loaded in full.
    if (file.size() > Common::MaxConfigFileSize || !file.open(QIODevice::ReadOnly))
        return false;
    Common::CSettingsIO probe(Common::CSettings::DoNotCreate, QStringLiteral("File"));
    return probe.ParseBytes(file.readAll());
}

} // namespace

MessageProvider::MessageProvider(IProviderHost& host, QObject* parent) : QObject(parent), m_host(host)
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // A single-shot timer delays each download's start; it fires once per start.
    connect(m_timer, &QTimer::timeout, this, &MessageProvider::GetFileAfterDelay);
}

MessageProvider::~MessageProvider()
{
    Stop();
}

int MessageProvider::GetDelay(int kind)
{
    QRandomGenerator* random = QRandomGenerator::global();
    switch (kind) {
    case 0:
        // Delays are in milliseconds: kind 0 waits 180 to 200 seconds, kinds 1 and 3 wait 10 to
        // 15, and kind 2 waits 120 to 130. bounded(n) yields 0 to n - 1, and any other kind starts
        // at once.
        return 180000 + int(random->bounded(20001));
    case 1:
    case 3:
        return 10000 + int(random->bounded(5001));
    case 2:
        return 120000 + int(random->bounded(10001));
    default:
        return 0;
    }
}

MessagePaths* MessageProvider::Paths()
{
    if (!m_paths) {
        const QString folder = m_host.FolderPath(FOLDER_PATHS);
        // Without the folder no paths are made, and the next call tries again; once the paths are
        // made, their language stays fixed.
        if (folder.isEmpty())
            return nullptr;
        m_paths = std::make_unique<MessagePaths>(folder + QStringLiteral("/messagePaths.xml"),
                                                 MessagePaths::ReadLanguage(m_host.Languages()));
    }
    return m_paths.get();
}

QString MessageProvider::LoadedMessagesPath()
{
    const QString folder = levels::accountFolderName(m_host.CurrentAccount());
    const QString base = m_host.FolderPath(FOLDER_ACCOUNTS);
    // An account that yields no folder name, or a missing accounts folder, means there is no list.
    if (folder.isEmpty() || base.isEmpty())
        return QString();
    return base + QLatin1Char('/') + folder + QStringLiteral("/loadedMessages.xml");
}

Common::CSettingsIO* MessageProvider::LoadedMessagesFile()
{
    if (!m_loaded) {
        const QString path = LoadedMessagesPath();
        if (path.isEmpty())
            return nullptr;
        // A damaged list is kept beside a fresh one: read as empty and never written, it would
        // bring every message back at each offer.
        if (QFileInfo(path).isFile() && !readsAsList(path)) {
            const QString kept = Common::setDamagedFileAside(path);
            // Null is returned without keeping a document, so each later call checks the file
            // again; a failed Open below behaves the same way.
            if (kept.isEmpty()) {
                Common::reportFile(path, QStringLiteral("unreadable and cannot be moved aside; left as it is"));
                return nullptr;
            }
            Common::reportFile(path, QStringLiteral("unreadable, kept as \"%1\"; a fresh list is started")
                                         .arg(QFileInfo(kept).fileName()));
        }
        auto document = std::make_unique<Common::CSettingsIO>(Common::CSettings::DoNotCreate, QStringLiteral("File"));
        // Account data: the list is the user's alone, an older one open to others included.
        levels::keepFileToOwner(path);
        if (!document->Open(path))
            return nullptr;
        m_loaded = std::move(document);
    }
    return m_loaded.get();
}

bool MessageProvider::IsLoaded(int32_t messageId)
{
    Common::CSettingsIO* document = LoadedMessagesFile();
    if (!document)
        return false;
    for (Common::CSettings entry = document->FirstChild(); !entry.IsNull(); entry = entry.Next()) {
        bool ok = false;
        const int id = entry.GetAttribute(QStringLiteral("id")).trimmed().toInt(&ok);
        // Only a "message" entry with an integer id and loaded="1" counts; an entry with
        // loaded="0" does not.
        if (entry.Name() == QLatin1String("message") && ok && id == messageId
            && entry.GetAttribute(QStringLiteral("loaded")) == QLatin1String("1"))
            return true;
    }
    return false;
}

int MessageProvider::Offer(const MessageOffer* offer)
{
    // Answers 1 for no offer or a full queue, and 0 for an offer refused by policy, already loaded
    // or already pending; otherwise it answers what StartNext answers.
    if (!offer)
        return 1;
    // The offer is taken by value, so the caller's copy need not outlive this call.
    const MessageOffer copy = *offer;
    if (!copy.skipShowPolicy && m_host.IsKindIgnored(copy.kind))
        return 0;
    if (!copy.skipLoadedCheck && IsLoaded(copy.id))
        return 0;
    // A message on its way is not fetched twice.
    if (m_current.id == copy.id
        || std::any_of(m_queue.begin(), m_queue.end(), [&](const MessageOffer& waiting) { return waiting.id == copy.id; }))
        return 0;
    // MAX_QUEUE counts waiting offers only; the message being fetched is not among them.
    if (m_queue.size() >= MAX_QUEUE)
        return 1;
    m_queue.push_back(copy);
    return StartNext();
}

int MessageProvider::StartNext()
{
    // The message being fetched finishes first; the queue is served after it.
    if (m_current.id != -1)
        return 0;
    // Stays 0 when a header starts. It becomes 1 only when every waiting offer had no header
    // address and the queue ran empty.
    int answer = 0;
    while (!m_queue.empty()) {
        m_current = m_queue.front();
        m_queue.pop_front();
        MessagePaths* paths = Paths();
        const QString header = paths ? paths->Value(m_current.id, QLatin1String(kPartAttributes[HEADER])) : QString();
        if (header.isEmpty()) {
            // Nothing to fetch: the offer is gone and the next one is tried.
            m_current.id = -1;
            answer = 1;
            continue;
        }
        // Only the header waits, for m_delay of the kind, and a negative result counts as no wait;
        // body and banner start at once.
        StartPart(HEADER, header, std::max(0, m_delay(m_current.kind)));
        return 0;
    }
    return answer;
}

QString MessageProvider::OwnFile(Part part)
{
    const QString folder = m_host.FolderPath(FOLDER_DOWNLOADS);
    // Every message uses the same three names: the downloads folder plus header, body or banner.
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QLatin1String(kPartNames[part]);
}

QString MessageProvider::LocalPartPath(const QString& value)
{
    if (!value.startsWith(QLatin1String(LOCAL_PREFIX)))
        return QString();
    const QString relative = value.mid(int(std::strlen(LOCAL_PREFIX)));
    // An empty remainder, an absolute path or a path with a backslash is refused.
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative.contains(QLatin1Char('\\')))
        return QString();
    const QString folder = m_host.FolderPath(FOLDER_LOCAL_PARTS);
    if (folder.isEmpty())
        return QString();
    const QString base = QFileInfo(folder).canonicalFilePath();
    if (base.isEmpty())
        return QString();
    const QFileInfo file(QFileInfo(base + QLatin1Char('/') + relative).canonicalFilePath());
    if (file.filePath().isEmpty() || !file.filePath().startsWith(base + QLatin1Char('/')) || !file.isFile()
        || file.size() > m_maxBytes)
        return QString();
    return file.filePath();
}

void MessageProvider::StartPart(Part part, const QString& value, int delayMs)
{
    if (value.contains(QLatin1String(LOCAL_PREFIX))) {
        const QString local = LocalPartPath(value);
        m_currentFile[part] = local;
        // Not own, so a local part is never removed by ReadFile or FinishCurrent.
        m_currentOwn[part] = false;
        Complete(part, local.isEmpty());
        return;
    }
    const QString own = OwnFile(part);
    m_currentFile[part] = own;
    m_currentOwn[part] = true;
    // If keepFolderToOwner fails for the downloads folder, the part fails without a download.
    if (own.isEmpty() || !levels::keepFolderToOwner(QFileInfo(own).path())) {
        Complete(part, true);
        return;
    }
    auto* download = new Common::HttpHelper(this);
    download->SetLimits(m_maxBytes, m_timeoutMs);
    switch (part) {
    case HEADER:
        connect(download, &Common::HttpHelper::Done, this, &MessageProvider::FirstFileDownloadComplete);
        break;
    case BODY:
        connect(download, &Common::HttpHelper::Done, this, &MessageProvider::SecondFileDownloadComplete);
        break;
    case BANNER:
        connect(download, &Common::HttpHelper::Done, this, &MessageProvider::BannerDownloadComplete);
        break;
    }
    // The download starts only when the timer fires; the address and target wait here until then.
    m_download = download;
    m_pendingAddress = value;
    m_pendingTarget = own;
    m_timer->start(delayMs);
}

void MessageProvider::Complete(Part part, bool error)
{
    switch (part) {
    case HEADER:
        // Runs the same completion as a download's Done signal, synchronously, with no path.
        FirstFileDownloadComplete(error, QString());
        break;
    case BODY:
        SecondFileDownloadComplete(error, QString());
        break;
    case BANNER:
        BannerDownloadComplete(error, QString());
        break;
    }
}

void MessageProvider::GetFileAfterDelay()
{
    // The download may have been dropped meanwhile by Stop or by a completion.
    if (m_current.id != -1 && m_download)
        m_download->Get(m_pendingAddress, m_pendingTarget, true);
}

void MessageProvider::StopDownload()
{
    if (!m_download)
        return;
    // Disconnected so that a late Done signal is not heard; deleteLater is used because this may
    // run inside that object's own Done signal.
    m_download->disconnect(this);
    m_download->deleteLater();
    m_download = nullptr;
}

void MessageProvider::FirstFileDownloadComplete(bool error, const QString&)
{
    StopDownload();
    // Stop or an earlier failure has already cleared the message, so nothing continues.
    if (m_current.id == -1)
        return;
    if (error) {
        FinishCurrent();
        return;
    }
    MessagePaths* paths = Paths();
    const QString body = paths ? paths->Value(m_current.id, QLatin1String(kPartAttributes[BODY])) : QString();
    if (body.isEmpty()) {
        // No body, no message.
        FinishCurrent();
        return;
    }
    StartPart(BODY, body, 0);
}

void MessageProvider::SecondFileDownloadComplete(bool error, const QString&)
{
    StopDownload();
    if (m_current.id == -1)
        return;
    if (error) {
        FinishCurrent();
        return;
    }
    const int32_t id = m_current.id;
    // Reads and removes the header and body files, then fires the record.
    OnFilesDownloaded(m_current.kind);
    // A listener of the announcement may have stopped the provider.
    if (m_current.id != id)
        return;
    MessagePaths* paths = Paths();
    const QString banner = paths ? paths->Value(m_current.id, QLatin1String(kPartAttributes[BANNER])) : QString();
    if (banner.isEmpty()) {
        FinishCurrent();
        return;
    }
    StartPart(BANNER, banner, 0);
}

void MessageProvider::BannerDownloadComplete(bool error, const QString&)
{
    StopDownload();
    if (m_current.id == -1)
        return;
    // A failed banner only skips the notice; the message was already passed to SaveMessage after
    // the body.
    if (!error) {
        BannerNotice notice {};
        notice.messageId = m_current.id;
        const QString& path = m_currentFile[BANNER];
        // The path is cut to the notice's field in UTF-16 units; the zeroed notice ends any
        // shorter path.
        const qsizetype units = std::min<qsizetype>(path.size(), qsizetype(std::size(notice.path)));
        std::memcpy(notice.path, path.utf16(), size_t(units) * sizeof(char16_t));
        m_host.SendBanner(notice);
    }
    FinishCurrent();
}

// Once the body has been read, ReadFile has already removed both files; the removal here matters
// when a message fails after its header.
void MessageProvider::FinishCurrent()
{
    // Parts of a dropped message are not kept; the banner belongs to the dealing component now.
    for (Part part : {HEADER, BODY})
        if (m_currentOwn[part] && !m_currentFile[part].isEmpty())
            QFile::remove(m_currentFile[part]);
    // The id is cleared before the queue is served, because StartNext starts nothing while a
    // message is current.
    m_current.id = -1;
    if (!m_queue.empty())
        StartNext();
}

QByteArray MessageProvider::ReadFile(const QString& file, bool own) const
{
    QByteArray text;
    QFile source(file);
    // A file above m_maxBytes, or one that cannot be opened, gives empty text; text mode turns
    // CRLF into LF.
    if (!file.isEmpty() && source.size() <= m_maxBytes && source.open(QIODevice::ReadOnly | QIODevice::Text))
        text = source.readAll();
    source.close();
    // Only the provider's own downloads go; a local part stays as it is.
    if (own && !file.isEmpty())
        QFile::remove(file);
    return text;
}

void MessageProvider::OnFilesDownloaded(int kind)
{
    const QByteArray header = ReadFile(m_currentFile[HEADER], m_currentOwn[HEADER]);
    const QByteArray body = ReadFile(m_currentFile[BODY], m_currentOwn[BODY]);
    SaveMessage(titleOf(header), header, body, kind);
}

void MessageProvider::SaveMessage(const QByteArray& title, const QByteArray& header, const QByteArray& body, int kind)
{
    // A message with neither title nor body is neither stored nor marked loaded, so a later offer
    // tries it again.
    if (title.isEmpty() && body.isEmpty())
        return;
    const int32_t messageId = m_current.id;
    // A copy stored before the list was saved (the program ended between the two) is not stored
    // again; the list catches up. An offer that skips the list asks for a new copy.
    if (!m_current.skipLoadedCheck && m_host.HoldsMessage(messageId)) {
        MarkLoaded(messageId);
        return;
    }
    auto record = std::make_unique<MsgStoreMessage>();
    record->time = QDateTime::currentSecsSinceEpoch();
    record->kind = kind;
    // Kinds 0 and 1 get icon 1, kinds 2 to 4 get icon 0, and any other kind gets icon 2.
    record->iconType = kind == 0 || kind == 1 ? 1 : kind >= 2 && kind <= 4 ? 0 : 2;
    copyBounded(record->title, sizeof(record->title), title);
    // The preview is the start of the header, cut to the field.
    copyBounded(record->preview, sizeof(record->preview), header);
    QByteArray bodyBytes = body;
    // The terminator is counted in bodyLength. The record points into bodyBytes, which lives only
    // until this function returns.
    bodyBytes.append('\0');
    record->body = reinterpret_cast<intptr_t>(bodyBytes.data());
    record->bodyLength = int32_t(bodyBytes.size());
    record->state = 0;
    copyBounded(record->account, sizeof(record->account), m_host.CurrentAccount().toUtf8());
    // Stays 0 until the store writes an id; it is checked below.
    record->id = 0;
    record->showPopup = 1;
    // The broker's number goes with the stored message, so that a second download of it is known.
    record->reserved = messageId;
    m_host.FireNewMessage(*record);
    // Listed as loaded only when the store wrote it.
    if (record->id > 0)
        MarkLoaded(messageId);
}

void MessageProvider::MarkLoaded(int32_t messageId)
{
    Common::CSettingsIO* document = LoadedMessagesFile();
    if (!document)
        return;
    Common::CSettings found;
    bool have = false;
    for (Common::CSettings entry = document->FirstChild(); !entry.IsNull(); entry = entry.Next()) {
        bool ok = false;
        const int id = entry.GetAttribute(QStringLiteral("id")).trimmed().toInt(&ok);
        if (entry.Name() == QLatin1String("message") && ok && id == messageId) {
            found = entry;
            have = true;
            break;
        }
    }
    // The first entry for the id is updated, or else a new one is appended; the file is saved on
    // every mark.
    if (!have)
        found = document->AddChild(QStringLiteral("message"));
    found.SetAttribute(QStringLiteral("id"), QString::number(messageId));
    found.SetAttribute(QStringLiteral("loaded"), QStringLiteral("1"));
    document->Save();
}

int MessageProvider::PruneLoaded(const PruneLoadedRequest* request)
{
    // Answers 1 only for a missing request or address; a missing list or path still answers 0.
    if (!request || !request->messageId)
        return 1;
    // messageId holds the address of an int32_t, not the id itself.
    const int32_t messageId = *reinterpret_cast<const int32_t*>(request->messageId);
    Common::CSettingsIO* current = LoadedMessagesFile();
    const QString path = LoadedMessagesPath();
    if (!current || path.isEmpty())
        return 0;
    Common::CSettingsIO pruned(Common::CSettings::DoNotCreate, QStringLiteral("File"));
    // A fresh document gets every entry except those with the id, each copied as a "message" with
    // only its id and loaded attributes.
    for (Common::CSettings entry = current->FirstChild(); !entry.IsNull(); entry = entry.Next()) {
        bool ok = false;
        const int id = entry.GetAttribute(QStringLiteral("id")).trimmed().toInt(&ok);
        if (ok && id == messageId)
            continue;
        Common::CSettings copy = pruned.AddChild(QStringLiteral("message"));
        copy.SetAttribute(QStringLiteral("id"), entry.GetAttribute(QStringLiteral("id")));
        copy.SetAttribute(QStringLiteral("loaded"), entry.GetAttribute(QStringLiteral("loaded")));
    }
    // The open list is dropped before its file is overwritten, so the next use reopens the pruned
    // list.
    m_loaded.reset();
    pruned.SaveAs(path);
    return 0;
}

void MessageProvider::Stop()
{
    // Clears the timer, the current id, the download and the queue, leaving the provider ready for
    // new offers; downloaded part files are left where they are.
    m_loaded.reset();
    m_timer->stop();
    m_current.id = -1;
    StopDownload();
    m_queue.clear();
}

} // namespace MessageStorageModule

// The message provider: fetches the broker messages that other modules offer (7522).
//
// An offer is dropped when the account refuses its kind (unless skipPolicy) or when
// "loadedMessages.xml" lists it as loaded (unless skipLoaded); otherwise it joins the queue. One
// message is fetched at a time: its header, body and banner, as "messagePaths.xml" names them,
// one after the other, each from a local file below folder 163 or over HTTP into the provider's
// own files {folder 150}/header, body and banner. The header waits the delay of its kind first.
// Header and body make a MsgStoreMessage that "New message event" (3012) hands to the store; a
// stored message is listed as loaded; the banner then goes to the dealing component (7525) and
// the next offer starts. A missing or failed header or body drops the message unmarked, so a
// later offer fetches it again; a failed banner only skips the notice.
//
// Everything runs on the GUI thread. Downloads answer through the event loop; when every part is
// local the whole message, and the offers queued behind it, are handled inside Offer.
#pragma once

#include "common_data/HttpHelper.h"
#include "common_data/msgstore/MessageStoreMessages.h"
#include "common_data/settings/Settings.h"
#include "quorvex/provider/MessagePaths.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QTimer;

namespace MessageStorageModule {

// What the provider needs of the module and the bus.
class IProviderHost {
public:
    virtual ~IProviderHost() = default;
    // 3128: a core folder; empty when the core gives no answer.
    virtual QString FolderPath(int folderId) = 0;
    // 3116 / 3117: the interface languages with their "current" flags.
    virtual std::vector<std::pair<QString, bool>> Languages() = 0;
    virtual QString CurrentAccount() = 0;
    // The show policy of the current account.
    virtual bool IsKindIgnored(int kind) = 0;
    // Fires "New message event" (3012) with the record; the store writes the id it gives the
    // message into the record (0 or less: not stored).
    virtual void FireNewMessage(MsgStoreMessage& record) = 0;
    // 7525 to the dealing component.
    virtual void SendBanner(BannerNotice& notice) = 0;
    // Whether the store holds a message downloaded for this broker message number already.
    virtual bool HoldsMessage(int32_t messageId)
    {
        (void)messageId;
        return false;
    }
};

class MessageProvider : public QObject {
    Q_OBJECT
public:
    // Folders of the core.
    static constexpr int FOLDER_DOWNLOADS = 150;
    static constexpr int FOLDER_ACCOUNTS = 161;
    static constexpr int FOLDER_PATHS = 162;
    static constexpr int FOLDER_LOCAL_PARTS = 163;
    // Each part: at most 1 MiB, at most 60 s from request to answer.
    static constexpr qint64 PART_SIZE_LIMIT = 1024 * 1024;
    static constexpr int PART_TIMEOUT_MS = 60000;
    // Offers waiting beyond the one being fetched.
    static constexpr size_t MAX_QUEUE = 256;

    explicit MessageProvider(IProviderHost& host, QObject* parent = nullptr);
    ~MessageProvider() override;

    // 7522: 0 when the offer was taken or dropped as unwanted, 1 for a null record, a full queue
    // or a message without a header.
    int Offer(const MessageOffer* offer);
    // 7526: the message is no longer listed as loaded. 1 for a null record or id pointer.
    int PruneLoaded(const PruneLoadedRequest* request);
    // Back to idle: no download, empty queue, "loadedMessages.xml" closed; late reports of a
    // download are ignored.
    void Stop();

    // The wait before a header download of the kind, in ms: kind 0 180 s, kinds 1 and 3 10 s,
    // kind 2 120 s, each plus a random extra (20 s, 5 s, 10 s at most); other kinds none.
    static int GetDelay(int kind);
    // Tests replace the delay and the limits of each part.
    void SetDelayFunction(std::function<int(int kind)> delay) { m_delay = std::move(delay); }
    void SetPartLimits(qint64 maxBytes, int timeoutMs)
    {
        m_maxBytes = maxBytes;
        m_timeoutMs = timeoutMs;
    }

    int32_t CurrentId() const { return m_current.id; }
    size_t QueueSize() const { return m_queue.size(); }
    bool IsDownloading() const { return m_download != nullptr; }

    // {folder 161}/{account}/loadedMessages.xml; empty without account or folder.
    QString LoadedMessagesPath();
    bool IsLoaded(int32_t messageId);

private slots:
    void FirstFileDownloadComplete(bool error, const QString& text);
    void SecondFileDownloadComplete(bool error, const QString& text);
    void BannerDownloadComplete(bool error, const QString& text);
    void GetFileAfterDelay();

private:
    enum Part { HEADER = 0, BODY = 1, BANNER = 2 };

    int StartNext();
    // Fetches one part of the current message: a local part completes at once, a remote one
    // after the delay.
    void StartPart(Part part, const QString& value, int delayMs);
    void Complete(Part part, bool error);
    // The end of the current message, fetched or not: the next offer starts.
    void FinishCurrent();
    void StopDownload();
    void OnFilesDownloaded(int kind);
    void SaveMessage(const QByteArray& title, const QByteArray& header, const QByteArray& body, int kind);
    void MarkLoaded(int32_t messageId);
    // The content of a part; the provider's own download files are deleted after reading.
    QByteArray ReadFile(const QString& file, bool own) const;
    // The file a "file://" value names below folder 163, or empty when it names none there.
    QString LocalPartPath(const QString& value);
    QString OwnFile(Part part);
    MessagePaths* Paths();
    // "loadedMessages.xml" of the account current when it is first opened; null without one.
    Common::CSettingsIO* LoadedMessagesFile();

    IProviderHost& m_host;
    QString m_currentFile[3];
    bool m_currentOwn[3] = {true, true, true};
    std::unique_ptr<Common::CSettingsIO> m_loaded;
    QTimer* m_timer = nullptr;
    std::unique_ptr<MessagePaths> m_paths;
    MessageOffer m_current {0, -1, 0, 0, {0, 0}};
    QString m_pendingAddress;
    QString m_pendingTarget;
    QPointer<Common::HttpHelper> m_download;
    std::deque<MessageOffer> m_queue;
    std::function<int(int)> m_delay = &MessageProvider::GetDelay;
    qint64 m_maxBytes = PART_SIZE_LIMIT;
    int m_timeoutMs = PART_TIMEOUT_MS;
};

} // namespace MessageStorageModule

/*
 * Counts keychain jobs until each one's finished signal arrives, and waits for the count to reach
 * zero in a local event loop bounded by a single-shot timer. Because m_owner is the context of
 * each decrement, the counting stops when the owner is destroyed.
 */
#include "brisolt/properties/KeyringJobs.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace main {

void KeyringJobs::Started(QKeychain::Job* job)
{
    ++m_pending;
    QObject::connect(job, &QKeychain::Job::finished, m_owner, [this] { --m_pending; });
}

bool KeyringJobs::WaitForAll(int milliseconds)
{
    if (m_pending <= 0)
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
        if (m_pending <= 0)
            loop.quit();
    });
    timer.start(milliseconds);
    // The jobs do not stop the loop themselves, so the count is checked every 10 ms; the
    // single-shot timer ends the wait after milliseconds if jobs remain.
    poll.start(10);
    loop.exec();
    return m_pending <= 0;
}

} // namespace main

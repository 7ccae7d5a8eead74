// The desktop keyring's jobs a store has started and not yet seen finish, and a bounded wait for
// them: a store's jobs end asynchronously, and a caller about to quit or to read back what it
// wrote waits here first.
#pragma once

#include <QObject>

namespace QKeychain {
class Job;
}

namespace main {

class KeyringJobs {
public:
    // The jobs are counted for as long as owner lives.
    explicit KeyringJobs(QObject* owner) : m_owner(owner) {}
    KeyringJobs(const KeyringJobs&) = delete;
    KeyringJobs& operator=(const KeyringJobs&) = delete;

    // Counts a job until it finishes; call before starting it.
    void Started(QKeychain::Job* job);
    // Runs the event loop until every started job has finished, at most for milliseconds; true
    // when none is left.
    bool WaitForAll(int milliseconds);

private:
    QObject* m_owner;
    int m_pending = 0;
};

} // namespace main

#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QDeadlineTimer;
class QLocalServer;

namespace platform {

// Keeps the editor to one running copy per user. A lock on a file in the
// user's runtime folder stands for the named mutex: whoever holds it is the
// running editor. Like the mutex, the lock is the system's and goes with the
// process that held it, however that process ended: the file itself says
// nothing, is never written and is left in place. A local socket beside it stands for the registered window message:
// a later start connects to it to ask the running editor to come forward.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Start {
        First,   // the lock is ours: this process is the running editor
        Second,  // another live process holds the lock
        Failed   // the lock could not be made at all
    };

    // lockName and messageName become file names in the runtime folder.
    SingleInstance(const QString &lockName, const QString &messageName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The per-user folder that holds the lock and the socket.
    static QString runtimeFolder();

    // Takes the lock without waiting. Needs no application object.
    Start acquire();

    // After a failed acquire: the lock's path and why it could not be made.
    QString failure() const { return m_failure; }

    // First instance, once the application object exists: answers later
    // starts. False when the socket cannot be served; the editor runs on
    // without being reachable.
    bool listen();

    // What a later start found of the running editor.
    enum class Meeting {
        CameForward, // it took the request
        Ended,       // it ended meanwhile, and the lock is now this object's
        NoAnswer     // it neither took the request nor ended in time
    };

    // Second instance: asks the running editor to come forward, for at most
    // timeoutMs in all. The running editor takes the lock before it listens,
    // and stops listening once it closes but keeps the lock until it has
    // ended: whenever it is found not listening, or the connection breaks,
    // the lock is tried and the request sent again every retryIntervalMs.
    // refused, when given, hears of each time the running editor was found
    // not listening.
    Meeting activateRunningInstance(int timeoutMs, int retryIntervalMs = 50,
                                    const std::function<void()> &refused = {});

    // First instance, once it answers no more: later starts find it not
    // listening and wait for the lock.
    void stopListening();

    // Gives the lock and the socket up: the next start is the running editor.
    void release();

signals:
    // A later start asked to bring the running editor forward.
    void activationRequested();

private:
    void acceptConnections();
    bool askToComeForward(const QDeadlineTimer &deadline, const std::function<void()> &refused);
    Start failed(int error);

    QString m_lockPath;
    QString m_socketPath;
    QString m_failure;
    int m_lockFile = -1; // open and locked while this object holds the lock
    QLocalServer *m_server = nullptr;
};

} // namespace platform

#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QDeadlineTimer;
class QLocalServer;

namespace platform {

// Keeps the editor to one running copy per user. A lock on a file in a
// folder of the user's own stands for the named mutex: whoever holds it is
// the running editor. Like the mutex, the lock is the system's and goes with
// the process that held it, however that process ended: the file itself says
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

    // The per-user folder that holds the lock and the socket, the same for
    // every start of the user whatever its temporary or current folder:
    // XDG_RUNTIME_DIR when it names a folder of the user's alone, else
    // "Tolvex" in the user's cache folder (XDG_CACHE_HOME when it is an
    // absolute path, else ~/.cache). Empty when neither that variable nor
    // HOME names a folder.
    static QString runtimeFolder();

    // This object's runtimeFolder(), as it was when the object was made.
    QString folder() const { return m_folder; }

    // Takes the lock without waiting, making the cache folder's "Tolvex"
    // (for the user alone) when it is missing. Needs no application object.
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
        NoAnswer     // it did not answer a request it was given, or neither
                     // listened nor ended in time
    };

    // Second instance: asks the running editor to come forward. The running
    // editor takes the lock before it listens, and stops listening once it
    // closes but keeps the lock a while longer: whenever it is found not
    // listening, or the connection breaks, the lock is tried and the request
    // sent again every retryIntervalMs, for at most timeoutMs in all. An
    // editor that takes the connection but does not answer within answerMs
    // (one that hangs or is stopped) is not asked again. refused, when
    // given, hears of each time the running editor was found not listening.
    Meeting activateRunningInstance(int timeoutMs, int answerMs, int retryIntervalMs = 50,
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
    // How one request went.
    enum class Asked { CameForward, NotListening, Broken, NoAnswer };

    void acceptConnections();
    Asked askToComeForward(const QDeadlineTimer &deadline, int answerMs);
    Start failed(int error);
    Start failed(const QString &reason);

    QString m_folder;
    QString m_lockPath;
    QString m_socketPath;
    QString m_failure;
    int m_lockFile = -1; // open and locked while this object holds the lock
    QLocalServer *m_server = nullptr;
};

} // namespace platform

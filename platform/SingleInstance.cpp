#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

// The whole request; the running editor answers with the same byte once it
// has taken it.
constexpr char kActivate = 'A';

} // namespace

SingleInstance::SingleInstance(const QString &lockName, const QString &messageName, QObject *parent)
    : QObject(parent)
{
    const QDir folder(runtimeFolder());
    m_lockPath = folder.absoluteFilePath(lockName + QStringLiteral(".lock"));
    m_socketPath = folder.absoluteFilePath(messageName);
}

SingleInstance::~SingleInstance()
{
    release();
}

QString SingleInstance::runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

SingleInstance::Start SingleInstance::acquire()
{
    if (m_lockFile >= 0)
        return Start::First;
    const int file = ::open(QFile::encodeName(m_lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0)
        return failed(errno);
    // A lock of the system's, not the file's content: nothing is written or
    // synced, and a process that died holds nothing any more.
    int result;
    do {
        result = ::flock(file, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        m_lockFile = file;
        return Start::First;
    }
    const int error = errno;
    ::close(file);
    return error == EWOULDBLOCK ? Start::Second : failed(error);
}

SingleInstance::Start SingleInstance::failed(int error)
{
    m_failure = QStringLiteral("\"%1\": %2").arg(m_lockPath, QString::fromLocal8Bit(std::strerror(error)));
    return Start::Failed;
}

bool SingleInstance::listen()
{
    if (m_lockFile < 0)
        return false;
    if (m_server)
        return m_server->isListening();
    // Holding the lock, any socket file left there belongs to a process that ended.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return m_server->listen(m_socketPath);
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Anything but the one request byte is ignored; the request is
            // answered before it is acted upon, so the asking process never
            // waits on what the running editor does with it.
            const QByteArray bytes = socket->readAll();
            if (!bytes.contains(kActivate))
                return;
            socket->write(&kActivate, 1);
            socket->flush();
            emit activationRequested();
        });
    }
}

SingleInstance::Meeting SingleInstance::activateRunningInstance(int timeoutMs, int retryIntervalMs,
                                                                const std::function<void()> &refused)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Tried first and once more after the time is up: an editor that
        // ended makes this start the running editor.
        if (acquire() == Start::First)
            return Meeting::Ended;
        if (deadline.hasExpired())
            return Meeting::NoAnswer;
        if (askToComeForward(deadline, refused))
            return Meeting::CameForward;
        QThread::msleep(qBound(qint64(0), deadline.remainingTime(), qint64(retryIntervalMs)));
    }
}

bool SingleInstance::askToComeForward(const QDeadlineTimer &deadline, const std::function<void()> &refused)
{
    const auto remainingMs = [&deadline] { return int(qMax<qint64>(0, deadline.remainingTime())); };
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(remainingMs())) {
        // No socket, or one nobody accepts on: the running editor holds the
        // lock but does not listen yet, or no more.
        const QLocalSocket::LocalSocketError error = socket.error();
        if ((error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError) && refused)
            refused();
        return false;
    }
    // The running editor answers from its event loop, which may be busy for
    // a moment; one that ends meanwhile breaks the connection.
    socket.write(&kActivate, 1);
    return socket.waitForBytesWritten(remainingMs()) && socket.waitForReadyRead(remainingMs())
        && socket.read(1) == QByteArray(1, kActivate);
}

void SingleInstance::stopListening()
{
    // Closing the server drops the connections it has not answered: those
    // starts learn at once that it answers no more.
    delete m_server;
    m_server = nullptr;
}

void SingleInstance::release()
{
    stopListening();
    // The file stays: removing it could let a start that opened it a moment
    // before and one that makes it anew each hold a lock of its own.
    if (m_lockFile >= 0) {
        ::close(m_lockFile);
        m_lockFile = -1;
    }
}

} // namespace platform

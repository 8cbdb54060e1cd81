#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The whole request; the running editor answers with the same byte once it
// has taken it.
constexpr char kActivate = 'A';

// A path from the environment, when absolute: a relative one would follow
// the current folder.
QString absolutePathFrom(const char *variable)
{
    const QString path = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

// A folder that only this user can enter, read or write.
bool isUsersOwnFolder(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::geteuid() && (status.st_mode & 0777) == 0700;
}

// Makes the folder, and those above it that are missing, for the user alone.
// Answers 0, or why it could not be made.
int makeOwnFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) == 0 || errno == EEXIST)
        return 0;
    if (errno != ENOENT)
        return errno;
    const QString parent = QFileInfo(path).path();
    if (parent == path)
        return ENOENT;
    if (const int error = makeOwnFolder(parent))
        return error;
    return ::mkdir(name.constData(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

} // namespace

SingleInstance::SingleInstance(const QString &lockName, const QString &messageName, QObject *parent)
    : QObject(parent)
{
    m_folder = runtimeFolder();
    // Without a folder the names stay bare, and only say what the lock is.
    const auto inFolder = [this](const QString &name) {
        return m_folder.isEmpty() ? name : m_folder + QLatin1Char('/') + name;
    };
    m_lockPath = inFolder(lockName + QStringLiteral(".lock"));
    m_socketPath = inFolder(messageName);
}

SingleInstance::~SingleInstance()
{
    release();
}

QString SingleInstance::runtimeFolder()
{
    const QString runtime = absolutePathFrom("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isUsersOwnFolder(runtime))
        return runtime;
    // Not the temporary folder: TMPDIR may differ from one start to the
    // next, or name nothing, and the starts would not meet.
    QString cache = absolutePathFrom("XDG_CACHE_HOME");
    if (cache.isEmpty()) {
        const QString home = absolutePathFrom("HOME");
        if (home.isEmpty())
            return {};
        cache = home + QStringLiteral("/.cache");
    }
    return cache + QStringLiteral("/Tolvex");
}

SingleInstance::Start SingleInstance::acquire()
{
    if (m_lockFile >= 0)
        return Start::First;
    if (m_folder.isEmpty())
        return failed(QStringLiteral("neither XDG_RUNTIME_DIR nor HOME names a folder"));
    if (const int error = makeOwnFolder(m_folder))
        return failed(error);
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
    return failed(QString::fromLocal8Bit(std::strerror(error)));
}

SingleInstance::Start SingleInstance::failed(const QString &reason)
{
    m_failure = QStringLiteral("\"%1\": %2").arg(m_lockPath, reason);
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

SingleInstance::Meeting SingleInstance::activateRunningInstance(int timeoutMs, int answerMs, int retryIntervalMs,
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
        switch (askToComeForward(deadline, answerMs)) {
        case Asked::CameForward:
            return Meeting::CameForward;
        case Asked::NoAnswer:
            // It took the request and let it be: asked again, it would only
            // keep this start waiting as long again.
            return acquire() == Start::First ? Meeting::Ended : Meeting::NoAnswer;
        case Asked::NotListening:
            if (refused)
                refused();
            break;
        case Asked::Broken:
            break;
        }
        QThread::msleep(qBound(qint64(0), deadline.remainingTime(), qint64(retryIntervalMs)));
    }
}

SingleInstance::Asked SingleInstance::askToComeForward(const QDeadlineTimer &deadline, int answerMs)
{
    const QDeadlineTimer answerDeadline = qMin(deadline, QDeadlineTimer(answerMs));
    const auto remainingMs = [&answerDeadline] { return int(qMax<qint64>(0, answerDeadline.remainingTime())); };
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(remainingMs())) {
        // No socket, or one nobody accepts on: the running editor holds the
        // lock but does not listen yet, or no more. One that listens but
        // lets the connection wait takes no request.
        switch (socket.error()) {
        case QLocalSocket::ServerNotFoundError:
        case QLocalSocket::ConnectionRefusedError:
            return Asked::NotListening;
        case QLocalSocket::SocketTimeoutError:
            return Asked::NoAnswer;
        default:
            return Asked::Broken;
        }
    }
    // The running editor answers from its event loop, which may be busy for
    // a moment; one that ends meanwhile breaks the connection, one that
    // hangs or is stopped keeps it open and says nothing.
    socket.write(&kActivate, 1);
    if (socket.waitForBytesWritten(remainingMs()) && socket.waitForReadyRead(remainingMs()))
        return socket.read(1) == QByteArray(1, kActivate) ? Asked::CameForward : Asked::Broken;
    return socket.state() == QLocalSocket::ConnectedState ? Asked::NoAnswer : Asked::Broken;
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

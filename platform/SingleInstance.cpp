#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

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
    if (m_lock && m_lock->isLocked())
        return Start::First;
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // The running editor may hold the lock for days: only a lock whose
    // process is gone counts as stale, never an old one.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return Start::First;
    const QLockFile::LockError error = m_lock->error();
    m_lock.reset();
    return error == QLockFile::LockFailedError ? Start::Second : Start::Failed;
}

bool SingleInstance::listen()
{
    if (!m_lock || !m_lock->isLocked())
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

bool SingleInstance::activateRunningInstance(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(&kActivate, 1);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    if (!socket.waitForReadyRead(timeoutMs))
        return false;
    return socket.read(1) == QByteArray(1, kActivate);
}

void SingleInstance::release()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
}

} // namespace platform

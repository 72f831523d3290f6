#include "app/ShowRequest.h"

#include <QFileInfo>
#include <QLocalSocket>

namespace tarvelo {
namespace {

const QByteArray kShowRequest = QByteArrayLiteral("show\n");
constexpr int kAnswerWaitMs = 500;

}  // namespace

QString ShowRequestName(const QString& lockFilePath)
{
#ifdef Q_OS_WIN
    // A pipe name is a single name without a folder.
    return QFileInfo(lockFilePath).fileName() + QStringLiteral(".show");
#else
    // A full path puts the socket beside the lock, in the user's own runtime folder.
    return lockFilePath + QStringLiteral(".show");
#endif
}

ShowRequestListener::ShowRequestListener(const QString& name, QObject* parent) : QObject(parent)
{
    // Only the copy that holds the lock listens, so a socket still there was left by a crash.
    QLocalServer::removeServer(name);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(name))
        qWarning("no show requests from a second start: %s", qPrintable(m_server.errorString()));
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* caller = m_server.nextPendingConnection()) {
            connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
            connect(caller, &QLocalSocket::readyRead, this, [this, caller] {
                if (caller->readAll().contains(kShowRequest)) emit showRequested();
                caller->disconnectFromServer();
            });
        }
    });
}

bool AskRunningCopyToShow(const QString& name)
{
    QLocalSocket socket;
    socket.connectToServer(name, QIODevice::WriteOnly);
    if (!socket.waitForConnected(kAnswerWaitMs)) return false;
    socket.write(kShowRequest);
    const bool sent = socket.waitForBytesWritten(kAnswerWaitMs);
    socket.disconnectFromServer();
    return sent;
}

}  // namespace tarvelo

#include "moc_ShowRequest.cpp"

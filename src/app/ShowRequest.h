#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace tarvelo {

// A second start tells the running copy to come to the front before it says that it may not
// run twice, so a user who clicked twice sees their program. The two meet on a local socket named
// after the single-copy lock and lying beside it.
QString ShowRequestName(const QString& lockFilePath);

// The running copy's side: listens from construction on; every request is one showRequested.
class ShowRequestListener final : public QObject {
    Q_OBJECT
public:
    explicit ShowRequestListener(const QString& name, QObject* parent = nullptr);
    bool listening() const { return m_server.isListening(); }

signals:
    void showRequested();

private:
    QLocalServer m_server;
};

// The second copy's side: true when a running copy took the request. Waits a moment at most, so a
// copy that hangs cannot hold up the message of the second start.
bool AskRunningCopyToShow(const QString& name);

}  // namespace tarvelo

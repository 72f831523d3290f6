#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

#include <deque>
#include <memory>

class QSocketNotifier;

namespace tarvelo::sim {

// The instrument's end of the serial line: the master side of a pseudo-terminal whose slave device
// the application opens as its serial port. Output goes through a queue so that pauses between
// pieces of an answer, and an unplug after a given piece, happen in order.
class PtyLine : public QObject {
    Q_OBJECT
public:
    explicit PtyLine(QObject* parent = nullptr);
    ~PtyLine() override;

    bool open(QString* error);
    QString slavePath() const { return m_slavePath; }
    // Opens the slave as another program would, so the port counts as in use.
    bool hold(QString* error);

    // Sends bytes after a pause of pauseMs counted from the end of what was queued before.
    void send(const QByteArray& bytes, int pauseMs = 0);
    // Closes the line once everything queued so far has been written, as if the cable were pulled.
    void unplugWhenSent();
    bool unplugged() const { return m_master < 0; }

signals:
    void received(const QByteArray& bytes);
    // A queued piece has gone out whole.
    void written(const QByteArray& bytes);
    void wentAway();

private:
    struct Segment {
        QByteArray bytes;
        qsizetype done = 0;
        int pauseMs = 0;
        bool unplug = false;
    };
    void readMaster();
    void pump();
    void closeLine();

    int m_master = -1;
    int m_slave = -1;  // kept open so the master never sees a hang-up while the application is away
    QString m_slavePath;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    std::deque<Segment> m_queue;
    bool m_pausing = false;
    QTimer m_pauseTimer;
    std::unique_ptr<QSerialPort> m_holder;
};

}  // namespace tarvelo::sim

#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

namespace tarvelo {

// The program's one serial line, with the operations the instrument code relies on: a port number,
// a settings text, a handshaking code, polled reception by count and length. QSerialPort does the
// work; this layer makes its counts cover the operating system's queue too and turns an unplugged
// adapter into a clear state instead of a silent stall.
class SerialPort : public QObject {
    Q_OBJECT
public:
    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    bool PortOpen() const;
    // Opens the device of CommPort with the current configuration, exclusively. False when the
    // device is missing, held elsewhere or the configuration is not valid (ErrorText() says why).
    bool Open();
    void Close();
    QString ErrorText() const { return m_errorText; }

    void SetCommPort(int number) { m_commPort = number; }
    int CommPort() const { return m_commPort; }
    void SetSettings(const QString& settings) { m_settings = settings; }
    QString Settings() const { return m_settings; }
    void SetHandshaking(int code) { m_handshaking = code; }
    int Handshaking() const { return m_handshaking; }
    void SetInBufferSize(int bytes) { m_inBufferSize = bytes; }
    int InBufferSize() const { return m_inBufferSize; }
    void SetInputMode(int mode) { m_inputMode = mode; }
    int InputMode() const { return m_inputMode; }

    // Everything received and not yet read: Qt's buffer and the bytes the system still holds.
    int InBufferCount();
    // Drops everything received so far, both queues.
    void DiscardInBuffer();
    void SetInputLen(int n) { m_inputLen = n; }
    int InputLen() const { return m_inputLen; }
    // At most InputLen waiting bytes (all when 0); empty when nothing waits. Never waits.
    QByteArray Input();
    // Queues the text for sending and pushes it out at once; false when the port is not open, the
    // device is gone or the system refused the write.
    bool Output(const QByteArray& text);

    // The device went away (adapter unplugged, pseudo-terminal closed) since the port was opened.
    bool DeviceLost() const { return m_deviceLost; }
    // Pulls what the system holds into the buffer and checks that the device is still there; the
    // waits call it on every tick because Qt's read notifier cannot be relied on alone.
    void Refresh();
    // The device path the last Open used (or would use).
    QString DevicePath() const;

signals:
    void dataReceived();
    void deviceGone();

private:
    void onError(QSerialPort::SerialPortError error);
    bool applyConfiguration();
    int systemQueueCount() const;
    void pullSystemQueue();
    void confirmDevicePresent();
    void markLost();

    QSerialPort m_port;
    int m_commPort = 1;
    QString m_settings = QStringLiteral("9600,N,8,1");
    int m_handshaking = 0;
    int m_inBufferSize = 1024;
    int m_inputMode = 0;
    int m_inputLen = 0;
    bool m_deviceLost = false;
    QString m_errorText;
    QString m_openedPath;
};

}  // namespace tarvelo

#include "platform/SerialPort.h"

#include "platform/PortNames.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <optional>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#endif

namespace tarvelo {

namespace {

struct LineSettings {
    qint32 baudRate;
    QSerialPort::Parity parity;
    QSerialPort::DataBits dataBits;
    QSerialPort::StopBits stopBits;
};

struct ParityLetter {
    char letter;
    QSerialPort::Parity parity;
};
constexpr ParityLetter kParities[] = {{'N', QSerialPort::NoParity},
                                      {'E', QSerialPort::EvenParity},
                                      {'O', QSerialPort::OddParity},
                                      {'M', QSerialPort::MarkParity},
                                      {'S', QSerialPort::SpaceParity}};

#ifdef Q_OS_WIN
constexpr QSerialPort::StopBits kOneAndAHalfStop = QSerialPort::OneAndHalfStop;
#else
// POSIX lines know no 1.5 stop bits; two keep a receiver that expects 1.5 in step.
constexpr QSerialPort::StopBits kOneAndAHalfStop = QSerialPort::TwoStop;
#endif

struct StopBitsText {
    const char* text;
    QSerialPort::StopBits stopBits;
};
constexpr StopBitsText kStopBits[] = {
    {"1", QSerialPort::OneStop}, {"1.5", kOneAndAHalfStop}, {"2", QSerialPort::TwoStop}};

// "38400,N,8,1": speed, parity letter (either case), data bits, stop bits.
std::optional<LineSettings> ParseSettings(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4) return std::nullopt;
    LineSettings line{};
    bool ok = false;
    line.baudRate = parts[0].trimmed().toInt(&ok);
    if (!ok || line.baudRate <= 0) return std::nullopt;

    const QString parity = parts[1].trimmed().toUpper();
    const auto* p = std::find_if(std::begin(kParities), std::end(kParities),
                                 [&](const ParityLetter& e) { return parity == QLatin1Char(e.letter); });
    if (p == std::end(kParities)) return std::nullopt;
    line.parity = p->parity;

    const int bits = parts[2].trimmed().toInt(&ok);
    if (!ok || bits < 5 || bits > 8) return std::nullopt;
    line.dataBits = static_cast<QSerialPort::DataBits>(bits);

    const QString stop = parts[3].trimmed();
    const auto* s = std::find_if(std::begin(kStopBits), std::end(kStopBits),
                                 [&](const StopBitsText& e) { return stop == QLatin1String(e.text); });
    if (s == std::end(kStopBits)) return std::nullopt;
    line.stopBits = s->stopBits;
    return line;
}

// Handshaking codes 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both. Qt cannot combine the two; RTS/CTS is
// kept for 3 because it is the instrument's own flow control and the protocol never sends the
// XON/XOFF characters.
std::optional<QSerialPort::FlowControl> FlowFor(int code)
{
    switch (code) {
        case 0:
            return QSerialPort::NoFlowControl;
        case 1:
            return QSerialPort::SoftwareControl;
        case 2:
        case 3:
            return QSerialPort::HardwareControl;
        default:
            return std::nullopt;
    }
}

}  // namespace

SerialPort::SerialPort(QObject* parent) : QObject(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialPort::dataReceived);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialPort::onError);
}

SerialPort::~SerialPort()
{
    Close();
}

bool SerialPort::PortOpen() const
{
    return m_port.isOpen();
}

QString SerialPort::DevicePath() const
{
    return m_port.isOpen() ? m_openedPath : ResolvePortDevice(QStringLiteral("COM%1").arg(m_commPort));
}

bool SerialPort::Open()
{
    m_errorText.clear();
    if (m_port.isOpen()) return true;
    const QString path = ResolvePortDevice(QStringLiteral("COM%1").arg(m_commPort));
    if (path.isEmpty()) {
        m_errorText = QStringLiteral("COM%1 stands for no device").arg(m_commPort);
        return false;
    }
    if (!applyConfiguration()) return false;
    m_port.setPortName(path);
    // The receive buffer has its size: an instrument that sends faster than it is read loses the
    // excess on the line instead of growing the program's memory.
    m_port.setReadBufferSize(m_inBufferSize);
    // QSerialPort takes the lock file and, on Unix, TIOCEXCL: the open is exclusive.
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_errorText = m_port.errorString();
        return false;
    }
    m_openedPath = path;
    m_deviceLost = false;
    // Qt leaves whatever the line received before the open in the system's queue.
    DiscardInBuffer();
    return true;
}

bool SerialPort::applyConfiguration()
{
    const std::optional<LineSettings> line = ParseSettings(m_settings);
    const std::optional<QSerialPort::FlowControl> flow = FlowFor(m_handshaking);
    if (!line) {
        m_errorText = QStringLiteral("invalid settings \"%1\"").arg(m_settings);
        return false;
    }
    if (!flow) {
        m_errorText = QStringLiteral("invalid handshaking code %1").arg(m_handshaking);
        return false;
    }
    // Set while closed, the values are stored and applied by open().
    m_port.setBaudRate(line->baudRate);
    m_port.setParity(line->parity);
    m_port.setDataBits(line->dataBits);
    m_port.setStopBits(line->stopBits);
    m_port.setFlowControl(*flow);
    return true;
}

void SerialPort::Close()
{
    if (m_port.isOpen()) m_port.close();
}

int SerialPort::systemQueueCount() const
{
#ifdef Q_OS_UNIX
    if (!m_port.isOpen() || m_deviceLost) return 0;
    int queued = 0;
    if (::ioctl(m_port.handle(), FIONREAD, &queued) != 0) return 0;
    return queued;
#else
    // Qt keeps a read pending on Windows, so its buffer is all there is.
    return 0;
#endif
}

void SerialPort::pullSystemQueue()
{
    // Qt moves bytes into its buffer only from its read notifier, which can stall; a zero-timeout
    // wait reads them now.
    if (systemQueueCount() > 0) m_port.waitForReadyRead(0);
}

int SerialPort::InBufferCount()
{
    if (!m_port.isOpen()) return 0;
    return static_cast<int>(m_port.bytesAvailable()) + systemQueueCount();
}

void SerialPort::DiscardInBuffer()
{
    if (!m_port.isOpen()) return;
    m_port.clear(QSerialPort::Input);
#ifdef Q_OS_UNIX
    if (!m_deviceLost) ::tcflush(m_port.handle(), TCIFLUSH);
#endif
    m_port.readAll();
}

QByteArray SerialPort::Input()
{
    if (!m_port.isOpen()) return {};
    pullSystemQueue();
    return m_inputLen > 0 ? m_port.read(m_inputLen) : m_port.readAll();
}

bool SerialPort::Output(const QByteArray& text)
{
    if (!m_port.isOpen() || m_deviceLost) return false;
    if (m_port.write(text) != text.size()) return false;
    m_port.flush();
    return !m_deviceLost;
}

void SerialPort::Refresh()
{
    if (!m_port.isOpen() || m_deviceLost) return;
    confirmDevicePresent();
    pullSystemQueue();
}

void SerialPort::confirmDevicePresent()
{
#ifdef Q_OS_UNIX
    if (!m_port.isOpen() || m_deviceLost) return;
    // A vanished device node is an unplugged adapter; a pseudo-terminal whose other side closed
    // reports a hang-up even where its node lingers.
    bool present = QFileInfo::exists(m_openedPath);
    pollfd probe{m_port.handle(), POLLIN, 0};
    if (::poll(&probe, 1, 0) > 0 && (probe.revents & (POLLHUP | POLLNVAL))) present = false;
    if (!present) markLost();
#endif
}

void SerialPort::markLost()
{
    m_deviceLost = true;
    emit deviceGone();
}

void SerialPort::onError(QSerialPort::SerialPortError error)
{
    // Modem-line calls fail on a pseudo-terminal, and a zero-timeout wait reports a time-out: neither
    // is a link failure. On Unix a resource error is one only when the device is really gone, since
    // a passing EAGAIN is reported the same way; Windows reports it for a removed device alone.
    if (error != QSerialPort::ResourceError || !m_port.isOpen() || m_deviceLost) return;
#ifdef Q_OS_UNIX
    confirmDevicePresent();
#else
    markLost();
#endif
}

}  // namespace tarvelo

#include "moc_SerialPort.cpp"

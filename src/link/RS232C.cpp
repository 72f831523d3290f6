#include "link/RS232C.h"

#include "common/ApplicationState.h"
#include "i18n/StringTable.h"
#include "link/InstrumentLink.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "platform/PortNames.h"
#include "platform/SerialPort.h"

#include <QSerialPort>

#include <optional>

namespace tarvelo {

namespace {

constexpr int kReceiveBufferSize = 10240;
constexpr int kTextInput = 0;

QString SettingsText(const ApplicationState& state)
{
    return QStringList{state.RsSpeed, state.RsParity, state.RsDataBit, state.RsStopBit}.join(QLatin1Char(','));
}

}  // namespace

bool OpenPortQuietly(ApplicationState& state, SerialPort& port)
{
    if (state.ProgMode == kFalse) return true;
    // An unplugged adapter leaves the port nominally open; it is opened afresh rather than reused.
    if (port.PortOpen() && !port.DeviceLost()) return true;
    port.Close();

    const std::optional<int> number = PortNumber(state.RsPort);
    if (!number) return false;
    port.SetCommPort(*number);
    port.SetSettings(SettingsText(state));
    port.SetInputMode(kTextInput);
    port.SetHandshaking(state.RsFlow - 1);
    port.SetInBufferSize(kReceiveBufferSize);
    if (!port.Open()) {
        qCInfo(lcLink) << "cannot open" << state.RsPort << port.ErrorText();
        return false;
    }
    port.DiscardInBuffer();
    port.SetInputLen(0);
    return true;
}

bool OpenPort(ApplicationState& state, Platform& platform, SerialPort& port)
{
    if (OpenPortQuietly(state, port)) return true;
    ShowMessage(platform.messages, state.RsPort + ResString(state, kStrPortNotUsed), MsgButtons::Ok, MsgIcon::None,
                MessageBoxTitle(state));
    return false;
}

bool ClosePort(SerialPort& port)
{
    // Not asked of the mode: it can change while the port is open (the options dialog stays
    // reachable during a measurement), and a port that run mode opened is closed all the same.
    if (port.PortOpen()) port.Close();
    return true;
}

bool ProbePort(const QString& deviceName)
{
    const QString path = ResolvePortDevice(deviceName);
    if (path.isEmpty()) return false;
    // QSerialPort's own open honours both its lock file and the exclusive open, as the real open will.
    QSerialPort probe;
    probe.setPortName(path);
    if (!probe.open(QIODevice::ReadWrite)) return false;
    probe.close();
    return true;
}

}  // namespace tarvelo

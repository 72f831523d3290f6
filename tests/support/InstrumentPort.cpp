/*
 * Sets the environment variable that maps a port name to a device, and puts the old value back on
 * destruction.
 */
#include "support/InstrumentPort.h"

#include <QFile>

namespace tarvelo::test {

PortOverride::PortOverride(int number, const QString& device)
    : m_name("TARVELO_COM" + QByteArray::number(number)),
      m_previous(qgetenv(m_name.constData())),
      m_hadPrevious(qEnvironmentVariableIsSet(m_name.constData()))
{
    qputenv(m_name.constData(), QFile::encodeName(device));
}

PortOverride::~PortOverride()
{
    // qgetenv gives an empty value for an unset variable too, so the flag tells the two apart.
    if (m_hadPrevious)
        qputenv(m_name.constData(), m_previous);
    else
        qunsetenv(m_name.constData());
}

InstrumentPort::InstrumentPort(ApplicationState& state, const QString& device, int number)
    : PortOverride(number, device)
{
    state.ProgMode = kTrue;
    state.RsPort = QStringLiteral("COM%1").arg(number);
}

SimulatorOnPort::SimulatorOnPort(ApplicationState& state, const QStringList& options, int number,
                                 const QString& linkPath)
    : SimulatorProcess(options, linkPath)
{
    // As a member, m_port is destroyed before the simulator base.
    if (ready()) m_port.emplace(state, device(), number);
}

}  // namespace tarvelo::test

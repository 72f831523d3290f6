#include "support/InstrumentPort.h"

namespace tarvelo::test {

InstrumentPort::InstrumentPort(ApplicationState& state, const QString& device, int number)
    : PortOverride(number, device)
{
    state.ProgMode = kTrue;
    state.RsPort = QStringLiteral("COM%1").arg(number);
}

SimulatorOnPort::SimulatorOnPort(ApplicationState& state, const QStringList& options, int number)
    : SimulatorProcess(options)
{
    if (ready()) m_port.emplace(state, device(), number);
}

}  // namespace tarvelo::test

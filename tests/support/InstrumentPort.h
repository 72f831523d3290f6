#pragma once

#include "SimulatorProcess.h"
#include "common/ApplicationState.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvelo::test {

// Points the port name COMn at a device for the lifetime of the object, as a user would with
// TARVELO_COMn.
class PortOverride {
public:
    PortOverride(int number, const QString& device);
    virtual ~PortOverride();
    PortOverride(const PortOverride&) = delete;
    PortOverride& operator=(const PortOverride&) = delete;

private:
    QByteArray m_name;
    QByteArray m_previous;
    bool m_hadPrevious;
};

// An instrument's device as the port COMn of a state in run mode, set up as a user does it: TARVELO_COMn
// names the device for the lifetime of the object, ProgMode is on and RsPort is COMn. The line
// settings stay the test's own.
class InstrumentPort : public PortOverride {
public:
    InstrumentPort(ApplicationState& state, const QString& device, int number = 1);
};

// The simulated instrument, started with options, as the port COMn of a state in run mode. When it
// does not come up, ready() and failure() say so, and the state and the port are left as they were.
class SimulatorOnPort : public sim::SimulatorProcess {
public:
    explicit SimulatorOnPort(ApplicationState& state, const QStringList& options = {}, int number = 1,
                             const QString& linkPath = {});

private:
    std::optional<InstrumentPort> m_port;
};

}  // namespace tarvelo::test

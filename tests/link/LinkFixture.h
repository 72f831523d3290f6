#pragma once

#include "link/InstrumentLink.h"
#include "platform/SerialPort.h"
#include "support/InstrumentPort.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

namespace tarvelo::test {

// A run-mode application state whose COM1 is the simulated instrument, a port and a link over it.
class LinkFixture : public ::testing::Test {
protected:
    // Starts the simulator with options and points RsPort (COM1 unless another port) at it.
    void startInstrument(const QStringList& options = {}, int portNumber = 1);
    // OpenPort, which must succeed.
    void openLink();
    // The lines of RSErr.log after its title line; fails when the title is missing.
    QStringList errorLogEntries() const;
    // Reads until count bytes have arrived (or two seconds passed) and returns them.
    QByteArray readAtLeast(int count);

    TestEnvironment env;
    SerialPort port;
    InstrumentLink link{env.state, env.platform, port};
    std::unique_ptr<SimulatorOnPort> instrument;
    std::unique_ptr<PortOverride> portOverride;
};

}  // namespace tarvelo::test

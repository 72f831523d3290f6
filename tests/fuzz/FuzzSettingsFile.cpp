// The settings reader over any bytes: nothing is ever shown, the serial speed and flow control
// come out pinned, and what was read is saved and read back to the same file.
#include "FuzzSupport.h"

#include "common/NumberText.h"
#include "files/SettingsFile.h"

using namespace tarvelo;
using namespace tarvelo::fuzz;

namespace {

void load(FuzzEnvironment& environment)
{
    ApplicationState& state = environment.state;
    LoadSettings(state, environment.platform);
    Check(environment.messages.count() == 0, "the settings reader showed a message");
    // A key missing from a readable file leaves its variable at its zero value.
    Check(state.RsSpeed.isEmpty() || StrictNumber(state.RsSpeed) == 38400, "RsSpeed not pinned", state.RsSpeed);
    Check(state.RsFlow == 0 || state.RsFlow == 3, "RsFlow not pinned", QString::number(state.RsFlow));
}

QByteArray save(FuzzEnvironment& environment)
{
    Check(SaveSettings(environment.state), "settings just read cannot be saved");
    return ReadFile(SettingsPath(environment.state));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzEnvironment& environment = Environment();
    environment.reset();
    WriteFile(SettingsPath(environment.state), InputBytes(data, size));
    load(environment);
    // Two values a readable file may lack come back otherwise by design: an empty serial speed makes
    // the next start fall back to the defaults, a flow control of 0 is pinned to 3 there.
    if (environment.state.RsSpeed.isEmpty()) return 0;
    if (environment.state.RsFlow == 0) environment.state.RsFlow = 3;

    const QByteArray saved = save(environment);
    environment.reset();
    WriteFile(SettingsPath(environment.state), saved);
    load(environment);
    Check(save(environment) == saved, "saving the settings read back changes the file", QString::fromLocal8Bit(saved));
    return 0;
}

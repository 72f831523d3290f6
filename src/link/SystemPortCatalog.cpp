/*
 * Turns a port number into the name COMn and passes it to the port probe or the device lookup,
 * keeping no state.
 */
#include "link/SystemPortCatalog.h"

#include "link/RS232C.h"
#include "platform/PortNames.h"

namespace tarvelo {
namespace {

QString PortName(int number)
{
    return QStringLiteral("COM%1").arg(number);
}

}  // namespace

bool SystemPortCatalog::probe(int number)
{
    return ProbePort(PortName(number));
}

QString SystemPortCatalog::devicePath(int number)
{
    return ResolvePortDevice(PortName(number));
}

}  // namespace tarvelo

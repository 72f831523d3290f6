#pragma once

#include <QByteArray>
#include <QString>

namespace tarvelo {

struct ApplicationState;

// Why the last exchange with the instrument failed, so the message can say more than "RS232C
// ERROR.": the port and what went wrong on it.
struct LinkFailure {
    enum class Kind {
        None,
        NoAnswer,          // nothing came where the acknowledgement was due (expected)
        UnexpectedAnswer,  // something else came instead (expected, received)
        DamagedLine,       // a count, header or data line that is no such line (received)
        LineStopped,       // the line fell silent in the middle of a line (received so far)
        PortLost,          // the device went away
        CannotOpen,        // the port could not be opened again (detail: the system's words)
        PortNotOpen,       // the exchange found no open port
        RefusedCommand,    // the command held control characters and was not sent
    };
    Kind kind = Kind::None;
    QByteArray expected;
    QByteArray received;
    QString detail;
};

// "RS232C ERROR." and, on a second line, the port and the cause.
QString LinkErrorMessage(const ApplicationState& state, const LinkFailure& failure);

}  // namespace tarvelo

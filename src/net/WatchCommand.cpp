/*
 * Turns the watcher's arguments into a WatchCommand: watch with these options, print this text, or
 * fail with this text and exit code. ParseWatchCommand runs its checks in a fixed order and
 * returns at the first that decides the outcome, so the options are filled in only once the
 * command line as a whole is sound. The broker's address goes through ParseBrokerAddress, which
 * splits the text without looking up the host. Nothing is written to the terminal here; the text
 * goes back to the caller.
 */
#include "net/WatchCommand.h"

#include "common/Version.h"
#include "net/PasswordFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace tarvelo {
namespace {

constexpr int kUsageExit = 2;

std::optional<quint16> PortNumber(const QString& text)
{
    bool ok = false;
    const uint port = text.toUInt(&ok);
    // The range is checked on the wide type before the cast: 65537 would otherwise wrap to port 1.
    // Port 0 is refused too.
    if (!ok || port < 1 || port > 65535) return std::nullopt;
    return static_cast<quint16>(port);
}

// With a usage text, the message is followed by a blank line and the help. Without one, as for a
// password file that cannot be used, the message stands alone, since the options themselves were
// right.
WatchCommand Failed(const QString& text, const QString& usage = {})
{
    const QString message = QStringLiteral("tarvelo-watch: %1\n").arg(text);
    return {
        WatchCommand::Action::Fail, {}, usage.isEmpty() ? message : message + QLatin1Char('\n') + usage, kUsageExit};
}

QString VersionLine()
{
    const VersionNumbers v = ApplicationVersion();
    return QStringLiteral("tarvelo-watch %1.%2.%3\n").arg(v.major).arg(v.minor).arg(v.revision);
}

}  // namespace

std::optional<HostAndPort> ParseBrokerAddress(const QString& address)
{
    if (address.startsWith(QLatin1Char('['))) {
        const qsizetype close = address.indexOf(QLatin1Char(']'));
        // indexOf gives -1 without a closing bracket and 1 for "[]", so both a missing bracket and
        // an empty host end here.
        if (close < 2) return std::nullopt;
        // Only the host is set, so the port keeps its default of 1883 unless one follows the
        // bracket. For "[::1]:8883", close is 4, the host is the 3 characters "::1" and the rest
        // is ":8883".
        HostAndPort result{address.mid(1, close - 1)};
        const QString rest = address.mid(close + 1);
        if (rest.isEmpty()) return result;
        if (!rest.startsWith(QLatin1Char(':'))) return std::nullopt;
        const std::optional<quint16> port = PortNumber(rest.mid(1));
        if (!port) return std::nullopt;
        result.port = *port;
        return result;
    }
    // Two colons or more without brackets: an IPv6 address, which has no room for a port.
    if (address.count(QLatin1Char(':')) > 1) return HostAndPort{address};
    // At most one colon is left at this point, so what follows it can only be a port. "host:"
    // fails because its port is empty, ":1883" because its host is.
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    if (colon < 0) return address.isEmpty() ? std::nullopt : std::optional(HostAndPort{address});
    const std::optional<quint16> port = PortNumber(address.mid(colon + 1));
    if (colon == 0 || !port) return std::nullopt;
    return HostAndPort{address.left(colon), *port};
}

WatchCommand ParseWatchCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shows the latest values and alarms of every Tarvelo station that publishes to an MQTT broker,\n"
                       "one line per station, refreshed as they come. Ctrl+C ends it."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Shows the version."));
    const QCommandLineOption broker(QStringLiteral("broker"),
                                    QStringLiteral("The broker: HOST, HOST:PORT or [IPv6]:PORT (port 1883)."),
                                    QStringLiteral("HOST[:PORT]"));
    const QCommandLineOption prefix(QStringLiteral("prefix"), QStringLiteral("Topic prefix. Default tarvelo."),
                                    QStringLiteral("PREFIX"), QStringLiteral("tarvelo"));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("One JSON object a line for every change of a station, for scripts."));
    const QCommandLineOption tls(QStringLiteral("tls"),
                                 QStringLiteral("TLS to the broker, its certificate checked against --cafile or the "
                                                "system's certificates."));
    const QCommandLineOption caFile(QStringLiteral("cafile"),
                                    QStringLiteral("The certificate of the authority that signed the broker's (implies "
                                                   "--tls)."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption userName(QStringLiteral("username"), QStringLiteral("The user name for the broker."),
                                      QStringLiteral("NAME"));
    const QCommandLineOption passwordFile(QStringLiteral("password-file"),
                                          QStringLiteral("A file that holds the password alone and that only its owner "
                                                         "may read (chmod 600)."),
                                          QStringLiteral("FILE"));
    parser.addOptions({help, version, broker, prefix, json, tls, caFile, userName, passwordFile});
    // Taken after addOptions, so that the help lists every option.
    const QString usage = parser.helpText();
    // Our own parse of the whole list: QCommandLineParser::process would end the program itself,
    // with its own exit code.
    if (!parser.parse(QStringList{QStringLiteral("tarvelo-watch")} + arguments))
        return Failed(parser.errorText(), usage);
    // Help and version come before the check for --broker, so they work without one. An unknown
    // option beside them still fails, as the parse comes first.
    if (parser.isSet(help)) return {WatchCommand::Action::Print, {}, usage, 0};
    if (parser.isSet(version)) return {WatchCommand::Action::Print, {}, VersionLine(), 0};
    if (!parser.positionalArguments().isEmpty())
        return Failed(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()), usage);
    if (!parser.isSet(broker)) return Failed(QStringLiteral("--broker HOST[:PORT] is needed"), usage);
    const std::optional<HostAndPort> address = ParseBrokerAddress(parser.value(broker));
    if (!address)
        return Failed(QStringLiteral("the broker must be HOST, HOST:PORT or [IPv6]:PORT, the port from 1 to 65535"),
                      usage);
    if (parser.isSet(passwordFile) && !parser.isSet(userName))
        return Failed(QStringLiteral("--password-file needs --username"), usage);

    WatchCommand command{WatchCommand::Action::Watch, {}, {}, 0};
    WatchOptions& options = command.options;
    // The heading shows the address as typed, while the connection uses the host and port split
    // from it.
    options.address = parser.value(broker);
    options.prefix = parser.value(prefix);
    options.json = parser.isSet(json);
    BrokerAddress& to = options.mqtt.broker;
    to.host = address->host;
    to.port = address->port;
    // A CA file alone turns TLS on, so giving one cannot end in a plain connection.
    to.tls = parser.isSet(tls) || parser.isSet(caFile);
    to.caFile = parser.value(caFile);
    to.userName = parser.value(userName);
    // The file is read last, after every check of the arguments, so a mistyped command line fails
    // without touching it.
    if (parser.isSet(passwordFile)) {
        const QString path = parser.value(passwordFile);
        const PasswordRead read = ReadPasswordFile(path);
        switch (read.status) {
            case PasswordRead::Status::Ok:
                to.password = read.password;
                break;
            case PasswordRead::Status::TooOpen:
                // arg() replaces both places of %1, so the path also appears in the chmod command
                // the user can copy.
                return Failed(
                    QStringLiteral("%1 may be read by others; make it the owner's alone (chmod 600 %1)").arg(path));
            case PasswordRead::Status::Missing:
            case PasswordRead::Status::Unreadable:
                return Failed(QStringLiteral("the password file %1 cannot be read").arg(path));
        }
    }
    // A broker drops the older of two connections that share a client id. The process id keeps two
    // watchers on one machine apart, so they do not keep throwing each other off.
    options.mqtt.clientId = QStringLiteral("tarvelo-watch-%1").arg(QCoreApplication::applicationPid());
    options.mqtt.lastRetrySeconds = 5;
    return command;
}

}  // namespace tarvelo

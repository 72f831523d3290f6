// tarvelo-watch: one line per station publishing under a prefix, refreshed as its messages come.

#include "net/MqttClient.h"
#include "net/StationBoard.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QSet>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <optional>
#include <cstdio>

#include <unistd.h>

namespace {

// The screen is redrawn at most this often, however fast the messages come.
constexpr int kRedrawMs = 100;

// Ctrl+C reaches the event loop through a pipe, the one thing a signal handler may safely do.
int g_quitPipe[2] = {-1, -1};

// The byte's value does not matter: the notifier in main reacts to the pipe becoming readable, and
// that ends the event loop.
void OnSignal(int)
{
    const char byte = 0;
    [[maybe_unused]] const auto written = ::write(g_quitPipe[1], &byte, 1);
}

}  // namespace

// Messages go from the client's handlers to the board, and from the board to stdout when the
// redraw timer fires. The handlers pass their work through invokeMethod with app as context, so
// board, changed, redraw and told are touched only in app's thread and need no lock.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvelo-watch"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shows the latest values and alarms of every Tarvelo station that publishes to an MQTT broker,\n"
                       "one line per station, refreshed as they come. Ctrl+C ends it."));
    parser.addHelpOption();
    const QCommandLineOption broker(QStringLiteral("broker"), QStringLiteral("The broker, HOST or HOST:PORT (1883)."),
                                    QStringLiteral("HOST[:PORT]"));
    const QCommandLineOption prefix(QStringLiteral("prefix"), QStringLiteral("Topic prefix. Default tarvelo."),
                                    QStringLiteral("PREFIX"), QStringLiteral("tarvelo"));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("One JSON object a line for every change of a station, for scripts."));
    parser.addOptions({broker, prefix, json});
    parser.process(app);
    QTextStream err(stderr);
    if (!parser.isSet(broker)) {
        err << "tarvelo-watch: --broker HOST[:PORT] is needed\n";
        return 2;
    }
    tarvelo::MqttOptions options;
    const QString address = parser.value(broker);
    // "box:8883" splits into host box and port 8883; without a colon the whole text is the host
    // and the port keeps its preset.
    const qsizetype colon = address.lastIndexOf(QLatin1Char(':'));
    options.broker.host = colon > 0 ? address.left(colon) : address;
    if (colon > 0) {
        bool ok = false;
        const uint port = address.mid(colon + 1).toUInt(&ok);
        // Checked before the cast to quint16, which would turn 70000 into 4464.
        if (!ok || port < 1 || port > 65535) {
            err << "tarvelo-watch: the port must be a number from 1 to 65535\n";
            return 2;
        }
        options.broker.port = static_cast<quint16>(port);
    }
    // An MQTT broker drops the older of two clients with the same id, so the process id keeps two
    // watchers on one computer apart.
    options.clientId = QStringLiteral("tarvelo-watch-%1").arg(QCoreApplication::applicationPid());
    options.lastRetrySeconds = 5;

    const QString topicPrefix = parser.value(prefix);
    const bool jsonLines = parser.isSet(json);
    tarvelo::StationBoard board(topicPrefix);
    QSet<QString> changed;
    QTextStream out(stdout);
    QTimer redraw;
    redraw.setSingleShot(true);
    redraw.setInterval(kRedrawMs);
    QObject::connect(&redraw, &QTimer::timeout, [&] {
        // A changed station gives one line with its state as of now, however many messages came
        // for it since the last redraw.
        if (jsonLines) {
            for (const QString& station : changed)
                out << QJsonDocument(board.entry(station)).toJson(QJsonDocument::Compact) << '\n';
        } else {
            // Home and clear, then the table: the terminal shows the stations as they are now.
            out << "\x1b[H\x1b[2J"
                << "Tarvelo stations on " << address << " under " << topicPrefix << "/\n\n";
            for (const QString& line : board.lines()) out << line << '\n';
        }
        out.flush();
        changed.clear();
    });
    tarvelo::MqttHandlers handlers;
    std::unique_ptr<tarvelo::MqttClient> client;
    // Matches topics exactly two levels below the prefix: tarvelo/a/b, but not tarvelo/a or
    // tarvelo/a/b/c.
    handlers.connected = [&] { client->subscribe((topicPrefix + QStringLiteral("/+/+")).toUtf8(), 1); };
    handlers.received = [&](const QByteArray& topic, const QByteArray& payload) {
        // topic and payload are captured by value because the call may be queued and run after
        // this handler has returned.
        QMetaObject::invokeMethod(&app, [&, topic, payload] {
            const QString station = board.take(topic, payload);
            if (station.isEmpty()) return;
            changed.insert(station);
            // A running timer is not restarted, or a steady stream would put the redraw off for
            // good: messages at 0, 30 and 90 ms share the redraw at 100 ms.
            if (!redraw.isActive()) redraw.start();
        });
    };
    // Told once for each change of the link, not at every retry.
    std::optional<tarvelo::LinkProblem> told;
    handlers.linkChanged = [&](tarvelo::LinkState state, tarvelo::LinkProblem problem) {
        QMetaObject::invokeMethod(&app, [&, state, problem] {
            if (state == tarvelo::LinkState::Connected) {
                told.reset();
                return;
            }
            // An empty told equals no problem, so the first failure after the start or after a
            // connection is printed. The same problem again is not, a different one is.
            if (told == problem) return;
            told = problem;
            err << (problem == tarvelo::LinkProblem::HostNotFound
                        ? "tarvelo-watch: broker host not found, retrying\n"
                        : "tarvelo-watch: no connection to the broker, retrying\n");
            err.flush();
        });
    };
    client = std::make_unique<tarvelo::MqttClient>(options, handlers);
    client->start();
    // Made before the signal handlers are installed, because OnSignal writes to it.
    if (::pipe(g_quitPipe) != 0) return 1;
    QSocketNotifier quit(g_quitPipe[0], QSocketNotifier::Read);
    QObject::connect(&quit, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    const int code = QCoreApplication::exec();
    // Ended here by hand: told is declared after client and would be destroyed before it, while
    // the client's handlers still refer to it.
    client.reset();
    return code;
}

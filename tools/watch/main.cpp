// tarvelo-watch: one line per station publishing under a prefix, refreshed as its messages come.

#include "net/MqttClient.h"
#include "net/StationBoard.h"
#include "net/TerminalText.h"
#include "net/WatchCommand.h"
#include "net/WatchScreen.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The screen is redrawn at most this often, however fast the messages come.
constexpr int kRedrawMs = 100;
// Without a size from the terminal, the size of the classic one.
constexpr int kDefaultRows = 24;
constexpr int kDefaultColumns = 80;

// Ctrl+C, the end of the process and a new terminal size reach the event loop through a pipe, the
// one thing a signal handler may safely do.
int g_signalPipe[2] = {-1, -1};
constexpr char kQuit = 'q';
constexpr char kResized = 'r';

void OnSignal(int signal)
{
    const char byte = signal == SIGWINCH ? kResized : kQuit;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

void Write(std::FILE* stream, const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

std::pair<int, int> TerminalSize()
{
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
        return {kDefaultRows, kDefaultColumns};
    return {size.ws_row, size.ws_col};
}

QString ProblemText(tarvelo::LinkProblem problem)
{
    switch (problem) {
        case tarvelo::LinkProblem::HostNotFound:
            return QStringLiteral("broker host not found, retrying");
        case tarvelo::LinkProblem::LoginRefused:
            return QStringLiteral("the broker refused the user name or password, retrying");
        case tarvelo::LinkProblem::CertificateRejected:
            return QStringLiteral("the broker's certificate was not accepted, retrying");
        case tarvelo::LinkProblem::SetupFailed:
            return QStringLiteral("the client library refused these options");
        case tarvelo::LinkProblem::LibraryMissing:
            return QStringLiteral("the MQTT library libmosquitto is not installed");
        case tarvelo::LinkProblem::Refused:
        case tarvelo::LinkProblem::None:
            break;
    }
    return QStringLiteral("no connection to the broker, retrying");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvelo-watch"));
    const tarvelo::WatchCommand command = tarvelo::ParseWatchCommand(QCoreApplication::arguments().mid(1));
    if (command.action != tarvelo::WatchCommand::Action::Watch) {
        Write(command.action == tarvelo::WatchCommand::Action::Print ? stdout : stderr, command.text.toUtf8());
        return command.exitCode;
    }
    const tarvelo::WatchOptions& options = command.options;
    const bool terminal = ::isatty(STDOUT_FILENO) == 1 && !options.json;
    const QString heading = QStringLiteral("Tarvelo stations on %1 under %2/").arg(options.address, options.prefix);

    tarvelo::StationBoard board(options.prefix);
    tarvelo::WatchScreen screen;
    QSet<QString> changed;
    QString notice;
    QTimer redraw;
    redraw.setSingleShot(true);
    redraw.setInterval(kRedrawMs);
    // The client's thread leaves each message here and wakes the event loop only for the first of a
    // batch; the redraw takes them all at once, so a thousand stations cost ten wake-ups a second.
    struct Inbound {
        QByteArray topic;
        QByteArray payload;
        qsizetype bytes;
    };
    std::mutex inboxMutex;
    std::vector<Inbound> inbox;
    const auto deliver = [&](Inbound message) {
        bool first = false;
        {
            std::lock_guard lock(inboxMutex);
            first = inbox.empty();
            inbox.push_back(std::move(message));
        }
        if (first)
            QMetaObject::invokeMethod(&app, [&] {
                if (!redraw.isActive()) redraw.start();
            });
    };
    std::function<void(const tarvelo::StationBoard::Taken&)> taken;
    QObject::connect(&redraw, &QTimer::timeout, [&] {
        std::vector<Inbound> messages;
        {
            std::lock_guard lock(inboxMutex);
            messages.swap(inbox);
        }
        for (const Inbound& message : messages) taken(board.take(message.topic, message.payload, message.bytes));
        if (terminal) {
            const auto [rows, columns] = TerminalSize();
            const QString counted = heading + QStringLiteral(" (%1 stations)").arg(board.size());
            Write(stdout, screen.frame(tarvelo::WatchLines(counted, notice, board, rows), rows, columns));
        } else {
            QList<QString> names = changed.values();
            std::sort(names.begin(), names.end());
            QByteArray out;
            for (const QString& name : names)
                out += (options.json ? tarvelo::JsonTerminalSafe(QString::fromUtf8(
                                           QJsonDocument(board.entry(name)).toJson(QJsonDocument::Compact)))
                                     : board.line(name))
                           .toUtf8() +
                       '\n';
            Write(stdout, out);
        }
        changed.clear();
    });
    const auto tell = [&](const QString& text) {
        if (!terminal) {
            Write(stderr, QStringLiteral("tarvelo-watch: %1\n").arg(text).toUtf8());
            return;
        }
        notice = text;
        if (!redraw.isActive()) redraw.start();
    };
    // Each kind of dropped message is told once: a publisher that floods must not flood the user.
    bool toldTooLarge = false;
    bool toldTooMany = false;
    taken = [&](const tarvelo::StationBoard::Taken& result) {
        switch (result.outcome) {
            case tarvelo::StationBoard::Outcome::Changed:
                changed.insert(result.station);
                return;
            case tarvelo::StationBoard::Outcome::TooLarge:
                if (!std::exchange(toldTooLarge, true))
                    tell(QStringLiteral("messages above %1 KB or of a station name above %2 bytes are left out")
                             .arg(tarvelo::StationBoard::kMaxPayloadBytes / 1024)
                             .arg(tarvelo::StationBoard::kMaxStationNameBytes));
                return;
            case tarvelo::StationBoard::Outcome::TooManyStations:
                if (!std::exchange(toldTooMany, true))
                    tell(QStringLiteral("more than %1 stations publish; the others are left out")
                             .arg(tarvelo::StationBoard::kMaxStations));
                return;
            case tarvelo::StationBoard::Outcome::Unchanged:
                return;
        }
    };

    tarvelo::MqttOptions mqtt = options.mqtt;
    mqtt.maxPayloadBytes = tarvelo::StationBoard::kMaxPayloadBytes;
    tarvelo::MqttHandlers handlers;
    std::unique_ptr<tarvelo::MqttClient> client;
    const QByteArray pattern = (options.prefix + QStringLiteral("/+/+")).toUtf8();
    handlers.connected = [&] {
        if (!client->subscribe(pattern, 1))
            QMetaObject::invokeMethod(&app, [&] { tell(QStringLiteral("the broker did not take the subscription")); });
    };
    handlers.received = [&](const QByteArray& topic, const QByteArray& payload) {
        deliver({topic, payload, payload.size()});
    };
    handlers.oversized = [&](const QByteArray& topic, qsizetype bytes) { deliver({topic, {}, bytes}); };
    // Told once for each change of the link, not at every retry.
    std::optional<tarvelo::LinkProblem> told;
    handlers.linkChanged = [&](tarvelo::LinkState state, tarvelo::LinkProblem problem) {
        QMetaObject::invokeMethod(&app, [&, state, problem] {
            if (state == tarvelo::LinkState::Connected) {
                if (told) tell(QStringLiteral("connected"));
                told.reset();
                return;
            }
            if (told == problem) return;
            told = problem;
            tell(ProblemText(problem));
        });
    };
    client = std::make_unique<tarvelo::MqttClient>(mqtt, handlers);
    client->start();
    if (::pipe(g_signalPipe) != 0) return 1;
    QSocketNotifier signalled(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalled, &QSocketNotifier::activated, &app, [&] {
        char byte = 0;
        if (::read(g_signalPipe[0], &byte, 1) != 1 || byte == kQuit) {
            QCoreApplication::quit();
            return;
        }
        if (terminal && !redraw.isActive()) redraw.start();
    });
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    if (terminal) std::signal(SIGWINCH, OnSignal);
    if (terminal) redraw.start();
    const int code = QCoreApplication::exec();
    client.reset();
    return code;
}

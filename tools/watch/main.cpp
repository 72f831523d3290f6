// tarvelo-watch: one line per station publishing under a prefix, refreshed as its messages come.

#include "net/MqttSubscriber.h"
#include "net/StationBoard.h"
#include "net/TerminalText.h"
#include "net/WatchCommand.h"
#include "net/WatchScreen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>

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
// The bytes sent through the pipe, one for each signal: kQuit ends the event loop, kResized only
// asks for a new frame.
constexpr char kQuit = 'q';
constexpr char kResized = 'r';

// Every signal it is installed for other than SIGWINCH means quit. The result of write() is taken
// only to quiet the compiler, as a handler could do nothing about a failure.
void OnSignal(int signal)
{
    const char byte = signal == SIGWINCH ? kResized : kQuit;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

// Writes by length, so the bytes need no terminating zero. The flush puts each frame out whole and
// lets a program reading from a pipe see each batch of lines at once.
void Write(std::FILE* stream, const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// Rows first, then columns. It is asked anew for every frame, so a resize needs no stored size,
// only a redraw. Some terminals answer with a size of 0, which counts as no answer.
std::pair<int, int> TerminalSize()
{
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
        return {kDefaultRows, kDefaultColumns};
    return {size.ws_row, size.ws_col};
}

QString ProblemText(tarvelo::LinkProblem problem)
{
    // There is no default case, so the compiler can warn when a new LinkProblem has no text. The
    // cases that break out share the general text below.
    switch (problem) {
        case tarvelo::LinkProblem::HostNotFound:
            return QStringLiteral("broker host not found, retrying");
        case tarvelo::LinkProblem::LoginRefused:
            return QStringLiteral("the broker refused the user name or password, retrying");
        case tarvelo::LinkProblem::CertificateRejected:
            return QStringLiteral("the broker's certificate was not accepted, retrying");
        case tarvelo::LinkProblem::SetupFailed:
            return QStringLiteral("the client library refused these options");
        case tarvelo::LinkProblem::LibraryMissing:  // the watcher's own subscriber needs no libmosquitto
        case tarvelo::LinkProblem::Refused:
        case tarvelo::LinkProblem::None:
            break;
    }
    return QStringLiteral("no connection to the broker, retrying");
}

}  // namespace

// Wires the subscriber to the board and the board to the output. A message goes through taken(),
// which notes the changed station and asks for a redraw; the redraw timer then writes one frame or
// one batch of lines. Everything runs in the one event loop, and the lambdas refer to locals of
// this function, which live until exec() returns.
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
    // With --json even a terminal gets plain lines, since frames would mix screen control into the
    // data.
    const bool terminal = ::isatty(STDOUT_FILENO) == 1 && !options.json;
    const QString heading = QStringLiteral("Tarvelo stations on %1 under %2/").arg(options.address, options.prefix);

    tarvelo::StationBoard board(options.prefix);
    tarvelo::WatchScreen screen;
    QSet<QString> changed;
    QString notice;
    // The subscriber reads the broker's stream in batches of kRedrawMs; what a batch changed, a notice
    // or a new terminal size is drawn at once when the last frame is that old, else when it will be.
    QTimer redraw;
    redraw.setSingleShot(true);
    QElapsedTimer sinceDrawn;
    // A pending redraw already covers the new change, so a flood of messages cannot keep pushing
    // it back. If the last frame was 30 ms ago the timer waits 70 ms; after 250 ms, or before the
    // first frame, it waits 0.
    const auto redrawSoon = [&] {
        if (redraw.isActive()) return;
        redraw.start(sinceDrawn.isValid() ? int(std::max<qint64>(0, kRedrawMs - sinceDrawn.elapsed())) : 0);
    };
    QObject::connect(&redraw, &QTimer::timeout, [&] {
        sinceDrawn.start();
        if (terminal) {
            const auto [rows, columns] = TerminalSize();
            const QString counted = heading + QStringLiteral(" (%1 stations)").arg(board.size());
            Write(stdout, screen.frame(tarvelo::WatchLines(counted, notice, board, rows), rows, columns));
        } else {
            // A set has no order, so the names are sorted to give steady output. A station that
            // changed five times since the last batch gets one line, with its latest state.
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
        // Cleared for the terminal too, where the names are not used, or the set would keep what
        // was already drawn.
        changed.clear();
    });
    // On a terminal the text becomes part of the next frame and replaces the notice before it.
    // Otherwise it goes to stderr, so that stdout holds station lines only.
    const auto tell = [&](const QString& text) {
        if (!terminal) {
            Write(stderr, QStringLiteral("tarvelo-watch: %1\n").arg(text).toUtf8());
            return;
        }
        notice = text;
        redrawSoon();
    };
    // Each kind of dropped message is told once: a publisher that floods must not flood the user.
    bool toldTooLarge = false;
    bool toldTooMany = false;
    const auto taken = [&](const tarvelo::StationBoard::Taken& result) {
        switch (result.outcome) {
            case tarvelo::StationBoard::Outcome::Changed:
                changed.insert(result.station);
                redrawSoon();
                return;
            case tarvelo::StationBoard::Outcome::TooLarge:
                // exchange() returns the old value while setting the flag, so only the first such
                // message passes.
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
    // The subscriber gets the same limit as the board, so the two agree on what is too large.
    mqtt.maxPayloadBytes = tarvelo::StationBoard::kMaxPayloadBytes;
    tarvelo::SubscriberHandlers handlers;
    handlers.received = [&](const QByteArray& topic, const QByteArray& payload, qsizetype bytes) {
        taken(board.take(topic, payload, bytes));
    };
    handlers.subscriptionRefused = [&] { tell(QStringLiteral("the broker did not take the subscription")); };
    // Told once for each change of the link, not at every retry.
    std::optional<QString> toldLink;
    const auto tellLink = [&](const QString& text) {
        // A broker that stays unreachable gives the same text at every retry, and only the first
        // is told. A different problem is told again.
        if (toldLink == text) return;
        toldLink = text;
        tell(text);
    };
    handlers.protocolBroken = [&](const QString& what) {
        tellLink(QStringLiteral("the broker sent what MQTT does not allow (%1), retrying").arg(what));
    };
    handlers.linkChanged = [&](tarvelo::LinkState state, tarvelo::LinkProblem problem) {
        if (state == tarvelo::LinkState::Connected) {
            // "connected" is said only after a problem was told, so a first connection without
            // trouble stays quiet. The reset lets the same problem be told again if it comes back.
            if (toldLink) tell(QStringLiteral("connected"));
            toldLink.reset();
            return;
        }
        tellLink(ProblemText(problem));
    };
    // Each "+" matches exactly one topic level, so PREFIX/a/b arrives but PREFIX/a and
    // PREFIX/a/b/c do not. The subscriber is declared after everything its handlers refer to, so
    // it is destroyed before them.
    tarvelo::MqttSubscriber subscriber(mqtt, (options.prefix + QStringLiteral("/+/+")).toUtf8(), handlers, kRedrawMs);
    subscriber.start();
    // The pipe must exist before the handlers are installed below, as OnSignal writes to it
    // without checking.
    if (::pipe(g_signalPipe) != 0) return 1;
    QSocketNotifier signalled(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalled, &QSocketNotifier::activated, &app, [&] {
        char byte = 0;
        // One byte is read for each activation; if more are waiting, the notifier fires again. A
        // failed read counts as quit, so a broken pipe cannot leave a program that ignores Ctrl+C.
        if (::read(g_signalPipe[0], &byte, 1) != 1 || byte == kQuit) {
            QCoreApplication::quit();
            return;
        }
        if (terminal) redrawSoon();
    });
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    if (terminal) std::signal(SIGWINCH, OnSignal);
    // Draws the heading at once, before any station has sent something. Without a terminal nothing
    // is printed until a station changes.
    if (terminal) redrawSoon();
    return QCoreApplication::exec();
}

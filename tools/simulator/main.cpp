// tarvelo-sim: a Digital Tarvelo Model VT62 on a pseudo-terminal, for trying the application and
// for its tests without an instrument.

#include "ConcentrationProfile.h"
#include "PtyLine.h"
#include "SimulatedInstrument.h"
#include "StoredRecords.h"
#include "Transcript.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace tarvelo::sim;

namespace {

// The link is removed on the way out; a signal handler may only use the plain path.
char g_linkPath[4096] = {};

// SIGTERM, SIGINT and SIGHUP end the process here without running destructors, because unlink and
// _exit are among the few calls a handler may make. An empty g_linkPath means no link was
// recorded, so there is nothing to remove. The exit code is 0 because being killed is the normal
// end of a run.
void RemoveLinkAndExit(int)
{
    if (g_linkPath[0]) ::unlink(g_linkPath);
    ::_exit(0);
}

const char kDescription[] =
    "Plays a Digital Tarvelo Model VT62 on a pseudo-terminal and prints the device path (the --link\n"
    "path when given) on stdout. Point the application at it with TARVELO_COMn=PATH. Runs until killed.\n"
    "\n"
    "Concentration profiles (--profile), mg/m3 per record:\n"
    "  wave              a slow swing around 0.05 with noise and rare peaks (default)\n"
    "  constant:V        always V\n"
    "  random:MIN:MAX    uniform between MIN and MAX\n"
    "  ramp:FROM:TO:N    FROM to TO in N records, then again\n"
    "  script:FILE       the numbers in FILE, one a line, over and over\n"
    "\n"
    "Records file (--records), one stored record a line:\n"
    "  [ID] yyyy/mm/dd hh:mm:ss COUNT [INTERVAL_SECONDS [KFACTOR]]\n"
    "  ID: four characters, default 0001, 0002, ... in file order; KFACTOR as the header shows it (1.2).\n"
    "  Lines starting with '|' after a record are its data lines, sent as they stand with CR LF,\n"
    "  instead of generated ones (the header still shows COUNT). '#' lines are comments.\n"
    "  Without the option: 0001 2025/05/17 13:45:00 120 samples of 10 s, 0002 2025/05/18 09:30:00\n"
    "  60 of 60 s, 0003 2025/05/20 23:59:30 45 of 2 s (across midnight, K-factor 1.5).\n"
    "\n"
    "The transcript (--transcript) has one line per frame: ISO time, RX (frame received, without\n"
    "its CR LF), TX (output, once it is on the line; one line per piece) or EV (event), and the text\n"
    "with control characters as <CR>, <LF>.";

// Returns false every time, so a check can report and fail in one expression, as in "return
// Fail(...)" or "ok || Fail(...)". Messages go to stderr because stdout carries the device path,
// which SimulatorProcess compares with the path it expects.
bool Fail(const QString& message)
{
    std::fprintf(stderr, "tarvelo-sim: %s\n", message.toLocal8Bit().constData());
    return false;
}

// An option that was not given succeeds and leaves *value alone, so the default in Faults stands.
// Zero is accepted in spite of the name, as it is the value that switches these faults off; "-3",
// "2.5" and "abc" are refused. A text that is no number still overwrites *value with 0, so the
// result must be checked before the value is used.
bool PositiveInt(const QCommandLineParser& parser, const QString& name, int* value)
{
    if (!parser.isSet(name)) return true;
    bool ok = false;
    *value = parser.value(name).toInt(&ok);
    return (ok && *value >= 0) || Fail(QStringLiteral("--%1 needs a whole number").arg(name));
}

// Fills setup from the options and stops at the first mistake, which has then already been
// reported through Fail. After false the setup may be half filled and must not be used. Options
// that are absent keep the defaults of InstrumentSetup. It runs before the pseudo-terminal is
// opened, so a mistake leaves no device or link behind.
bool ReadSetup(const QCommandLineParser& parser, InstrumentSetup* setup)
{
    if (parser.isSet(QStringLiteral("time-scale"))) {
        bool ok = false;
        setup->timeScale = parser.value(QStringLiteral("time-scale")).toDouble(&ok);
        if (!ok || setup->timeScale <= 0) return Fail(QStringLiteral("--time-scale needs a number above 0"));
    }
    if (parser.isSet(QStringLiteral("seed"))) setup->seed = parser.value(QStringLiteral("seed")).toUInt();
    if (parser.isSet(QStringLiteral("kfactor"))) setup->kFactorText = parser.value(QStringLiteral("kfactor"));
    if (parser.isSet(QStringLiteral("clock"))) {
        // In Qt's format MM is the month and mm the minute, and a text that does not fit the whole
        // pattern gives an invalid QDateTime. Without the option setup->clock stays null, so a
        // null clock is how the setup says that no time was asked for.
        setup->clock =
            QDateTime::fromString(parser.value(QStringLiteral("clock")), QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        if (!setup->clock.isValid()) return Fail(QStringLiteral("--clock needs \"yyyy/mm/dd hh:mm:ss\""));
    }
    QString error;
    if (parser.isSet(QStringLiteral("profile"))) setup->profile = parser.value(QStringLiteral("profile"));
    // Parsed only to refuse a bad profile before any device exists. The parsed profile is dropped
    // and the setup carries the text, so whoever draws values from it has to parse it again,
    // starting at its first value.
    if (!ConcentrationProfile::parse(setup->profile, setup->seed, &error)) return Fail(error);
    if (parser.isSet(QStringLiteral("records"))) {
        std::optional<StoredRecords> records = StoredRecords::load(parser.value(QStringLiteral("records")), &error);
        if (!records) return Fail(error);
        setup->records = *records;
    } else {
        setup->records = StoredRecords::defaults();
    }

    Faults& faults = setup->faults;
    faults.silent = parser.isSet(QStringLiteral("silent"));
    // Upper case makes "ad" and "AD" name the same command letters, here and for the wrong
    // acknowledgements. For an option that was not given, value() returns an empty string, which
    // leaves the fault without letters.
    faults.ignored = parser.value(QStringLiteral("ignore")).toUpper();
    faults.wrongAck = parser.value(QStringLiteral("wrong-ack")).toUpper();
    faults.junkBeforeAn = parser.isSet(QStringLiteral("junk-before-an"));
    faults.noKFactorField = parser.isSet(QStringLiteral("no-kfactor-field"));
    if (parser.isSet(QStringLiteral("split"))) {
        const QStringList parts = parser.value(QStringLiteral("split")).split(QLatin1Char(':'));
        bool bytesOk = false;
        bool pauseOk = false;
        // "8:50" gives pieces of 8 bytes with 50 ms between them. With "8" or "8:50:1" the count
        // of parts is not 2, both flags stay false and the check below refuses the text. A pause
        // of 0 is allowed, but a piece must hold at least 1 byte.
        if (parts.size() == 2) {
            faults.splitBytes = parts[0].toInt(&bytesOk);
            faults.splitPauseMs = parts[1].toInt(&pauseOk);
        }
        if (!bytesOk || !pauseOk || faults.splitBytes < 1 || faults.splitPauseMs < 0)
            return Fail(QStringLiteral("--split needs BYTES:MS"));
    }
    // The chain stops at the first bad option, so one message is printed even when several are
    // wrong.
    return PositiveInt(parser, QStringLiteral("noise"), &faults.noiseBytes) &&
           PositiveInt(parser, QStringLiteral("delay"), &faults.delayMs) &&
           PositiveInt(parser, QStringLiteral("unplug-after"), &faults.unplugAfterLines) &&
           PositiveInt(parser, QStringLiteral("long-line"), &faults.longLineNumber) &&
           PositiveInt(parser, QStringLiteral("stop-late"), &faults.stopLate);
}

// Points linkPath at target and records the path for removal on exit. Only a symbolic link is ever
// replaced; a file or folder of that name makes it fail, so a mistyped --link cannot delete data.
bool MakeLink(const QString& linkPath, const QString& target)
{
    const QByteArray path = QFile::encodeName(linkPath);
    const QFileInfo existing(linkPath);
    // This has to be asked before exists(), which follows the link and says false for one whose
    // device is gone. Such a leftover would then be kept and symlink() would fail because the name
    // is taken.
    if (existing.isSymLink())
        ::unlink(path.constData());
    else if (existing.exists())
        return Fail(QStringLiteral("%1 exists and is not a link").arg(linkPath));
    if (::symlink(QFile::encodeName(target).constData(), path.constData()) != 0)
        return Fail(QStringLiteral("cannot link %1: %2").arg(linkPath, QString::fromLocal8Bit(std::strerror(errno))));
    // Recorded only after symlink() succeeded, so the path is never that of a link that could not
    // be made. The comparison is strict to keep room for the terminating zero, which is there
    // because the array starts out zeroed.
    if (static_cast<size_t>(path.size()) < sizeof g_linkPath) std::memcpy(g_linkPath, path.constData(), path.size());
    return true;
}

}  // namespace

// Checks everything the user typed first, then opens the transcript, the line, the link and the
// hold in that order, and prints the path last. Mistakes in the options and a transcript that
// cannot be opened exit with 2; a failed device, link or hold exits with 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvelo-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVELO_VERSION));

    QCommandLineParser parser;
    // Read as Latin-1, so kDescription must stay within that character set.
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {QStringLiteral("link"), QStringLiteral("Make PATH a symbolic link to the device."), QStringLiteral("PATH")},
        {QStringLiteral("transcript"), QStringLiteral("Write every frame with a timestamp to FILE."),
         QStringLiteral("FILE")},
        {QStringLiteral("time-scale"),
         QStringLiteral("Real seconds per instrument second (0.1: a 1 s record every 100 ms). Default 1."),
         QStringLiteral("F")},
        {QStringLiteral("profile"), QStringLiteral("Mass concentration profile (see above). Default wave."),
         QStringLiteral("PROFILE")},
        {QStringLiteral("records"), QStringLiteral("Stored records from FILE (see above)."), QStringLiteral("FILE")},
        {QStringLiteral("kfactor"), QStringLiteral("K-factor x 1000 at start, as \"E\" sets it. Default 1.2."),
         QStringLiteral("K")},
        {QStringLiteral("clock"), QStringLiteral("Instrument clock at start. Default: the computer's."),
         QStringLiteral("yyyy/mm/dd hh:mm:ss")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the random profile and of the junk. Default 1."),
         QStringLiteral("N")},
        {QStringLiteral("hold"),
         QStringLiteral("Hold the device open as another program would, so the port counts as in use.")},
        {QStringLiteral("silent"), QStringLiteral("Fault: answer nothing at all.")},
        {QStringLiteral("ignore"), QStringLiteral("Fault: leave these command letters unanswered."),
         QStringLiteral("LETTERS")},
        {QStringLiteral("noise"), QStringLiteral("Fault: N junk characters before each answer."), QStringLiteral("N")},
        {QStringLiteral("split"),
         QStringLiteral("Fault: send answers and lines in pieces of BYTES with MS pauses between."),
         QStringLiteral("BYTES:MS")},
        {QStringLiteral("delay"), QStringLiteral("Fault: wait MS before each answer."), QStringLiteral("MS")},
        {QStringLiteral("unplug-after"),
         QStringLiteral("Fault: close the line after N data lines (records of \"D\" and of \"J\")."),
         QStringLiteral("N")},
        {QStringLiteral("no-kfactor-field"), QStringLiteral("Fault: data lines without their K-factor field.")},
        {QStringLiteral("long-line"), QStringLiteral("Fault: data line N (counted from 1) is 150 characters long."),
         QStringLiteral("N")},
        {QStringLiteral("wrong-ack"),
         QStringLiteral("Fault: acknowledge these letters with junk instead of CR LF (\"AE#?\")."),
         QStringLiteral("LETTERS")},
        {QStringLiteral("junk-before-an"), QStringLiteral("Fault: send junk before \"AN\".")},
        {QStringLiteral("stop-late"),
         QStringLiteral("Fault: after \"N\", stream N more records before stopping (\"AN\" comes at once)."),
         QStringLiteral("N")},
    });
    // A mistake on the command line exits with 2, as the tarvelo command's do; Qt's own handling
    // would exit with 1, the code of a device that cannot be made.
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "tarvelo-sim: %s\nUsage: tarvelo-sim [options]\nTry 'tarvelo-sim --help'.\n",
                     parser.errorText().toLocal8Bit().constData());
        return 2;
    }
    // parse(), unlike process(), does not act on these two options, so they are handled here. Both
    // calls end the process. They come before the other checks, so --help works even next to a bad
    // value.
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr,
                     "tarvelo-sim: %s: takes no file\nUsage: tarvelo-sim [options]\nTry 'tarvelo-sim --help'.\n",
                     parser.positionalArguments().constFirst().toLocal8Bit().constData());
        return 2;
    }

    InstrumentSetup setup;
    if (!ReadSetup(parser, &setup)) return 2;

    Transcript transcript;
    QString error;
    if (parser.isSet(QStringLiteral("transcript")) &&
        !transcript.open(parser.value(QStringLiteral("transcript")), &error)) {
        Fail(error);
        return 2;
    }
    PtyLine line;
    if (!line.open(&error)) {
        Fail(error);
        return 1;
    }
    // The path printed at the end: the slave device itself, or the link once that option replaces
    // it below.
    QString shownPath = line.slavePath();
    // Installed before the link is made, so a signal that arrives once the path is recorded finds
    // the handler in place. Until then g_linkPath is empty and the handler just exits.
    std::signal(SIGTERM, RemoveLinkAndExit);
    std::signal(SIGINT, RemoveLinkAndExit);
    std::signal(SIGHUP, RemoveLinkAndExit);
    if (parser.isSet(QStringLiteral("link"))) {
        shownPath = parser.value(QStringLiteral("link"));
        if (!MakeLink(shownPath, line.slavePath())) return 1;
        // A pulled adapter takes its device with it. A link left behind would lead to the next
        // pseudo-terminal given the same number: another program's line, which opens.
        QObject::connect(&line, &PtyLine::wentAway, [] { ::unlink(g_linkPath); });
    }
    if (parser.isSet(QStringLiteral("hold")) && !line.hold(&error)) {
        Fail(error);
        return 1;
    }

    // The instrument keeps references to line and transcript, so it is declared after them and
    // destroyed before them. The setup is handed over by value.
    SimulatedInstrument instrument(line, transcript, setup);
    transcript.event("ready on " + line.slavePath().toLocal8Bit());
    // Printed only now, when the link, the hold and the instrument are all in place, because a
    // waiting program takes this line as the sign that it may open the device. The flush matters:
    // stdout to a pipe is buffered in blocks, and without it SimulatorProcess would wait out its
    // 10 s and report a failed start.
    std::printf("%s\n", shownPath.toLocal8Bit().constData());
    std::fflush(stdout);
    return app.exec();
}

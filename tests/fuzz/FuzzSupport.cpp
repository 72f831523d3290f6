/*
 * Gives the fuzz targets one environment for the whole process, plain byte transfer to and from
 * files, and the abort that reports a broken invariant. A target that reads a file resets the
 * environment, writes the input below AppPath, runs the reader and passes its conditions to Check,
 * which ends in Fail when one does not hold.
 */
#include "FuzzSupport.h"

#include <QFile>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace tarvelo::fuzz {
namespace {

// Each message box is logged on tarvelo.ui, once per input; that chatter would drown the fuzzer's
// own output and slow it down. Fatal messages still end the run, so libFuzzer records them.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg) return;
    std::fprintf(stderr, "qFatal: %s\n", qPrintable(message));
    std::abort();
}

}  // namespace

MsgAnswer CountingMessages::answer(const MessageRequest& request)
{
    m_texts.append(request.text);
    return MsgAnswer::Ok;
}

std::optional<QString> RefusingFileDialogs::choose(const FileDialogRequest&)
{
    Fail("a reader asked for a file");
}

FuzzEnvironment::FuzzEnvironment()
{
    qInstallMessageHandler(quietMessages);
    if (!dir.isValid()) Fail("no temporary folder");
    reset();
}

ApplicationState& FuzzEnvironment::reset()
{
    // Replacing the whole state drops what the last input left behind, so the folder and the
    // language have to be set again after it, not before.
    state = ApplicationState{};
    state.AppPath = dir.path();
    state.SystemLanguageName = QStringLiteral("English");
    messages.clear();
    return state;
}

FuzzEnvironment& Environment()
{
    static FuzzEnvironment environment;
    return environment;
}

QByteArray InputBytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        Fail("cannot write the input file", path);
}

QByteArray ReadFile(const QString& path)
{
    // A file that cannot be opened gives the same empty array as an empty file; callers cannot
    // tell the two apart.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "invariant broken: %s%s%s\n", what, detail.isEmpty() ? "" : ": ", qPrintable(detail));
    std::abort();
}

}  // namespace tarvelo::fuzz

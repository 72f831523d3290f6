#include "session/ProgramHandOver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tarvelo {
namespace {

// What a shell answers for a program it cannot start.
constexpr int kCannotStart = 127;

QDir ownFolder(char** argv)
{
    // The link names the program file itself, wherever it was started from and through whatever link.
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return QFileInfo(self.isEmpty() ? QFile::decodeName(argv[0]) : self).absoluteDir();
}

}  // namespace

int HandOverTo(const QStringList& relativePaths, char** argv, QTextStream& err)
{
    const QDir folder = ownFolder(argv);
    QStringList paths;
    for (const QString& relativePath : relativePaths) {
        const QString path = QDir::cleanPath(folder.filePath(relativePath));
        paths << path;
        if (!QFileInfo(path).isExecutable()) continue;
        execv(QFile::encodeName(path).constData(), argv);
        err << "tarvelo: " << path << ": " << std::strerror(errno) << Qt::endl;
        return kCannotStart;
    }
    err << "tarvelo: " << paths.join(QLatin1String(", ")) << ": no such program" << Qt::endl;
    return kCannotStart;
}

}  // namespace tarvelo

#pragma once

#include <QStringList>
#include <QTextStream>

namespace tarvelo {

// Replaces this process with another program, with the same arguments, the same environment and
// the same process id, so that signals and a caller waiting for it reach that program. It is the
// first of the paths, taken relative to this program's own folder, that is an executable file.
// Returns only when none could be started, after saying so on err, with the exit code for it.
int HandOverTo(const QStringList& relativePaths, char** argv, QTextStream& err);

}  // namespace tarvelo

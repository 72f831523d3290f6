#pragma once

#include <QtGlobal>

#include <functional>

namespace tarvelo::test {

// Runs the running test again in a child process in which no file can grow past limitBytes, as if
// the disk were full after that much: a write past the limit fails (EFBIG; SIGXFSZ is ignored, so
// the child is not killed for it). Works without root and leaves the test's own process and files
// untouched. The child runs the test from its start up to this call, then check, which does the
// save and looks at its outcome, and ends with check's answer; the parent returns that answer.
// A fresh process rather than a fork: a fork would inherit the locks of Qt's worker threads.
bool RunWithFileSizeLimit(qint64 limitBytes, const std::function<bool()>& check);

}  // namespace tarvelo::test

#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

namespace tarvelo::test {

// Runs save in a child process (a fork of the test) in which no file can grow past limitBytes,
// as if the disk were full after that much: a write past the limit fails (EFBIG; SIGXFSZ is
// ignored, so the child is not killed for it). Works without root and leaves the test's own
// process untouched. Returns what save returned, or nothing when the child did not end normally.
std::optional<bool> RunWithFileSizeLimit(qint64 limitBytes, const std::function<bool()>& save);

}  // namespace tarvelo::test

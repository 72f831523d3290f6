#pragma once

namespace tarvelo {

// The program with its windows, from the application object to the end of the event loop: the
// settings, the language question of a first start, the main window, a file given on the command
// line. Returns the exit code.
int RunDesktop(int argc, char** argv);

}  // namespace tarvelo

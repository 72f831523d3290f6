#include "app/DesktopProgram.h"

// The program with the windows, which the tarvelo command hands every start but a render or a
// question about itself to.
int main(int argc, char** argv)
{
    return tarvelo::RunDesktop(argc, argv);
}

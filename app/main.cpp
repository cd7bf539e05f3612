#include "shellmain.h"

// The UI module's default surface format (antialiased shapes). The program is the one place above
// the UI module, so it is named here rather than included through the shell's headers.
void applyUiSurfaceFormat();

int main(int argc, char* argv[])
{
    return ShellMain::run(argc, argv, &applyUiSurfaceFormat);
}

// Program entry: the ordered start-up inside the entry guard, then the
// application (window, loading screen, Main) until the window closes.
#include "source/ApplicationMain.h"
#include "source/ProgramEntry.h"

int main(int argc, char** argv) {
    return runProgram(staticInitializers(), [&]() -> int {
        ApplicationMain::arguments.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
        return ApplicationMain::main();
    });
}

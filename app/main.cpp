/*
 * Turns the command line into a run: bad arguments print the error and usage to stderr and exit
 * with 2, otherwise Run's result is the exit code.
 */
#include "app/CommandLine.h"
#include "app/Run.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "shutter-run: %s\n%s", parsed.error.c_str(), app::Usage().c_str());
        return 2;
    }
    return app::Run(parsed.options);
}

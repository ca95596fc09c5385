#include "app/Run.h"

#include "app/Plan.h"
#include "app/Session.h"
#include "host/core/Application.h"
#include "host/core/Runtime.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace app {

namespace {
int ShowText(const Options& o) {
    if (o.help)
        std::fputs(Usage().c_str(), stdout);
    else
        std::printf("shutter-run %s\n", host::Application::Version());
    // A full disk or a closed pipe must not pass for a shown text.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        SayError(std::string("cannot write to the standard output: ") + std::strerror(errno));
        return 1;
    }
    return 0;
}
} // namespace

int Run(const Options& options) {
    if (options.help || options.version) return ShowText(options);
    // The run's state (host/core/Runtime.h), from the layers the plan's layouts name to the clocks
    // and the services, lives here and goes when the run returns.
    host::Runtime runtime;
    Prepared prepared = Prepare(options);
    for (const std::string& warning : prepared.warnings)
        SayError(warning);
    if (!prepared.ok()) {
        SayError(prepared.error);
        return prepared.exitCode;
    }
    Session session(std::move(prepared.plan));
    if (session.Start())
        while (session.Frame() == FrameOutcome::Continue) {
        }
    return session.End();
}

} // namespace app

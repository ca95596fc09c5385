#pragma once
// The one main of every benchmark program (BenchMain.cpp). A program that must prepare the process
// before the benchmark library reads its command line, or let go of something before the process
// ends, registers a hook with a namespace-scope `bench::ProcessHooks` object.

namespace bench {

using Hook = void (*)();

struct ProcessHooks {
    // before: runs first in main; after: runs once the last benchmark has finished. Either may be null.
    ProcessHooks(Hook before, Hook after);
};

} // namespace bench

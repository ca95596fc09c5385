#pragma once
// Ctrl-C, kill and a closed terminal end the run as a quit would, saving: while an object of this
// class lives, those signals are noted instead of ending the program. A browser page has no
// signals: there nothing is installed and none is ever received.

namespace host {

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    static bool Received();
};

} // namespace host

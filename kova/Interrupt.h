#pragma once
// Ctrl-C and SIGTERM for the whole of kova, taken on a thread of their own
// rather than in a signal handler, so that what they do may lock and write.
// A command that can stop cleanly (a download between blocks, monitor) asks
// for them as a flag while it runs; any other command is ended at once, but
// every traffic log first gets the line of the exchange under way.
#include <atomic>

namespace kova {
class TrafficLog;
}

namespace kova::cli {

// In main, before any other thread starts: they all inherit the mask.
void CatchInterrupts();

// While one lives, an interrupt sets stopped() instead of ending kova; a
// second one ends it.
class InterruptStops {
public:
    InterruptStops();
    ~InterruptStops();
    InterruptStops(const InterruptStops&) = delete;
    InterruptStops& operator=(const InterruptStops&) = delete;
    bool stopped() const;
};

// A log to flush before an interrupt ends kova; forgotten before it goes away.
void FlushOnInterrupt(TrafficLog* log);
void ForgetOnInterrupt(TrafficLog* log);

} // namespace kova::cli

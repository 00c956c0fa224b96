// The signals that stop a run (SIGINT, SIGTERM, SIGHUP), held back while the
// list of temporary result files or the result files themselves change, so
// that a stop never finds either half done.
#pragma once

#include <csignal>

namespace pulldist {

// The stop signals are blocked for the life of the object and delivered, if
// one came meanwhile, when it ends.
class StopSignalsHeld {
public:
    StopSignalsHeld();
    ~StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t previous_;
};

// What a stop does before the process ends: set by the run, called from the
// signal handler, so it may only use async-signal-safe calls.
using StopCleanup = void (*)();

// For a worker thread: every signal blocked, so that the stop signals reach
// the main thread, whose handler and held sections expect them there.
void leaveSignalsToTheMainThread();

// How a stop's message names the program's files: "result file" and the
// earlier "results" for pulldist, "file" and "files" for a converter.
struct FilesNamed {
    const char* file = "result file";
    const char* earlier = "results";
};

// Installs the handlers of the stop signals: the cleanup, a message on
// standard error that starts with `program` and names its files, and exit
// status 128 + the signal number. A stop signal that was ignored when the
// program started (a job started under nohup, or in the background by a
// shell without job control) stays ignored.
void installStopHandlers(const char* program, StopCleanup cleanup, const FilesNamed& files = {});

// What the message says of the results once every result file is in place
// (a stop that arrives during the renames is delivered after them). Call with
// the stop signals held.
void noteResultsInPlace();

}  // namespace pulldist

#include "common/stopSignals.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace pulldist {

namespace {

StopCleanup cleanupOnStop = nullptr;
const char* programName = "";
// What a stop says of the files, in the program's own word for them, made
// before any signal can come: the handler only writes it.
char beforeCommit[160] = "; result files not yet complete were removed, earlier results are as they were\n";
char afterCommit[160] = "; every result file of this run was already in place\n";
const char* outcome = beforeCommit;

sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

void say(const char* text) {
    ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

extern "C" void onStop(int signal) {
    if (cleanupOnStop) cleanupOnStop();
    say("\n");
    say(programName);
    say(": stopped by ");
    say(signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP");
    say(outcome);
    ::_exit(128 + signal);
}

}  // namespace

StopSignalsHeld::StopSignalsHeld() {
    const sigset_t set = stopSignals();
    ::sigprocmask(SIG_BLOCK, &set, &previous_);
}

StopSignalsHeld::~StopSignalsHeld() {
    ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

void leaveSignalsToTheMainThread() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
}

void noteResultsInPlace() {
    outcome = afterCommit;
}

void installStopHandlers(const char* program, StopCleanup cleanup, const FilesNamed& files) {
    programName = program;
    cleanupOnStop = cleanup;
    std::snprintf(beforeCommit, sizeof beforeCommit, "; %ss not yet complete were removed, earlier %s are as they were\n",
                  files.file, files.earlier);
    std::snprintf(afterCommit, sizeof afterCommit, "; every %s of this run was already in place\n", files.file);
    outcome = beforeCommit;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onStop;
    action.sa_mask = stopSignals();  // one stop at a time
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction inherited;
        if (::sigaction(s, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
        ::sigaction(s, &action, nullptr);
    }
}

}  // namespace pulldist

// Standard output as the run writes it: prompts, stage texts and progress,
// each flushed as soon as it is written. A failed flush (standard output
// closed early, or a full device) does not stop the run; its first reason is
// kept, so that the run can report it at the end.
#pragma once

#include <cstdio>

namespace pulldist {

// fflush(out), remembering the errno of the first failure.
void flushConsole(std::FILE* out);

// The errno of the first failed flush, or 0.
int consoleError();

}  // namespace pulldist

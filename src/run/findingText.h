// The one voice of a run on standard error: every finding (report/findings.h)
// becomes one line, "pulldist: warning: ..." or "pulldist: note: ...". The
// renderer owns the words, the plurals, the number text and the path rule
// (every result file named below the result root, as --output gave it), and
// on a terminal starts each line on a line of its own, since the progress
// line may still be open.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "report/findings.h"

namespace pulldist {

// The inputs as the messages name them: one by its name, several by their
// number ("3 inputs"), or by their number and the first and last ("3 files
// (a ... c)").
std::string inputsCounted(const std::vector<std::string>& paths);
std::string inputsNamed(const std::vector<std::string>& paths);

class FindingText final : public FindingSink {
public:
    // Lines go to `out`; result paths below `resultRoot`; with `afterOpenLine`
    // each line begins with a line feed.
    FindingText(std::FILE* out, std::string resultRoot, bool afterOpenLine);

    void report(const Finding& finding) override;

    // The line of a finding, without the line start and the line feed.
    std::string lineOf(const Finding& finding) const;

private:
    std::FILE* out_;
    std::string resultRoot_;
    bool afterOpenLine_;
};

}  // namespace pulldist

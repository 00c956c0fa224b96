// The files pulldist itself reads: FR.txt, the exact PMF beside it, and the
// answers for the same range.
#pragma once

#include <cstdio>

#include "pullingRun.h"

namespace pullsim {

// FR.txt: group 1 at +lambda/2, group 2 at -lambda/2 and forces +-F, so that
// pulldist's coordinate is lambda and its work (lambda2 - lambda1) F.
class FrWriter : public RunSink {
public:
    explicit FrWriter(std::FILE* out) : out_(out) {}
    void line(const Line& l) override;

private:
    std::FILE* out_;
};

void writeExactPmf(std::FILE* out, const Potential& u, const Pulling& p);
void writeAnswers(std::FILE* out, const Pulling& p, int bins);

}  // namespace pullsim

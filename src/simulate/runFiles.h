// The files pulldist itself reads: FR.txt, the exact PMF beside it, and the
// answers for the same range.
#pragma once

#include <cstdio>

#include "pullingRun.h"

namespace pullsim {

// The most decimals FR.txt gives a position (and the six of every force).
constexpr int mostPositionDigits = 6;

// FR.txt: group 1 at +lambda/2, group 2 at -lambda/2 and forces +-F, so that
// pulldist's coordinate is lambda and its work (lambda2 - lambda1) F. The
// positions with p.positionDigits decimals, the forces with six: with few
// digits a line whose lambda moves less than they show has zero length.
class FrWriter : public RunSink {
public:
    FrWriter(std::FILE* out, const Pulling& p) : out_(out), digits_(p.positionDigits) {}
    void line(const Line& l) override;

private:
    std::FILE* out_;
    int digits_;
};

void writeExactPmf(std::FILE* out, const Potential& u, const Pulling& p);
void writeAnswers(std::FILE* out, const Pulling& p, int bins);

}  // namespace pullsim

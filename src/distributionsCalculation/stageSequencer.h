// The stage plan: the stage and fraction dialogue, then stage 1 (range
// finding), the middle stages (counting and narrowing) and the last stage
// (counting, statistics and every result file).
#pragma once

#include <cstdint>

#include "answers.h"
#include "binRecords.h"

namespace pulldist {

// Every stage reads the whole trajectory file once; a thousand passes is far
// beyond any use of the narrowing and most likely a typing error.
constexpr std::int32_t mostStages = 1000;

struct StagesOutcome {
    int unwrittenFiles = 0;  // result files that could not be written completely
};

}  // namespace pulldist

pulldist::StagesOutcome stages(BinSet& forward, BinSet& reverse, pulldist::Dialogue& dialogue);

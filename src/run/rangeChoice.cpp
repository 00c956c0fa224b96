#include "run/rangeChoice.h"

#include "common/userError.h"
#include "pass/rangeFromData.h"
#include "run/findingText.h"

namespace pulldist {

std::optional<RangeChosen> chooseRangeFromData(CommandLine& options, bool vectorReader) {
    if (!options.rangeStartFromData && !options.rangeEndFromData) return std::nullopt;
    PassOptions pass;
    pass.paths = options.inputs;
    pass.vectorReader = vectorReader;
    const RangeFromData r = rangeFromData(pass, options.given.rangeStart, options.given.rangeEnd);
    if (!r.found) {
        throw UserError("--range auto finds no range in " + inputsCounted(options.inputs) + ": " + r.why +
                        "; give the range as --range START END");
    }
    options.given.rangeStart = r.start;
    options.given.rangeEnd = r.end;
    checkGivenTogether(options.given);
    return RangeChosen{r.oneWay,        options.rangeStartFromData, options.rangeEndFromData, r.sweeps, r.spanStart,
                       r.spanEnd,       r.halfLine,                 r.start,                  r.end,    r.reachFurther,
                       r.farthest};
}

}  // namespace pulldist

// One conversion from start to end: the output checked against the inputs,
// the readers of the request, their records merged and joined into runs, the
// lines written, the file put in place; and everything found on the way, as
// findings in the order the report tells them.
#pragma once

#include "convertCommandLine.h"
#include "findings.h"

namespace pullconvert {

// Throws UsageError for a request that cannot be followed and InputError for
// an input that cannot be converted or an output that cannot be written; the
// earlier output is then as it was.
Findings convert(const Request& request);

}  // namespace pullconvert

// The OPTIONS section of a man page, from its first .TP to the next section,
// to compare with what a program's option table renders: a man page that
// drifts from --help fails its test, naming the first line that differs.
#pragma once

#include <string>

namespace testing_support {

// "" when the OPTIONS section of the man page at `path` is `rendered`; else
// the first line that differs, and the section as rendered is written to
// `sectionFile` (in the working folder) to put in the man page.
std::string manPageDrift(const std::string& rendered, const std::string& path, const std::string& sectionFile);

}  // namespace testing_support

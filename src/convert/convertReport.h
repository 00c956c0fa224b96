// The converter's voice: the one place that turns findings and failures into
// the lines on standard error, with the "pulldist-convert: " prefix, the
// "note: " and "warning: " that follow it, and the number text of every
// message. Nothing else of the converter prints to standard error.
#pragma once

#include <cstdio>
#include <string>

#include "findings.h"

namespace pullconvert {

// The text of a finding without its subject and without any prefix, as it
// follows "SUBJECT: "; also what an error message quotes of a finding.
std::string describe(const Finding& finding);

// The whole line of a finding as printed, prefixes included, without the line end.
std::string reportLine(const Finding& finding);

// The lines of a conversion's findings, in their order; a note on how an
// input was read is given once for all inputs read the same way.
std::string reportText(const Findings& findings);
void printReport(std::FILE* to, const Findings& findings);

// A failure: the message after the prefix, then the usage where the command
// line could not be followed.
void printFailure(std::FILE* to, const std::string& message, const char* usage = nullptr);

}  // namespace pullconvert

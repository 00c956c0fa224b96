#include "findings.h"

namespace pullconvert {

namespace {

// How the report tells a kind of finding: its severity, and whether it says
// how an input was read (given once for the inputs read alike). One case per
// kind, so that a new kind is placed once, and the compiler names one left out.
struct Telling {
    Severity severity;
    bool inputNote;
};

Telling tellingOf(FindingKind kind) {
    switch (kind) {
        case FindingKind::lambdaFromReference:
        case FindingKind::lambdaOfConstraint:
        case FindingKind::lambdaRecovered:
        case FindingKind::lambdaFromSchedule:
        case FindingKind::pullfByName:
        case FindingKind::tableSeparators:
        case FindingKind::colvarSource:
        case FindingKind::amberWorkColumn:
        case FindingKind::amberCvForce:
        case FindingKind::namdLambda:
        case FindingKind::columnsWork:
        case FindingKind::totalWork:
            return {Severity::note, true};
        case FindingKind::torsionWorkTaken:
        case FindingKind::runMerges:
        case FindingKind::standingStill:
        case FindingKind::oneWay:
            return {Severity::note, false};
        case FindingKind::cutShort:
        case FindingKind::lambdaOffLine:
        case FindingKind::rateAgainstMdp:
        case FindingKind::amberForcesAgainstColumn:
        case FindingKind::namdSpringOffLine:
        case FindingKind::otherCoordinatesMove:
        case FindingKind::unevenSpacing:
        case FindingKind::stillLines:
        case FindingKind::forcesAgainstWorkColumn:
        case FindingKind::xiDidNotFollow:
        case FindingKind::differentIntervals:
            return {Severity::warning, false};
        case FindingKind::runRecords:
        case FindingKind::pullSummary:
        case FindingKind::linesWritten:
        case FindingKind::fileUnits:
        case FindingKind::timeStep:
        case FindingKind::pulldistCommand:
            return {Severity::report, false};
    }
    return {Severity::report, false};
}

}  // namespace

Severity severityOf(FindingKind kind) {
    return tellingOf(kind).severity;
}

bool isInputNote(FindingKind kind) {
    return tellingOf(kind).inputNote;
}

Findings ofKind(const Findings& findings, FindingKind kind) {
    Findings chosen;
    for (const Finding& f : findings) {
        if (f.kind == kind) chosen.push_back(f);
    }
    return chosen;
}

}  // namespace pullconvert

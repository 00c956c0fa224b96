#include "findings.h"

namespace pullconvert {

Severity severityOf(FindingKind kind) {
    switch (kind) {
        case FindingKind::lambdaFromReference:
        case FindingKind::lambdaOfConstraint:
        case FindingKind::lambdaRecovered:
        case FindingKind::lambdaFromSchedule:
        case FindingKind::pullfByName:
        case FindingKind::tableSeparators:
        case FindingKind::colvarSource:
        case FindingKind::torsionWorkTaken:
        case FindingKind::amberWorkColumn:
        case FindingKind::amberCvForce:
        case FindingKind::namdLambda:
        case FindingKind::columnsWork:
        case FindingKind::totalWork:
        case FindingKind::runMerges:
        case FindingKind::standingStill:
        case FindingKind::oneWay:
            return Severity::note;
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
            return Severity::warning;
        case FindingKind::runRecords:
        case FindingKind::pullSummary:
        case FindingKind::linesWritten:
        case FindingKind::fileUnits:
        case FindingKind::timeStep:
        case FindingKind::pulldistCommand:
            return Severity::report;
    }
    return Severity::report;
}

bool isInputNote(FindingKind kind) {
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
            return true;
        default:
            return false;
    }
}

Findings ofKind(const Findings& findings, FindingKind kind) {
    Findings chosen;
    for (const Finding& f : findings) {
        if (f.kind == kind) chosen.push_back(f);
    }
    return chosen;
}

}  // namespace pullconvert

// pulldist's computation: from the step log of a steered pulling simulation,
// per-position-bin velocity and work distributions of forward and reverse
// steps and two estimates of the potential of mean force.
#pragma once

#include "answers.h"
#include "binRecords.h"
#include "lineScanner.h"
#include "numberParser.h"
#include "refinement.h"
#include "resultFiles.h"
#include "sampleBinning.h"
#include "stageSequencer.h"
#include "trajectoryReader.h"
#include "userError.h"
#include "vectorLineReader.h"

// The step that one line of the trajectory file describes.
#pragma once

#include "reading/lineFields.h"

namespace pulldist {

// From the columns x1 x2 F xx1 xx2 FF: the positions of the two groups before
// and after the step and the forces on them.
struct Step {
    double X1;    // reaction coordinate before the step: x1 - xx1
    double X2;    // after it: x2 - xx2
    double dX;    // X2 - X1, from the rounded X1 and X2
    double work;  // (x2 - x1) * F + (xx2 - xx1) * FF
};

Step stepFromFields(const double fields[fieldsPerLine]);

}  // namespace pulldist

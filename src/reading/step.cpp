#include "reading/step.h"

namespace pulldist {

Step stepFromFields(const double f[fieldsPerLine]) {
    const double x1 = f[0], x2 = f[1], F = f[2], xx1 = f[3], xx2 = f[4], FF = f[5];
    Step s;
    s.X1 = x1 - xx1;
    s.X2 = x2 - xx2;
    s.dX = s.X2 - s.X1;
    // The two displacements, then the two products, then their sum.
    const double d1 = x2 - x1;
    const double d2 = xx2 - xx1;
    const double w1 = d1 * F;
    const double w2 = d2 * FF;
    s.work = w1 + w2;
    return s;
}

}  // namespace pulldist

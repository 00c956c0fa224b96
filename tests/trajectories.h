// Trajectories for whole-run tests: steps both ways through the position
// bins of [0, 2), of varied length and force, as in any run.
#pragma once

#include <cstdio>
#include <string>

namespace testing_support {

inline std::string stepsBothWays(int count, double force = 1) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        const double start = 0.01 + 1.98 * ((i * 37) % 997) / 997.0;
        const double length = 0.001 + 0.002 * ((i * 53) % 97) / 97.0;
        const double end = (i / 3) % 2 == 0 ? start + length : start - length;
        char line[128];
        std::snprintf(line, sizeof line, "%.6f %.6f %.6f 0 0 0\n", start, end, force * (-3 + 6 * ((i * 71) % 89) / 89.0));
        text += line;
    }
    return text;
}

}  // namespace testing_support

// Writes a large, realistic FR.txt for benchmarks: two groups whose separation
// drifts back and forth through 2 to 40 Å with thermal jitter, forces of a
// stiff spring with noise, in the six-decimal and exponent forms that
// simulation engines write.
//   generateTrajectory PATH LINES [SEED]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: generateTrajectory PATH LINES [SEED]\n");
        return 2;
    }
    const long long lines = std::atoll(argv[2]);
    std::uint64_t state = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 12345;
    auto uniform = [&state] {  // splitmix64 in [-1, 1)
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1p-52 - 1.0;
    };
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    static char buffer[1 << 20];
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
    double separation = 2.0, direction = 1.0, base = 17.3;
    for (long long i = 0; i < lines; ++i) {
        const double step = direction * 0.004 + 0.003 * uniform();
        const double next = separation + step;
        const double g2 = base + 0.01 * uniform();
        const double f = 2.5 * uniform() + direction * 0.8;
        if (next > 40) direction = -1;
        if (next < 2) direction = 1;
        if (i % 5 == 4) {  // every fifth line in exponent form
            std::fprintf(out, "%.6e %.6e %.6e %.6e %.6e %.6e\n", g2 + separation, g2 + next, f, g2,
                         g2 + 0.0001 * uniform(), -f);
        } else {
            std::fprintf(out, "%.6f %.6f %.6f %.6f %.6f %.6f\n", g2 + separation, g2 + next, f, g2,
                         g2 + 0.0001 * uniform(), -f);
        }
        separation = next;
    }
    return std::fclose(out) == 0 ? 0 : 1;
}

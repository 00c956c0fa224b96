// Writes a large, realistic FR.txt for benchmarks: two groups whose separation
// drifts back and forth through 2 to 40 Å with thermal jitter, forces of a
// stiff spring with noise, in one of the number forms that simulation engines
// and analysis scripts write.
//   generateTrajectory PATH LINES [FORM] [SEED]
// FORM: mixed (six decimals, every fifth line in exponent form; the default),
// %.6f, %e, %.9f, %.10g, integers (positions in mÅ, forces in 0.001 units),
// %.17g, repr (the shortest text that reads back exactly, as Python prints),
// %.18e, tabs (six decimals separated by tabs), crlf (six decimals, CR LF).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The shortest %.Ng text, N from 1 to 17, that strtod reads back to x.
void shortestRepr(char* out, std::size_t size, double x) {
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(out, size, "%.*g", digits, x);
        if (std::strtod(out, nullptr) == x) return;
    }
}

void writeNumber(std::FILE* out, const std::string& form, double x, bool exponentLine) {
    char text[64];
    if (form == "mixed") {
        std::snprintf(text, sizeof text, exponentLine ? "%.6e" : "%.6f", x);
    } else if (form == "integers") {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(std::llround(x * 1000)));
    } else if (form == "repr") {
        shortestRepr(text, sizeof text, x);
    } else if (form == "tabs" || form == "crlf") {
        std::snprintf(text, sizeof text, "%.6f", x);
    } else {
        std::snprintf(text, sizeof text, form.c_str(), x);
    }
    std::fputs(text, out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: generateTrajectory PATH LINES [FORM] [SEED]\n");
        return 2;
    }
    const long long lines = std::atoll(argv[2]);
    const std::string form = argc > 3 ? argv[3] : "mixed";
    std::uint64_t state = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 12345;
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
    const char* separator = form == "tabs" ? "\t" : " ";
    const char* lineEnd = form == "crlf" ? "\r\n" : "\n";
    double separation = 2.0, direction = 1.0, base = 17.3;
    for (long long i = 0; i < lines; ++i) {
        const double step = direction * 0.004 + 0.003 * uniform();
        const double next = separation + step;
        const double g2 = base + 0.01 * uniform();
        const double f = 2.5 * uniform() + direction * 0.8;
        if (next > 40) direction = -1;
        if (next < 2) direction = 1;
        const double values[6] = {g2 + separation, g2 + next, f, g2, g2 + 0.0001 * uniform(), -f};
        for (int k = 0; k < 6; ++k) {
            writeNumber(out, form, values[k], i % 5 == 4);
            std::fputs(k < 5 ? separator : lineEnd, out);
        }
        separation = next;
    }
    return std::fclose(out) == 0 ? 0 : 1;
}

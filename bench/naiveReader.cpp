// The plain way to read FR.txt, for comparison: std::getline and strtod,
// deriving the same samples as pulldist's reading pass, PASSES times (a run
// reads the file once per stage). Prints a checksum so that nothing is
// optimised away.
//   naiveReader FR.txt [PASSES]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "FR.txt";
    const int passes = argc > 2 ? std::atoi(argv[2]) : 1;
    double checksum = 0;
    long long forward = 0;
    for (int pass = 0; pass < passes; ++pass) {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            double f[6];
            const char* p = line.c_str();
            for (double& v : f) {
                char* end = nullptr;
                v = std::strtod(p, &end);
                if (end == p) v = 0;
                p = end;
            }
            const double X1 = f[0] - f[3], X2 = f[1] - f[4];
            const double work = (f[1] - f[0]) * f[2] + (f[4] - f[3]) * f[5];
            forward += (X2 - X1) > 0;
            checksum += work + X1;
        }
    }
    std::printf("%lld %.17g\n", forward, checksum);
    return 0;
}

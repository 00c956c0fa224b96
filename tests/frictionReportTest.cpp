#include "run/frictionReport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

pulldist::BinFriction bin(double friction, double se, double speed) {
    pulldist::BinFriction b;
    b.friction = friction;
    b.seFriction = se;
    b.speed = speed;
    return b;
}

// A range of 2.5 to 7.5 Å in bins of 0.2 Å at kT = 0.6 kcal/mol.
pulldist::FrictionOverRange range(const std::vector<pulldist::BinFriction>& bins) {
    pulldist::FrictionOverRange r;
    r.friction = pulldist::rangeFriction(bins);
    r.rangeStart = 2.5;
    r.rangeEnd = 7.5;
    r.binWidth = 0.2;
    r.kT = 0.6;
    return r;
}

TEST(FrictionReport, SaysTheRangesFrictionAndDAndWhatWouldResolveTheRest) {
    struct Case {
        std::vector<pulldist::BinFriction> bins;
        std::vector<const char*> says;
    };
    const double nan = std::nan("");
    const std::vector<Case> cases = {
        // 0.0006 +- 0.00003 kcal/mol ns/Å² twice: 0.0006 +- 0.0000212, so
        // D = 1000 +- 0.6 * 0.0000212 / 0.0006^2 Å²/ns, 95 % from
        // 0.6 / (0.0006 + 1.96 * 0.0000212) to 0.6 / (0.0006 - 1.96 * 0.0000212).
        {{bin(0.0006, 0.00003, 100), bin(0.0006, 0.00003, 100)},
         {"Friction over 2.5 to 7.5 Angstrom: 0.0006 +- 2.1e-05 kcal/mol ns/Angstrom^2 (the mean of 2 bins",
          "D = kT/friction = 1000 +- 35.4 Angstrom^2/ns (95 %: 935 to 1074)", "D resolved in all 2 bins"}},
        // A third bin at 0.0006 +- 0.0004: ((1.96 + 1.28) 0.0004 / 0.0006)^2 =
        // 4.67 times the data; at 100 Å/ns, 467 Å/ns would dissipate
        // 0.0006 * 467 * 0.2 / 0.6 = 0.093 kT per bin.
        {{bin(0.0006, 0.00003, 100), bin(0.0006, 0.00003, 100), bin(0.0006, 0.0004, 100)},
         {"D resolved in 2 of 3 bins", "the other bin needs about 4.67 times as many traversals",
          "or 4.67 times the speed (about 467 Angstrom/ns, dissipating 0.093 kT per bin)"}},
        // The same at 1000 Å/ns: 4666 Å/ns would dissipate 0.933 kT per bin, too much.
        {{bin(0.0006, 0.00003, 1000), bin(0.0006, 0.00003, 1000), bin(0.0006, 0.0004, 1000)},
         {"the other bin needs about 4.67 times as many traversals (4.67 times the speed would dissipate "
          "0.933 kT per bin, too much for the PMF)"}},
        // The mean itself, 0 +- 0.001 / sqrt(2), not resolved: D above
        // 0.6 / (1.96 * 0.000707) = 433 Å²/ns.
        {{bin(0.0001, 0.001, 100), bin(-0.0001, 0.001, 100)},
         {"D = kT/friction above 433 Angstrom^2/ns (95 %; the friction is not resolved)",
          "D resolved in 0 of 2 bins", "these data cannot tell how much more would resolve the other 2 bins"}},
        // A bin below 0 with a small error is not a question of more data.
        {{bin(0.0006, 0.00003, 100), bin(0.0006, 0.00003, 100), bin(-0.0002, 0.00003, 100)},
         {"D resolved in 2 of 3 bins; 1 bin has a friction near or below 0 with a small error"}},
        // A bin without a friction is counted apart.
        {{bin(0.0006, 0.00003, 100), bin(nan, nan, nan)},
         {"D resolved in 1 of 2 bins", "1 bin has no friction or no error (steps in one direction only"}},
        {{bin(nan, nan, nan)}, {"no bin has a friction with an error", "D is resolved in none of the 1 bin"}},
    };
    for (const Case& c : cases) {
        const std::string line = pulldist::frictionReport(range(c.bins));
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        for (const char* part : c.says) EXPECT_NE(line.find(part), std::string::npos) << part << "\n in: " << line;
    }
    // One-way pulls: the dissipation is the works' spread, whose relative
    // error falls with the pulls and not with the speed: more pulls only.
    pulldist::FrictionOverRange oneWay =
        range({bin(0.0006, 0.00003, 100), bin(0.0006, 0.00003, 100), bin(0.0006, 0.0004, 100)});
    oneWay.oneWay = true;
    oneWay.sweepResamples = 200;
    const std::string line = pulldist::frictionReport(oneWay);
    EXPECT_NE(line.find("the other bin needs about 4.67 times as many pulls; from one-way pulls (linear response: "
                        "the dissipation is the works' variance over 2kT), errors from 200 resamples of whole sweeps"),
              std::string::npos)
        << line;
    EXPECT_EQ(line.find("speed"), std::string::npos) << line;
    pulldist::FrictionOverRange joules = range({bin(0.0025, 0.0001, 100)});
    joules.energyUnit = "kJ/mol";
    EXPECT_NE(pulldist::frictionReport(joules).find("kJ/mol ns/Angstrom^2"), std::string::npos);
}

}  // namespace

// What a conversion finds, asked of the library as values (kinds and their
// numbers), on the engine samples of tests/md-samples and on small inputs
// written here; the English of the report is the end-to-end tests' business.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "convert/conversion.h"
#include "convert/convertCommandLine.h"
#include "convert/convertError.h"
#include "convert/findings.h"
#include "testFiles.h"

namespace {

using namespace pullconvert;

using Folder = testing_support::TemporaryFolder;
using testing_support::writeFile;

std::string sample(const std::string& name) {
    return std::string(MD_SAMPLES_DIR) + "/" + name;
}

// The conversion of the words given, "@name" standing for a sample, into a
// file of the folder.
Findings converted(const Folder& folder, std::vector<std::string> words) {
    std::vector<std::string> arguments{"pulldist-convert"};
    for (std::string& w : words) arguments.push_back(w[0] == '@' ? sample(w.substr(1)) : w);
    arguments.push_back("-o");
    arguments.push_back(folder / "FR.txt");
    std::vector<const char*> argv;
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    return convert(parseCommandLine(static_cast<int>(argv.size()), argv.data()));
}

Finding only(const Findings& found, FindingKind kind) {
    const Findings f = ofKind(found, kind);
    EXPECT_EQ(f.size(), 1u);
    return f.empty() ? Finding{kind, "", {}, {}, {}} : f.front();
}

bool none(const Findings& found, FindingKind kind) {
    return ofKind(found, kind).empty();
}

TEST(ConvertFindings, PullSummaryOfAGromacsRun) {
    Folder folder;
    const Findings found = converted(folder, {"gromacs", "@default-pullx.xvg", "--mdp", "@default.mdp"});
    const Finding s = only(found, FindingKind::pullSummary);
    EXPECT_EQ(s.number("lambdaFirst"), (2.49731 + 2.69 / 1000) * 10);
    EXPECT_DOUBLE_EQ(s.number("lambdaLast"), 25.05);
    EXPECT_DOUBLE_EQ(s.number("xiLow"), 24.9731);
    EXPECT_NEAR(s.number("extension"), 0.0269, 1e-12);
    EXPECT_DOUBLE_EQ(s.number("finalForce"), 2.16 / 41.84);
    EXPECT_EQ(s.word("coordinate"), "Angstrom");
    const Finding pullf = only(found, FindingKind::pullfByName);
    EXPECT_EQ(pullf.word("pullf"), sample("default-pullf.xvg"));
    const Finding oneWay = only(found, FindingKind::oneWay);
    EXPECT_EQ(oneWay.number("upwards"), 1);
    EXPECT_EQ(oneWay.number("start"), s.number("lambdaFirst"));
    EXPECT_EQ(oneWay.number("end"), s.number("lambdaLast"));
    EXPECT_FALSE(oneWay.has("temperature"));
    const Finding command = only(found, FindingKind::pulldistCommand);
    EXPECT_DOUBLE_EQ(command.number("spring"), 1000 / 4.184 / 100);
    EXPECT_EQ(command.number("fs"), 100);
}

// The .mdp's temperature goes into the command; the other moving
// coordinate's work is added with --work total and named without it.
TEST(ConvertFindings, CoordinatesPulledTogether) {
    Folder folder;
    Findings found = converted(folder, {"gromacs", "--pullx", "@coords23-pullx.xvg", "--pullf", "@coords23-pullf.xvg",
                                        "--mdp", "@coords23.mdp", "--coord", "2"});
    Finding other = only(found, FindingKind::otherCoordinatesMove);
    EXPECT_EQ(other.number("coordinate"), 2);
    EXPECT_EQ(other.series, std::vector<double>{3});
    EXPECT_EQ(only(found, FindingKind::pulldistCommand).number("temperature"), 300);
    EXPECT_TRUE(none(found, FindingKind::totalWork));

    found = converted(folder, {"gromacs", "--pullx", "@coords23-pullx.xvg", "--pullf", "@coords23-pullf.xvg", "--coord",
                               "2", "--work", "total"});
    EXPECT_EQ(only(found, FindingKind::totalWork).series, std::vector<double>{3});
    EXPECT_TRUE(none(found, FindingKind::otherCoordinatesMove));
    EXPECT_TRUE(none(found, FindingKind::forcesAgainstWorkColumn)) << "the total work is not one coordinate's";
}

TEST(ConvertFindings, ArgumentsOfOneRestraintPulledTogether) {
    Folder folder;
    const Findings own = converted(folder, {"plumed", "@plumed-2arg-COLVAR", "--arg", "d1", "--bias", "restraint", "--length"});
    EXPECT_EQ(only(own, FindingKind::otherCoordinatesMove).word("others"), "d2");
    EXPECT_EQ(only(own, FindingKind::colvarSource).word("workField"), "restraint.d1_work");
    const Findings total = converted(
        folder, {"plumed", "@plumed-2arg-COLVAR", "--arg", "d1", "--bias", "restraint", "--length", "--work", "total"});
    EXPECT_EQ(only(total, FindingKind::totalWork).word("others"), "d2");
    EXPECT_EQ(only(total, FindingKind::colvarSource).word("workField"), "restraint.work");
    EXPECT_TRUE(none(total, FindingKind::otherCoordinatesMove));
    EXPECT_TRUE(none(total, FindingKind::forcesAgainstWorkColumn));
}

// Without reference columns, the other coordinate's lambda is x + f/k with
// its spring constant from the .mdp, and its work is added by the trapezoid
// rule: the line's force is the whole work over the chosen lambda's step.
TEST(ConvertFindings, TotalWorkFromRecoveredReferences) {
    Folder folder;
    writeFile(folder / "x.xvg", "@ s0 legend \"1\"\n@ s1 legend \"2\"\n0.0000\t2.5\t1.2\n0.1000\t2.6\t1.25\n");
    writeFile(folder / "f.xvg", "@ s0 legend \"1\"\n@ s1 legend \"2\"\n0.0000\t10\t20\n0.1000\t30\t-40\n");
    writeFile(folder / "run.mdp", "pull-coord1-k = 1000\npull-coord1-rate = 1\npull-coord2-k = 500\npull-coord2-rate = 0.5\n");
    const Findings found = converted(folder, {"gromacs", "--pullx", folder / "x.xvg", "--pullf", folder / "f.xvg", "--mdp",
                                              folder / "run.mdp", "--coord", "1", "--work", "total"});
    EXPECT_EQ(only(found, FindingKind::totalWork).series, std::vector<double>{2});
    std::ifstream in(folder / "FR.txt");
    double x1 = 0, x2 = 0, force = 0;
    in >> x1 >> x2 >> force;
    const double lambda1a = 2.5 + 10 / 1000.0, lambda1b = 2.6 + 30 / 1000.0;
    const double lambda2a = 1.2 + 20 / 500.0, lambda2b = 1.25 - 40 / 500.0;
    const double work = 0.5 * (10 + 30) * (lambda1b - lambda1a) + 0.5 * (20 - 40) * (lambda2b - lambda2a);
    EXPECT_NEAR(x1, lambda1a * 10, 1e-12);
    EXPECT_NEAR(force, work / 4.184 / ((lambda1b - lambda1a) * 10), 1e-12);
}

// An .mdp of another rate is told from a spring constant of another run.
TEST(ConvertFindings, WrongRateAgainstWrongSpring) {
    Folder folder;
    Findings found = converted(folder, {"gromacs", "@default-pullx.xvg", "--mdp", "@wrong-rate.mdp"});
    const Finding rate = only(found, FindingKind::rateAgainstMdp);
    EXPECT_NEAR(rate.number("fitted"), 0.01, 1e-6);
    EXPECT_EQ(rate.number("rate"), 0.02);
    EXPECT_EQ(rate.word("mdp"), sample("wrong-rate.mdp"));
    EXPECT_TRUE(none(found, FindingKind::lambdaOffLine));

    found = converted(folder, {"gromacs", "@default-pullx.xvg", "--mdp", "@wrong-k.mdp"});
    const Finding spring = only(found, FindingKind::lambdaOffLine);
    EXPECT_EQ(spring.number("k"), 2000);
    EXPECT_EQ(spring.word("rateFrom"), "mdp");
    EXPECT_TRUE(none(found, FindingKind::rateAgainstMdp));
    EXPECT_TRUE(none(converted(folder, {"gromacs", "@default-pullx.xvg", "--mdp", "@default.mdp"}),
                     FindingKind::lambdaOffLine));
}

// A pull in which xi stays while lambda moves a nanometre: the works are
// those of the spring.
TEST(ConvertFindings, CoordinateThatDidNotFollowTheSpring) {
    Folder folder;
    std::string x = "@    title \"Pull COM\"\n@ s0 legend \"1\"\n@ s1 legend \"1 ref\"\n";
    std::string f = "@    title \"Pull force\"\n";
    for (int i = 0; i <= 10; ++i) {
        const double ref = 2.5 + 0.1 * i, xi = 2.5 + 0.0003 * i;
        x += std::to_string(i) + "\t" + std::to_string(xi) + "\t" + std::to_string(ref) + "\n";
        f += std::to_string(i) + "\t" + std::to_string(1000 * (ref - xi)) + "\n";
    }
    writeFile(folder / "x.xvg", x);
    writeFile(folder / "f.xvg", f);
    const Findings found = converted(folder, {"gromacs", "--pullx", folder / "x.xvg", "--pullf", folder / "f.xvg"});
    const Finding stuck = only(found, FindingKind::xiDidNotFollow);
    EXPECT_NEAR(stuck.number("xiTravel"), 0.03, 1e-9);
    EXPECT_NEAR(stuck.number("lambdaTravel"), 10, 1e-9);
    EXPECT_TRUE(none(converted(folder, {"gromacs", "@default-pullx.xvg", "--mdp", "@default.mdp"}),
                     FindingKind::xiDidNotFollow));
}

// Lines without motion: a held schedule at the ends is a note, lambda
// printed with too few digits a warning; a single still line at the start is
// no stretch.
TEST(ConvertFindings, StillCentreAgainstTooFewDigits) {
    Folder folder;
    Findings found = converted(folder, {"plumed", "@plumed-hold-COLVAR", "--arg", "d", "--bias", "restraint", "--length"});
    const Finding hold = only(found, FindingKind::standingStill);
    EXPECT_EQ(hold.number("leading"), 2);
    EXPECT_EQ(hold.number("trailing"), 2);
    EXPECT_TRUE(none(found, FindingKind::stillLines));

    const struct {
        const char* rows;
        double count, first, leading, trailing;
    } cases[] = {
        {"0 1.0 2\n1 1.0 3\n2 1.1 3\n3 1.1 2\n4 1.2 2\n", 2, 1, 0, 0},
        {"0 1 2\n1 1 2\n2 1 2\n3 1.1 2\n4 1.1 2\n5 1.2 2\n", 1, 4, 2, 0},
        {"0 1 2\n1 1.1 2\n2 1.2 2\n3 1.2 2\n4 1.2 2\n", 0, 0, 0, 2},
        {"0 1 2\n1 1 2\n2 1 2\n", 2, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        writeFile(folder / "t.dat", c.rows);
        found = converted(folder, {"columns", folder / "t.dat", "--time", "1", "--position", "2", "--force", "3"});
        if (c.count > 0) {
            const Finding still = only(found, FindingKind::stillLines);
            EXPECT_EQ(still.number("count"), c.count);
            EXPECT_EQ(still.number("firstLine"), c.first);
        } else {
            EXPECT_TRUE(none(found, FindingKind::stillLines));
        }
        if (c.leading + c.trailing > 0) {
            const Finding held = only(found, FindingKind::standingStill);
            EXPECT_EQ(held.number("leading"), c.leading);
            EXPECT_EQ(held.number("trailing"), c.trailing);
        } else {
            EXPECT_TRUE(none(found, FindingKind::standingStill));
        }
    }
}

// The torsion's record where the printed centre jumps by a full turn takes
// the forces' work; without the spring constant it cannot, and says so.
TEST(ConvertFindings, TorsionJumpTakesTheForcesWork) {
    Folder folder;
    const Findings found =
        converted(folder, {"plumed", "@plumed-torsion-COLVAR", "--arg", "phi", "--bias", "pull", "--units", "native"});
    const Finding jump = only(found, FindingKind::torsionWorkTaken);
    EXPECT_EQ(jump.number("count"), 1);
    EXPECT_EQ(jump.number("line"), 7);
    EXPECT_DOUBLE_EQ(jump.number("columnWork"), 37.812608 + 0.212504);
    EXPECT_NEAR(jump.number("forceWork"), -0.30232, 1e-5);
    EXPECT_TRUE(none(found, FindingKind::forcesAgainstWorkColumn)) << "the corrected work agrees with the forces";

    writeFile(folder / "COLVAR", "#! FIELDS time phi p.phi_cntr p.phi_work\n#! SET min_phi -pi\n#! SET max_phi pi\n"
                                 " 0 3.1 3.13 0\n 1 3.12 3.14 0.1\n 2 -3.1 -3.12 40\n");
    try {
        converted(folder, {"plumed", folder / "COLVAR", "--arg", "phi", "--bias", "p"});
        ADD_FAILURE() << "converted without the spring constant";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("line 6: the centre p.phi_cntr jumps by a full turn"), std::string::npos)
            << e.what();
    }
}

// The temperature of the run, where its settings give it, goes into the
// command for pulldist: GROMACS's ref-t, NAMD's langevinTemp.
TEST(ConvertFindings, TemperatureFromTheSettings) {
    Folder folder;
    const Findings namd = converted(folder, {"namd-smd", "@namd-smd.log", "--config", "@namd-smd.conf"});
    EXPECT_EQ(only(namd, FindingKind::pulldistCommand).number("temperature"), 310);
    EXPECT_EQ(only(namd, FindingKind::pulldistCommand).number("spring"), 7);
    EXPECT_FALSE(only(converted(folder, {"namd-smd", "@namd-smd.log", "--spring", "7", "--velocity", "0.00002",
                                         "--direction", "0,0,1", "--step-fs", "2"}),
                      FindingKind::pulldistCommand)
                     .has("temperature"));
}

TEST(ConvertFindings, RestartsMergedAndJoined) {
    Folder folder;
    const Findings found = converted(
        folder, {"gromacs", "@cont-pullx.xvg", "@cont-pullx.noappend2.xvg", "@cont-pullx.noappend3.xvg", "--mdp", "@default.mdp"});
    const Finding m = only(found, FindingKind::runMerges);
    EXPECT_EQ(m.number("joins"), 2);
    EXPECT_EQ(m.number("merged"), 2);
    EXPECT_EQ(m.number("superseded"), 1);
    EXPECT_EQ(only(found, FindingKind::linesWritten).number("lines"), 8);
}

// Pairs given one after the other are the grouped pairs.
TEST(ConvertFindings, RepeatedPairsAreTheGroupedOnes) {
    auto pairsOf = [](std::vector<const char*> argv) {
        return parseCommandLine(static_cast<int>(argv.size()), argv.data()).gromacsFiles;
    };
    const auto grouped = pairsOf({"pulldist-convert", "gromacs", "--pullx", "a", "c", "--pullf", "b", "d"});
    EXPECT_EQ(pairsOf({"pulldist-convert", "gromacs", "--pullx", "a", "--pullf", "b", "--pullx", "c", "--pullf", "d"}),
              grouped);
    EXPECT_EQ(grouped, (std::vector<std::pair<std::string, std::string>>{{"a", "b"}, {"c", "d"}}));
}

}  // namespace

// pulldist-simulate as a user runs it: options it cannot honour are refused
// before anything is written, the bundled example is what it writes,
// and its substeps make the Brownian dynamics as accurate as they should.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

#include "mdToolsSupport.h"
#include "processes.h"
#include "resultTables.h"

namespace {

using namespace mdtools_test;

struct BadOptions {
    const char* options;
    const char* message;            // standard error must contain it
    const char* notSaid = nullptr;  // and must not contain this
};

const BadOptions badOptions[] = {
    {"--speed 1e-12", "move lambda by 1e-17 Angstrom per line"},
    {"--timestep 1e-300", "would be written with zero length"},
    {"--speed 0", "--speed must be above 0"},
    {"--cycles 1e10", "the value \"1e10\" of --cycles is not a whole number from 1 to 2147483647"},
    {"--cycles 0", "of --cycles is not a whole number"},
    {"--cycles 2.5", "of --cycles is not a whole number"},
    {"--cycles 2147483647", "lines of FR.txt, more than the 1e+10"},
    {"--bins 1e10", "the value \"1e10\" of --bins is not a whole number"},
    {"--bins -3", "of --bins is not a whole number"},
    {"--seed -1", "the value \"-1\" of --seed is not a whole number from 0 to 18446744073709551615"},
    {"--seed 18446744073709551616", "of --seed is not a whole number"},
    {"--seed 7x", "of --seed is not a whole number"},
    {"--substeps 0", "of --substeps is not a whole number"},
    {"--substeps 100000000", "Brownian steps, more than the 1e+11"},
    {"--diffusion 100", "use --substeps 78 or more"},
    {"--barrier 40", "not below the relaxation time"},
    {"--barrier -1", "--barrier must be 0 or above"},
    {"--from 3 --to 3", "--to must lie above --from"},
    {"--from 1e7 --to 2e7", "--from must lie within 1e+06 Angstrom of 0"},
    {"--spring nan", "the value \"nan\" of --spring is not a finite number"},
    {"--temperature -300", "--temperature must be above 0"},
    {"--format lammps", "the value \"lammps\" of --format is none of gromacs, gromacs-ref, plumed"},
    {"--format gromacs --cycles 151", "--format gromacs writes three files per sweep; at most 150 --cycles"},
    {"--one-way --format gromacs", "--format does not go with --one-way"},
    // Formats whose files share their names would leave one of the two.
    {"--format plumed --format plumed-work", "--format plumed and --format plumed-work both write COLVAR, so one "
                                             "would replace the other"},
    {"--format gromacs-ref --format colvars --format gromacs",
     "--format gromacs-ref and --format gromacs both write the sweepNN.mdp, .pullx.xvg and .pullf.xvg of every sweep"},
    {"--format columns --format columns", "--format columns is given twice"},
    {"--hidden-spring 2", "--hidden-spring describes a hidden coordinate: give --hidden-coordinate TAU too"},
    {"--hidden-start 1 --hidden-from 5", "--hidden-from and --hidden-start describe a hidden coordinate: give "
                                         "--hidden-coordinate TAU too"},
    {"--hidden-coordinate 4 --hidden-from 2e6", "--hidden-from must lie within 1e+06 Angstrom of 0, not 2e+06"},
    {"--hidden-coordinate 4 --hidden-start -3e6", "--hidden-start must lie within 1e+06 Angstrom of 0"},
    {"--reverse-speed 0", "--reverse-speed must be above 0, not 0"},
    {"--one-way --reverse-speed 10", "--reverse-speed does not go with --one-way: one-way pulls never come back"},
    {"--reverse-speed 1e-12", "--reverse-speed 1e-12 and --timestep 10 move lambda by 1e-17 Angstrom per line"},
    {"--position-digits 7", "the value \"7\" of --position-digits is not a whole number from 0 to 6"},
    {"--position-digits 2 --speed 1e-12", "lambda moves by at least 2e-06 Angstrom per line (with --position-digits "
                                          "2, lines shorter than 0.02 Angstrom are written with zero length already)"},
    {"--hidden-coordinate -1", "--hidden-coordinate must be above 0"},
    // 0 is a limit of the dynamics, not the run without the option.
    {"--hidden-coordinate 0", "--hidden-coordinate 0 is the limit of a hidden coordinate that relaxes at once"},
    {"--hidden-coordinate 0 --hidden-spring 5", "(TAU -> 0: y follows c x without delay and adds no friction",
     "too"},
    {"--inertia 0", "--inertia 0 is the limit without collisions (NU -> 0: x moves with its mass and no friction"},
    {"--hidden-coordinate 4 --hidden-spring 0", "--hidden-spring must be above 0"},
    {"--hidden-coordinate 4 --hidden-coupling 0", "--hidden-coupling 0 ties nothing to x"},
    {"--hidden-coordinate 0.05", "--hidden-coordinate 0.05 ps relaxes within ten steps of 10 fs"},
    {"--hidden-coordinate 4 --hidden-spring 1000", "not below the relaxation time kT/(D (k + U'' + kappa c^2))"},
    {"--inertia -2", "--inertia must be above 0"},
    {"--inertia 50", "gives Langevin steps of 10 fs, not below 1/(2 omega) = 8.04338 fs"},
    {"--tilt", "the option --tilt needs S"},
    {"--pull-speed 3", "unknown option --pull-speed"},
};

TEST(Simulator, RefusesWhatItCannotHonour) {
    for (const BadOptions& c : badOptions) {
        SCOPED_TRACE(c.options);
        Folder folder;
        const Outcome o = run(folder.path(), simulateProgram() + " " + c.options, 20);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err.rfind("pulldist-simulate: ", 0), 0u) << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        if (c.notSaid) {
            EXPECT_EQ(o.err.substr(0, o.err.find("usage:")).find(c.notSaid), std::string::npos) << o.err;
        }
        EXPECT_TRUE(folder.entries().empty()) << "files were written";
    }
}

// The bundled example is what the simulator writes with the options its
// README gives; its answers are the simulator's, with fraction 0 for the
// mean works, but over the range 0.31 Å inside the sweep at both ends, away
// from the turning points.
TEST(Simulator, WritesTheBundledExample) {
    Folder folder;
    const Outcome o = run(folder.path(), simulateProgram() +
                                             " --from 2.19 --to 7.81 --speed 1000 --cycles 80 --spring 100"
                                             " --timestep 20 --substeps 20 > /dev/null");
    ASSERT_EQ(o.status, 0) << o.err;
    for (const char* name : {"FR.txt", "exactPMF.txt"}) {
        EXPECT_TRUE(readText(folder / name) == readText(std::string(PULLDIST_EXAMPLES_DIR) + "/" + name)) << name;
    }
    EXPECT_EQ(readText(folder / "answers.txt"), "2.19\n7.81\n25\n20\n50\n20\n3\n0\n");
    EXPECT_EQ(readText(std::string(PULLDIST_EXAMPLES_DIR) + "/answers.txt"), "2.5\n7.5\n25\n20\n50\n20\n3\n0\n");
    EXPECT_EQ(folder.entries(),
              (std::vector<std::string>{".pulldist-simulate-files", "FR.txt", "answers.txt", "exactPMF.txt"}));
}

// Every entry of the folder with the size and a hash of its content (short,
// for a readable failure), the test's own output left out.
std::map<std::string, std::string> contents(const Folder& folder) {
    std::map<std::string, std::string> found;
    for (const std::string& name : folder.entries()) {
        if (name == ".stdout" || name == ".stderr") continue;
        const std::string text = readText(folder / name);
        found[name] = std::to_string(text.size()) + " bytes, hash " + std::to_string(std::hash<std::string>()(text));
    }
    return found;
}

// A hidden file but the list of the run's files (a temporary, a kept file).
bool anyHidden(const Folder& folder) {
    for (const std::string& name : folder.entries()) {
        if (name[0] == '.' && name != ".stdout" && name != ".stderr" && name != ".pulldist-simulate-files") return true;
    }
    return false;
}

// A folder that holds the files of an earlier run.
struct EarlierRun {
    EarlierRun() {
        const Outcome o = run(folder.path(), simulateProgram() + " --cycles 1 --seed 1 > /dev/null");
        EXPECT_EQ(o.status, 0) << o.err;
        before = contents(folder);
    }
    Folder folder;
    std::map<std::string, std::string> before;
};

TEST(Simulator, AStopRemovesTheFilesNotYetInPlaceAndKeepsTheEarlierOnes) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        EarlierRun earlier;
        // A long run, stopped as soon as it writes.
        const pid_t pid = testing_support::startProgram(PULLDIST_SIMULATE_EXE, earlier.folder.path(), "/dev/null",
                                                        {"--cycles", "100", "--seed", "2"});
        const bool writing = testing_support::waitUntil([&] { return anyHidden(earlier.folder); });
        ::kill(pid, signal);
        const int status = testing_support::waitFor(pid);
        ASSERT_TRUE(writing) << "the run wrote no temporary to stop at";
        EXPECT_EQ(status, 128 + signal);
        EXPECT_NE(readText(earlier.folder / ".stderr").find("pulldist-simulate: stopped by SIG"), std::string::npos)
            << readText(earlier.folder / ".stderr");
        EXPECT_FALSE(anyHidden(earlier.folder)) << "a temporary stayed";
        EXPECT_EQ(contents(earlier.folder), earlier.before);
    }
}

// A run killed with SIGKILL leaves its temporaries; the next run in the
// folder removes them with its commit, and its files are whole.
TEST(Simulator, TheNextRunRemovesWhatAKilledRunLeft) {
    EarlierRun earlier;
    const pid_t pid = testing_support::startProgram(PULLDIST_SIMULATE_EXE, earlier.folder.path(), "/dev/null",
                                                    {"--cycles", "100", "--seed", "2"});
    const bool writing = testing_support::waitUntil([&] { return anyHidden(earlier.folder); });
    ::kill(pid, SIGKILL);
    testing_support::waitFor(pid);
    ASSERT_TRUE(writing) << "the run wrote no temporary to kill it at";
    ASSERT_TRUE(anyHidden(earlier.folder)) << "a killed run left no temporary";
    const Outcome o = run(earlier.folder.path(), simulateProgram() + " --cycles 1 --seed 1 > /dev/null");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_FALSE(anyHidden(earlier.folder));
    EXPECT_EQ(contents(earlier.folder), earlier.before);
}

// A name that cannot take its new file (a folder in the way) is found before
// the run and any file is replaced: FR.txt keeps matching the exact PMF
// beside it.
TEST(Simulator, AllFilesOfARunReplaceTheEarlierOnesOrNoneDoes) {
    EarlierRun earlier;
    ASSERT_EQ(std::remove((earlier.folder / "exactPMF.txt").c_str()), 0);
    ASSERT_EQ(::mkdir((earlier.folder / "exactPMF.txt").c_str(), 0775), 0);
    earlier.before = contents(earlier.folder);
    const Outcome o = run(earlier.folder.path(), simulateProgram() + " --cycles 1 --seed 2");
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("pulldist-simulate: cannot write ./exactPMF.txt: a directory of that name is in the way; no "
                         "file of this run was put in place, earlier files are as they were"),
              std::string::npos)
        << o.err;
    EXPECT_EQ(contents(earlier.folder), earlier.before);
    EXPECT_FALSE(anyHidden(earlier.folder));
}

// A later run in the folder leaves no file of an earlier run's set beside
// its own (whose converter command would read them as part of it): those
// the earlier run listed go with the commit, and files of the program's
// names that no run listed (the user's, or of an older version) stop the run
// before anything changes.
TEST(Simulator, ARunsFilesAreOneSet) {
    Folder folder;
    const Outcome first = run(folder.path(), simulateProgram() + " --cycles 4 --format gromacs --format plumed");
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_TRUE(exists(folder / "sweep08.pullx.xvg") && exists(folder / "COLVAR"));
    const Outcome second = run(folder.path(), simulateProgram() + " --cycles 1 --format gromacs");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{".pulldist-simulate-files", "FR.txt", "answers.txt",
                                                          "exactPMF.txt", "sweep01.mdp", "sweep01.pullf.xvg",
                                                          "sweep01.pullx.xvg", "sweep02.mdp", "sweep02.pullf.xvg",
                                                          "sweep02.pullx.xvg"}));
    EXPECT_NE(second.out.find("pulldist-simulate: removed COLVAR, sweep03.mdp, sweep03.pullf.xvg, sweep03.pullx.xvg, "
                              "sweep04.mdp and 14 more of the earlier run in ., which this run does not write\n"),
              std::string::npos)
        << second.out;

    writeText(folder / "COLVAR", "# not of any run of the simulator\n");
    writeText(folder / "sweep09.mdp", "; nor this\n");
    const std::map<std::string, std::string> before = contents(folder);
    const Outcome refused = run(folder.path(), simulateProgram() + " --cycles 1");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("pulldist-simulate: ./COLVAR and ./sweep09.mdp are named as this program's files, but "
                               "this run does not write them and no earlier run listed them as its own (in "
                               "./.pulldist-simulate-files)"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(contents(folder), before);
    EXPECT_FALSE(anyHidden(folder));
}

TEST(Simulator, AFolderOfDirThatIsMissingIsCreated) {
    Folder folder;
    const Outcome made = run(folder.path(), simulateProgram() + " --cycles 1 --dir new");
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_GT(readText(folder / "new/FR.txt").size(), 1000u);
    EXPECT_TRUE(exists(folder / "new/exactPMF.txt"));

    // Not its parents: a typing error in a path is not made into folders.
    const Outcome deeper = run(folder.path(), simulateProgram() + " --cycles 1 --dir no/such/folder");
    EXPECT_EQ(deeper.status, 1);
    EXPECT_NE(deeper.err.find("pulldist-simulate: cannot create the folder no/such/folder of --dir: No such file or "
                              "directory"),
              std::string::npos)
        << deeper.err;
    EXPECT_FALSE(exists(folder / "no"));
}

// Var(k (lambda - x)) / (k kT) over the records of a pull on a flat
// landscape, each direction about its own mean, away from the turning points.
double relativeForceVariance(const std::string& columnsFile, double kT, double spring) {
    std::istringstream in(readText(columnsFile));
    std::string line;
    double sum[2] = {}, squares[2] = {}, count[2] = {}, previous = 0;
    while (std::getline(in, line)) {
        if (line[0] == '#') continue;
        std::istringstream fields(line);
        double t, lambda, x, force;
        fields >> t >> lambda >> x >> force;
        if (lambda > 3.5 && lambda < 6.5) {
            const int d = lambda > previous ? 0 : 1;
            sum[d] += force;
            squares[d] += force * force;
            count[d] += 1;
        }
        previous = lambda;
    }
    double variance = 0;
    for (int d = 0; d < 2; ++d) variance += (squares[d] / count[d] - sum[d] * sum[d] / (count[d] * count[d])) / 2;
    return variance / (spring * kT);
}

// In the spring alone x - lambda has the variance kT/k; the first-order step
// of length h gives kT/k / (1 - h/(2 tau)), tau = kT/(D k) = 29.8 fs here. So
// the 10 fs lines show 1.20 with one step each and 1.017 with ten substeps.
TEST(Simulator, SubstepsShortenTheBrownianStep) {
    const double kT = 0.0019872041 * 300, spring = 20, tauFs = kT / (1.0 * spring) * 1e3;
    for (int substeps : {1, 10}) {
        SCOPED_TRACE(substeps);
        Folder folder;
        const Outcome o = run(folder.path(), simulateProgram() +
                                                 " --barrier 0 --tilt 0 --speed 500 --cycles 100 --format columns"
                                                 " --substeps " +
                                                 std::to_string(substeps) + " > /dev/null");
        ASSERT_EQ(o.status, 0) << o.err;
        const double h = 10.0 / substeps;
        const double expected = 1 / (1 - h / (2 * tauFs));
        EXPECT_NEAR(relativeForceVariance(folder / "columns.dat", kT, spring), expected, 0.03 * expected);
    }
}

// One-way pulls start from x drawn from its equilibrium in the landscape and
// the spring at --from: over many pulls the first line's force k (lambda - x)
// has the mean G'(lambda) and the variance kT (k - G''(lambda)), G the exact
// PMF of lambda, here on the steep wall of the double well, where G' is far
// from 0 (a start at x = lambda would give 0 and no spread, a start drawn
// from the spring alone a mean near 0). One line per pull, so every line is
// the first of its pull.
TEST(Simulator, OneWayPullsStartFromEquilibrium) {
    const double kT = 0.0019872041 * 300, spring = 20;
    const int pulls = 4000;
    Folder folder;
    const Outcome o = run(folder.path(), simulateProgram() +
                                             " --one-way --from 2.5 --to 3.5 --speed 100000 --timestep 10 --cycles " +
                                             std::to_string(pulls) + " > /dev/null");
    ASSERT_EQ(o.status, 0) << o.err;
    std::istringstream in(readText(folder / "FR.txt"));
    double sum = 0, squares = 0;
    int lines = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        std::istringstream fields(line);
        double x1 = 0, x2 = 0, force = 0;
        fields >> x1 >> x2 >> force;
        ASSERT_EQ(x1, 1.25) << "line " << lines + 1 << " does not start at --from";
        sum += force;
        squares += force * force;
    }
    ASSERT_EQ(lines, pulls);
    const double mean = sum / pulls, variance = squares / pulls - mean * mean;
    // G' and G'' at 2.5 from the table, every 0.001 Angstrom, one-sided.
    const ExactPmf exact(folder / "exactPMF.txt");
    const double h = 0.01;
    const double g0 = exact.at(2.5), g1 = exact.at(2.5 + h), g2 = exact.at(2.5 + 2 * h);
    const double slope = (-3 * g0 + 4 * g1 - g2) / (2 * h), curvature = (g0 - 2 * g1 + g2) / (h * h);
    ASSERT_LT(slope, -5);
    EXPECT_NEAR(mean, slope, 4 * std::sqrt(variance / pulls)) << "G'(2.5) = " << slope;
    const double expected = kT * (spring - curvature);
    EXPECT_NEAR(variance / expected, 1, 0.1) << "kT (k - G'') = " << expected;
}

// The equilibrium of x in the spring does not depend on how x moves: with
// inertia (second-order Langevin steps) or a hidden coordinate tied to it
// (whose tie integrates out) x - lambda has the variance kT/k, to the
// accuracy of the steps (1 fs here) and of the records of the slow runs.
TEST(Simulator, InertiaAndAHiddenCoordinateKeepTheSpringsEquilibrium) {
    const double kT = 0.0019872041 * 300, spring = 20;
    for (const char* dynamics : {"--inertia 2", "--hidden-coordinate 6 --hidden-spring 0.35"}) {
        SCOPED_TRACE(dynamics);
        Folder folder;
        const Outcome o = run(folder.path(), simulateProgram() + " --barrier 0 --tilt 0 --speed 200 --cycles 30 "
                                                                 "--format columns --substeps 10 " +
                                                 dynamics + " > /dev/null");
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_NEAR(relativeForceVariance(folder / "columns.dat", kT, spring), 1.0, 0.05);
    }
}

// ---------------------------------------------------------------------------
// The dynamics that the proofs of the estimators need, each with the exact
// PMF it keeps.

// The mean, over the sweeps of one direction, of the mean force of their
// lines whose lambda starts within (low, high), with its standard error
// from the scatter of the sweeps.
struct MeanForce {
    double mean, error;
};

MeanForce meanForceOverSweeps(const std::vector<std::vector<double>>& steps, bool forward, double low, double high) {
    std::vector<double> means;
    double sum = 0;
    int lines = 0;
    bool current = true;
    auto close = [&] {
        if (current == forward && lines > 0) means.push_back(sum / lines);
        sum = 0;
        lines = 0;
    };
    for (const std::vector<double>& s : steps) {
        const double before = s[0] - s[3], after = s[1] - s[4];
        const bool outwards = after > before;
        if (outwards != current) {
            close();
            current = outwards;
        }
        if (outwards == forward && before > low && before < high) {
            sum += s[2];
            ++lines;
        }
    }
    close();
    double mean = 0, squares = 0;
    for (double m : means) mean += m / means.size();
    for (double m : means) squares += (m - mean) * (m - mean);
    return {mean, std::sqrt(squares / (means.size() - 1) / means.size())};
}

// Forward at 2000 and back at 1000 Angstrom/ns on a uniformly tilted
// landscape, where the mean force on the pulling point is the tilt (the
// exact PMF's slope) plus kT/D times the velocity: the lines move lambda by
// their own speed, the drag follows each speed, and the speed-weighted mean
// of the two forces gives the tilt back, while their plain half sum (the
// half difference of the works) is off by kT/D (v_F - v_R)/2.
TEST(Simulator, ReverseSweepsRunAtTheirOwnSpeed) {
    const double kT = 0.0019872041 * 300, tilt = 0.3, vF = 2.0, vR = 1.0;  // Angstrom/ps
    const double drag = kT / 1.0;                                               // kT/D
    Folder folder;
    const Outcome o = run(folder.path(), simulateProgram() + " --barrier 0 --tilt 0.3 --speed 2000 --reverse-speed 1000 "
                                                             "--cycles 100 > /dev/null");
    ASSERT_EQ(o.status, 0) << o.err;
    const std::vector<std::vector<double>> steps = readSteps(folder / "FR.txt");
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        const double length = (steps[i][1] - steps[i][4]) - (steps[i][0] - steps[i][3]);
        const bool turns = (steps[i + 1][1] - steps[i + 1][0]) * length < 0;  // the last line of a sweep
        if (turns) continue;
        ASSERT_NEAR(std::fabs(length), length > 0 ? 0.02 : 0.01, 4e-6) << "line " << i + 1;
    }
    const MeanForce out = meanForceOverSweeps(steps, true, 2.7, 7.3);
    const MeanForce back = meanForceOverSweeps(steps, false, 2.7, 7.3);
    EXPECT_NEAR(out.mean, tilt + drag * vF, 4 * out.error);
    EXPECT_NEAR(back.mean, tilt - drag * vR, 4 * back.error);
    const double weighted = (vR * out.mean + vF * back.mean) / (vF + vR);
    const double weightedError = std::hypot(vR * out.error, vF * back.error) / (vF + vR);
    EXPECT_NEAR(weighted, tilt, 4 * weightedError);
    const double halfSum = (out.mean + back.mean) / 2;
    EXPECT_GT(std::fabs(halfSum - tilt), 4 * std::hypot(out.error, back.error) / 2);

    // A GROMACS run pulls each sweep at its own rate, in nm/ps.
    const Outcome engine = run(folder.path(), simulateProgram() + " --speed 2000 --reverse-speed 1000 --cycles 1 "
                                                                  "--format gromacs --dir engine > /dev/null");
    ASSERT_EQ(engine.status, 0) << engine.err;
    EXPECT_NE(readText(folder / "engine/sweep01.mdp").find("pull-coord1-rate         = 0.2 "), std::string::npos);
    EXPECT_NE(readText(folder / "engine/sweep02.mdp").find("pull-coord1-rate         = -0.1 "), std::string::npos);
}

std::vector<std::string> fieldsOf(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string f; in >> f;) fields.push_back(f);
    return fields;
}

// --position-digits changes the positions of FR.txt and nothing else: the
// same dynamics (every force as it was), the positions rounded to fewer
// decimals, so that most lines of a slow pull have zero length, and every
// other file as it was.
TEST(Simulator, FewerPositionDigitsRoundThePositionsOnly) {
    Folder folder;
    const std::string options = " --cycles 1 --speed 20 --format columns";
    ASSERT_EQ(run(folder.path(), simulateProgram() + options + " --dir six > /dev/null").status, 0);
    const Outcome o = run(folder.path(), simulateProgram() + options + " --position-digits 3 --dir three > /dev/null");
    ASSERT_EQ(o.status, 0) << o.err;
    for (const char* name : {"exactPMF.txt", "answers.txt", "columns.dat"}) {
        EXPECT_TRUE(readText(folder / (std::string("six/") + name)) == readText(folder / (std::string("three/") + name)))
            << name;
    }
    std::istringstream six(readText(folder / "six/FR.txt")), three(readText(folder / "three/FR.txt"));
    int lines = 0, zeroLength = 0, zeroLengthBefore = 0;
    for (std::string a, b; std::getline(six, a) && std::getline(three, b); ++lines) {
        const std::vector<std::string> full = fieldsOf(a), few = fieldsOf(b);
        ASSERT_EQ(full.size(), 6u);
        ASSERT_EQ(few.size(), 6u);
        for (int f : {2, 5}) ASSERT_EQ(few[f], full[f]) << "line " << lines + 1 << ": the force changed";
        for (int f : {0, 1, 3, 4}) {
            ASSERT_EQ(few[f].size() - few[f].find('.'), 4u) << few[f];
            ASSERT_NEAR(std::stod(few[f]), std::stod(full[f]), 5e-4 + 1e-6) << "line " << lines + 1;
        }
        zeroLength += few[0] == few[1];
        zeroLengthBefore += full[0] == full[1];
    }
    std::string more;
    EXPECT_FALSE(std::getline(three, more)) << "FR.txt with fewer digits has more lines";
    EXPECT_EQ(lines, 50000);
    EXPECT_EQ(zeroLengthBefore, 0);
    // lambda moves 2e-4 Angstrom per line and shows 2e-3: 9 lines in 10 stay.
    EXPECT_NEAR(zeroLength, 0.9 * lines, 0.01 * lines);
}

// A hidden coordinate started Y off its equilibrium: on a tilted flat
// landscape the dynamics are linear, so with the same seed the run differs
// from the one started in equilibrium by the relaxation of the shift alone.
// y pulls x by kappa c Y / (k + kappa c^2) once x has followed it (some
// 30 fs) and lets go over TAU: the force on the pulling point drops by k
// times that and comes back, and the run ends as the equilibrium one. With
// --one-way every pull starts shifted: the second line of each, one step
// after the start, differs by -k mu kappa c Y (mu = D h / kT), the first by
// nothing.
TEST(Simulator, AHiddenCoordinateStartedOffItsEquilibriumRelaxesToIt) {
    const double kT = 0.0019872041 * 300, k = 20, kappa = 1, c = 1, shift = 2;
    Folder folder;
    for (const char* dir : {"equilibrium", "shifted"}) {
        const std::string start = std::string(dir) == "shifted" ? " --hidden-start 2" : "";
        ASSERT_EQ(run(folder.path(), simulateProgram() + " --barrier 0 --tilt 0.3 --hidden-coordinate 4 --cycles 1" +
                                         start + " --dir " + dir + " > /dev/null")
                      .status,
                  0);
        ASSERT_EQ(run(folder.path(), simulateProgram() + " --one-way --from 2.5 --to 2.6 --cycles 5 "
                                                         "--hidden-coordinate 4" +
                                         start + " --dir " + dir + "-pulls > /dev/null")
                      .status,
                  0);
    }
    EXPECT_TRUE(readText(folder / "equilibrium/exactPMF.txt") == readText(folder / "shifted/exactPMF.txt"));
    const auto a = readSteps(folder / "equilibrium/FR.txt"), b = readSteps(folder / "shifted/FR.txt");
    ASSERT_EQ(a.size(), b.size());
    double largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i) largest = std::min(largest, b[i][2] - a[i][2]);
    const double held = -k * kappa * c * shift / (k + kappa * c * c);
    EXPECT_LT(largest, 0.9 * held);
    EXPECT_GT(largest, held);
    EXPECT_NEAR(b.back()[2], a.back()[2], 2e-6) << "the shift did not relax";

    const auto pullsA = readSteps(folder / "equilibrium-pulls/FR.txt");
    const auto pullsB = readSteps(folder / "shifted-pulls/FR.txt");
    ASSERT_EQ(pullsA.size(), 2500u);
    ASSERT_EQ(pullsB.size(), 2500u);
    const double mu = 1.0 * 0.01 / kT;  // D h / kT, Angstrom per kcal/mol/Angstrom
    for (std::size_t start = 0; start < pullsA.size(); start += 500) {
        SCOPED_TRACE(start);
        ASSERT_EQ(pullsA[start][0], 1.25);  // a pull starts at --from
        EXPECT_EQ(pullsB[start][2], pullsA[start][2]);
        EXPECT_NEAR(pullsB[start + 1][2] - pullsA[start + 1][2], -k * mu * kappa * c * shift, 2e-6);
    }
}

// Memory that switches on at x = 5 on a flat landscape, seen by pulldist:
// the PMF stays flat (the tie integrates out on both sides of its switch)
// within 3.5 cycle errors at every x_i, and the friction beyond 5 (once
// y's lag of v TAU has built up) exceeds that before it by about
// c^2 kappa TAU, here 2.1 kcal/mol ps/Angstrom^2 (0.0021 in pulldist's ns).
TEST(Simulator, MemoryThatSwitchesOnAlongTheRangeKeepsThePmf) {
    Folder folder;
    const Outcome o = run(folder.path(), simulateProgram() + " --barrier 0 --tilt 0 --hidden-coordinate 6 "
                                                             "--hidden-spring 0.35 --hidden-from 5 --from 0.4995 "
                                                             "--to 9.5005 --speed 100 --cycles 100 --seed 3 > /dev/null");
    ASSERT_EQ(o.status, 0) << o.err;
    writeText(folder / "answers.txt", "2.5\n7.5\n25\n10\n50\n20\n3\n0\n");
    const Outcome analysed = runPulldist(folder.path());
    ASSERT_EQ(analysed.status, 0) << analysed.err;
    const auto rows = testing_support::readTable(folder / "work_distributions/pmfErrorsAndFriction.txt");
    ASSERT_EQ(rows.size(), 25u);
    double before = 0, beyond = 0;
    int nBefore = 0, nBeyond = 0;
    for (const auto& r : rows) {
        if (r.at("x_i") > 2.5) {
            EXPECT_LT(std::fabs(r.at("PMF_wMean")), 3.5 * r.at("SE_PMF_cycles")) << r.at("x_i");
        }
        if (r.at("x_i") < 4.8) {
            before += r.at("friction");
            ++nBefore;
        }
        if (r.at("x_i") > 5.6) {
            beyond += r.at("friction");
            ++nBeyond;
        }
    }
    const double added = beyond / nBeyond - before / nBefore;
    EXPECT_GT(added, 0.5 * 0.0021);
    EXPECT_LT(added, 1.3 * 0.0021);
}

// The third column of exactPMF.txt is the landscape itself, U(x) - U(from)
// at x = lambda: the exact PMF of the pulled coordinate, which a hidden
// coordinate (integrated out) leaves as it is wherever its tie follows x.
TEST(Simulator, TheExactPmfFileHoldsThePmfOfThePulledCoordinate) {
    Folder folder;
    const Outcome o = run(folder.path(), simulateProgram() + " --barrier 3 --center 4.5 --half-width 1.2 --tilt -0.2 "
                                                             "--from 2 --to 7 --spring 50 --substeps 4 --cycles 1 "
                                                             "--hidden-coordinate 4 --hidden-from 4.5 > /dev/null");
    ASSERT_EQ(o.status, 0) << o.err;
    auto u = [](double x) {
        const double s = (x - 4.5) / 1.2;
        return 3 * (s * s - 1) * (s * s - 1) - 0.2 * (x - 4.5);
    };
    std::istringstream in(readText(folder / "exactPMF.txt"));
    int rows = 0;
    double largestGap = 0;  // between the PMF of lambda and that of x
    for (std::string line; std::getline(in, line);) {
        if (line[0] == '#') continue;
        std::istringstream fields(line);
        double lambda = 0, pmf = 0, landscape = 0;
        fields >> lambda >> pmf >> landscape;
        ASSERT_NEAR(landscape, u(lambda) - u(2), 1e-8) << "at " << lambda;
        largestGap = std::max(largestGap, std::fabs(pmf - landscape));
        ++rows;
    }
    EXPECT_EQ(rows, 1001);
    EXPECT_GT(largestGap, 0.05) << "the spring smooths the PMF of lambda";
}

}  // namespace

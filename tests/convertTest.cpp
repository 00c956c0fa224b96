// pulldist-convert on hand-written files laid out as each engine writes them:
// the lines it must write (worked out from the pairing rule: lambda x10, the
// mean of two neighbouring forces /41.84 for nm and kJ/mol, 15 significant
// digits), the messages for what a user can get wrong, and that a failed or
// interrupted conversion leaves the previous FR.txt as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "mdToolsSupport.h"

namespace {

using namespace mdtools_test;

std::vector<double> numbersOf(const std::string& line) {
    std::vector<double> numbers;
    const char* at = line.c_str();
    for (;;) {
        char* end = nullptr;
        const double v = std::strtod(at, &end);
        if (end == at) return numbers;
        numbers.push_back(v);
        at = end;
    }
}

// "@name" in a command stands for the sample file tests/md-samples/name.
std::string withSamples(const std::string& arguments) {
    std::string out;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != '@') {
            out += arguments[i];
            continue;
        }
        std::size_t end = arguments.find(' ', i);
        if (end == std::string::npos) end = arguments.size();
        out += "\"" + sample(arguments.substr(i + 1, end - i - 1)) + "\"";
        i = end - 1;
    }
    return out;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// Where two FR.txt texts first differ as numbers (each within 1e-13 of the
// other, relative: the expected lines were worked out apart from the
// converter, to its 15 digits), "" where they agree line for line.
std::string firstDifferingLine(const std::string& got, const std::string& expected) {
    const std::vector<std::string> a = linesOf(got), b = linesOf(expected);
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string line = "line " + std::to_string(i + 1) + ": ";
        if (i >= a.size()) return line + "missing, expected \"" + b[i] + "\"";
        if (i >= b.size()) return line + "\"" + a[i] + "\" beyond the expected " + std::to_string(b.size()) + " lines";
        const std::vector<double> x = numbersOf(a[i]), y = numbersOf(b[i]);
        bool same = x.size() == y.size();
        for (std::size_t j = 0; same && j < x.size(); ++j) {
            same = std::fabs(x[j] - y[j]) <= 1e-13 * std::max(std::fabs(x[j]), std::fabs(y[j]));
        }
        if (!same) return line + "\"" + a[i] + "\", expected \"" + b[i] + "\"";
    }
    return "";
}

struct SampleCase {
    const char* name;
    const char* arguments;
    std::vector<const char*> expected;  // sample files whose lines, in order, make the output
    const char* report;                 // standard error must contain it
};

const SampleCase sampleCases[] = {
    {"GROMACS default layout (no reference, no legends), k from the .mdp",
     "gromacs --pullx @default-pullx.xvg --pullf @default-pullf.xvg --mdp @default.mdp",
     {"default.FR.txt"},
     "lambda = x + f/k with k = 1000 kJ/mol/nm^2 from pull-coord1-k in"},
    {"GROMACS default layout, k from --spring, pullf found by name",
     "gromacs @default-pullx.xvg --spring 1000",
     {"default.FR.txt"},
     "default-pullx.xvg: paired by its name with"},
    {"GROMACS default layout in its own units",
     "gromacs @default-pullx.xvg --spring 1000 --units native",
     {"default-native.FR.txt"},
     "lambda in FR.txt is in nm, works in kJ/mol"},
    {"GROMACS -noappend files: the checkpoint record again, a restart from an older checkpoint",
     "gromacs @cont-pullx.xvg @cont-pullx.noappend2.xvg @cont-pullx.noappend3.xvg --mdp @default.mdp",
     {"cont.FR.txt"},
     "3 inputs joined, each continuing the one before; 2 records written twice at a restart merged, the later one "
     "kept; 1 record left out that a restart from an earlier checkpoint wrote again"},
    {"GROMACS -append: the checkpoint record written twice",
     "gromacs --pullx @append-pullx.xvg --pullf @append-pullf.xvg --spring 1000",
     {"cont.FR.txt"},
     "1 record written twice at a restart merged"},
    {"GROMACS angle coordinate: degrees, force per radian",
     "gromacs --pullx @angle-pullx.xvg --pullf @angle-pullf.xvg --mdp @angle.mdp",
     {"angle.FR.txt"},
     "lambda in FR.txt is in degrees, works in kcal/mol"},
    {"GROMACS with pull-print-ref-value and pull-print-com, coordinate 1",
     "gromacs --pullx @gromacs-pullx.xvg --pullf @gromacs-pullf.xvg --coord 1",
     {"gromacs-coord1.FR.txt"},
     "time step for pulldist: 100 fs"},
    {"GROMACS, coordinate 2",
     "gromacs --pullx @gromacs-pullx.xvg --pullf @gromacs-pullf.xvg --coord 2",
     {"gromacs-coord2.FR.txt"},
     "time step for pulldist: 100 fs"},
    {"GROMACS in its own units",
     "gromacs --pullx @gromacs-pullx.xvg --pullf @gromacs-pullf.xvg --units native --coord 1",
     {"gromacs-native.FR.txt"},
     "100 fs"},
    {"GROMACS with pull-nstxout twice pull-nstfout, components, exponents",
     "gromacs --pullx @strides-pullx.xvg --pullf @strides-pullf.xvg",
     {"strides.FR.txt"},
     "time step for pulldist: 40 fs"},
    {"two GROMACS runs, never paired across",
     "gromacs --pullx @gromacs-pullx.xvg @strides-pullx.xvg --pullf @gromacs-pullf.xvg @strides-pullf.xvg --coord 1",
     {"gromacs-coord1.FR.txt", "strides.FR.txt"},
     "different times between records (100 fs, 40 fs)"},
    {"GROMACS pullf with the .mdp alone: lambda = init + rate t",
     "gromacs --pullf @default-pullf.xvg --mdp @default.mdp",
     {"default.FR.txt"},
     "lambda = 2.5 + 0.01 nm/ps x t from pull-coord1-init and pull-coord1-rate in"},
    {"GROMACS coordinates 2 and 3 pulled, the work on both along coordinate 2",
     "gromacs --pullx @coords23-pullx.xvg --pullf @coords23-pullf.xvg --mdp @coords23.mdp --coord 2 --work total",
     {"coords23-total.FR.txt"},
     "the lines carry the work done on coordinates 2 and 3 together, along coordinate 2 (--work total)"},
    {"GROMACS coordinate 2 of two pulled, the other named",
     "gromacs --pullx @coords23-pullx.xvg --pullf @coords23-pullf.xvg --coord 2",
     {"coords23-coord2.FR.txt"},
     "coords23-pullf.xvg: coordinate 3 moves as well as coordinate 2, and the work done on the system is the sum"},
    {"GROMACS pairs given one after the other, as grouped",
     "gromacs --pullx @gromacs-pullx.xvg --pullf @gromacs-pullf.xvg --pullx @strides-pullx.xvg --pullf @strides-pullf.xvg "
     "--coord 1",
     {"gromacs-coord1.FR.txt", "strides.FR.txt"},
     "different times between records (100 fs, 40 fs)"},
    {"PLUMED with SET lines and a restart",
     "plumed @plumed-COLVAR --arg d --bias restraint --length",
     {"plumed.FR.txt"},
     "time step for pulldist: 20 fs"},
    {"PLUMED without _kappa, restarted from an older checkpoint with the work from 0",
     "plumed @plumed-work-COLVAR --arg d --bias restraint --length",
     {"plumed-work.FR.txt"},
     "the work of each step from restraint.d_work"},
    {"PLUMED, a periodic torsion across pi",
     "plumed @plumed-torsion-COLVAR --arg phi --bias pull --units native",
     {"torsion.FR.txt"},
     "1 step(s) in which the printed centre pull.phi_cntr jumps by a full turn (the first ends at line 7"},
    {"two PLUMED files",
     "plumed @plumed-COLVAR @plumed-COLVAR --arg d --bias restraint --length",
     {"plumed.FR.txt", "plumed.FR.txt"},
     "time step for pulldist: 20 fs"},
    {"colvars.traj with its header every restart, the restart step again to the 10th digit",
     "columns @colvars.traj --time step --position x0_d --force fa_d --step-fs 2",
     {"colvars.FR.txt"},
     "time step for pulldist: 200 fs"},
    {"colvars.traj of GROMACS, in nm and kJ/mol",
     "columns @colvars-gromacs.traj --time step --position x0_d --force fa_d --step-fs 2 --from-units nm,kJ/mol",
     {"colvars-gromacs.FR.txt"},
     "lambda in FR.txt is in Angstrom, works in kcal/mol"},
    {"colvars.traj with the accumulated work of the moving bias",
     "columns @colvars-work.traj --time step --position x0_d --work W_pull --step-fs 2",
     {"colvars-work.FR.txt"},
     "the work of each step from the column \"W_pull\", F = dW/dlambda"},
    {"PLUMED restraint on two arguments, both pulled: its total work along d1",
     "plumed @plumed-2arg-COLVAR --arg d1 --bias restraint --length --work total",
     {"plumed-2arg-total.FR.txt"},
     "the lines carry the work done on arguments d1 and d2 together, along argument d1 (--work total)"},
    {"PLUMED schedule that holds the centre before and after the pull",
     "plumed @plumed-hold-COLVAR --arg d --bias restraint --length",
     {"plumed-hold.FR.txt"},
     "note: " MD_SAMPLES_DIR "/plumed-hold-COLVAR: the centre stands still over the first 2 lines and the last 2 lines"},
    {"CSV with CR LF, quoted names and a repeated header",
     "columns @pull.csv --time 1 --position 2 --force 3",
     {"csv.FR.txt"},
     "time step for pulldist: 500 fs"},
    {"CSV by header names",
     "columns @pull.csv --time time_ps --position lambda_A --force force_kcal_per_mol_A",
     {"csv.FR.txt"},
     "500 fs"},
    {"AMBER steered MD, one CV: the work column",
     "amber @amber-smd.txt",
     {"amber.FR.txt"},
     "the work of each step from the work column"},
    {"AMBER steered MD, two CVs: the force of CV 1",
     "amber @amber-2cv-smd.txt --cv 1",
     {"amber-cv1.FR.txt"},
     "2 CVs; CV 1 taken"},
    {"AMBER steered MD, two CVs pulled: the work column on both along CV 1",
     "amber @amber-2cv-pulled-smd.txt --cv 1 --work total",
     {"amber-2cv-total.FR.txt"},
     "the lines carry the work done on CVs 1 and 2 together, along CV 1 (--work total)"},
    {"NAMD SMD log with its configuration",
     "namd-smd @namd-smd.log --config @namd-smd.conf",
     {"namd.FR.txt"},
     "time step for pulldist: 200 fs"},
    {"NAMD SMD log with the settings given",
     "namd-smd @namd-smd.log --spring 7 --velocity 0.00002 --direction 0,0,2 --step-fs 2",
     {"namd.FR.txt"},
     "lambda = 12.3456 + 2e-05 Angstrom/step"},
};

TEST(Convert, SampleFilesGiveTheirLines) {
    for (const SampleCase& c : sampleCases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        const Outcome o = run(folder.path(), convertProgram() + " " + withSamples(c.arguments));
        ASSERT_EQ(o.status, 0) << o.err;
        std::string expected;
        for (const char* part : c.expected) expected += readText(sample(part));
        EXPECT_EQ(firstDifferingLine(readText(folder / "FR.txt"), expected), "");
        EXPECT_NE(o.err.find(c.report), std::string::npos) << o.err;
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"FR.txt"}) << "a temporary was left";
    }
}

TEST(Convert, WritesWhereMinusOSays) {
    Folder folder;
    const std::string convert =
        convertProgram() + " " + withSamples("plumed @plumed-COLVAR --arg d --bias restraint --length");
    Outcome o = run(folder.path(), convert + " -o -");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, readText(sample("plumed.FR.txt")));
    EXPECT_TRUE(folder.entries().empty());
    ASSERT_EQ(::mkdir((folder / "run").c_str(), 0755), 0);
    o = run(folder.path(), convert + " -o run/pulled.txt");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(readText(folder / "run/pulled.txt"), readText(sample("plumed.FR.txt")));
    EXPECT_EQ(o.out, "");
}

// Records whose lambda does not change (a slow pull printed with few digits)
// make lines of zero length; they are written, and counted in a warning.
TEST(Convert, WarnsOfLinesWithoutMotion) {
    Folder folder;
    writeText(folder / "slow.dat", "0 1.0 2\n1 1.0 3\n2 1.1 3\n3 1.1 2\n4 1.2 2\n");
    const Outcome o = run(folder.path(), convertProgram() + " columns slow.dat --time 1 --position 2 --force 3");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(readText(folder / "FR.txt"), "1 1 2.5 0 0 0\n1 1.1 3 0 0 0\n1.1 1.1 2.5 0 0 0\n1.1 1.2 2 0 0 0\n");
    EXPECT_NE(o.err.find("warning: slow.dat: 2 lines (the first is line 1 of this input) have x1 = x2"),
              std::string::npos)
        << o.err;
}

// Headers for small GROMACS files: pullx with the reference value, pullf of
// one coordinate.
const std::string pullx = "# pull output\n@    title \"Pull COM\"\n@ s0 legend \"1\"\n@ s1 legend \"1 ref\"\n";
// GROMACS writes legends only for a file of several data sets.
const std::string pullf = "@    title \"Pull force\"\n";
const std::string colvarFields = "#! FIELDS time d r.bias r.force2 r.d_cntr r.d_work r.d_kappa r.work\n";

struct ErrorCase {
    const char* name;
    std::vector<std::pair<const char*, std::string>> files;  // written into the folder first
    const char* arguments;
    int status;
    std::vector<const char*> messages;  // standard error must contain each
};

const ErrorCase errorCases[] = {
    {"no reference column and no spring constant",
     {{"x.xvg", "0\t2.5\n0.1\t2.6\n"}, {"f.xvg", "0\t1\n0.1\t2\n"}},
     "gromacs --pullx x.xvg --pullf f.xvg",
     1,
     {"x.xvg: no reference column \"1 ref\"", "lambda = x + f/k", "--spring K", "--mdp FILE"}},
    {"an .mdp without the spring constant",
     {{"x.xvg", "0\t2.5\n0.1\t2.6\n"}, {"f.xvg", "0\t1\n0.1\t2\n"}, {"run.mdp", "pull-coord1-rate = 0.01\n"}},
     "gromacs --pullx x.xvg --pullf f.xvg --mdp run.mdp",
     1,
     {"run.mdp sets no pull-coord1-k"}},
    {"no such coordinate",
     {{"x.xvg", pullx + "0\t2.5\t2.5\n0.1\t2.6\t2.6\n"}, {"f.xvg", pullf + "0\t1\n0.1\t2\n"}},
     "gromacs --pullx x.xvg --pullf f.xvg --coord 2",
     1,
     {"f.xvg: --coord 2, but the file has 1 force column(s) and no legends"}},
    {"a fixed reference (an umbrella window), known from the .mdp",
     {{"x.xvg", "0\t2.5\n0.1\t2.6\n"}, {"f.xvg", "0\t1\n0.1\t2\n"},
      {"run.mdp", "pull-coord1-k = 1000\npull_coord1_rate = 0.0\n"}},
     "gromacs --pullx x.xvg --pullf f.xvg --mdp run.mdp",
     1,
     {"run.mdp: pull-coord1-rate = 0: the reference does not move", "WHAM"}},
    {"a fixed reference, found in the files",
     {{"x.xvg", "0\t2.5\n0.1\t2.52\n0.2\t2.49\n0.3\t2.51\n"}, {"f.xvg", "0\t0\n0.1\t-20\n0.2\t10\n0.3\t-10\n"}},
     "gromacs --pullx x.xvg --pullf f.xvg --spring 1000",
     1,
     {"lambda (lambda = x + f/k with k = 1000 kJ/mol/nm^2 given with --spring) does not move", "WHAM"}},
    {"a constant-force pull",
     {{"x.xvg", "0\t2.5\n0.1\t2.6\n"}, {"f.xvg", "0\t1\n0.1\t2\n"},
      {"run.mdp", "pull-coord1-type = constant-force\npull-coord1-rate = 0.01\n"}},
     "gromacs --pullx x.xvg --pullf f.xvg --mdp run.mdp",
     1,
     {"pull-coord1-type = constant-force"}},
    {"an angle among several coordinates without the .mdp",
     {{"x.xvg", "@    yaxis  label \"Position (nm, deg)\"\n@ s0 legend \"1\"\n@ s1 legend \"2\"\n0\t60\t2.5\n0.1\t61\t2.6\n"},
      {"f.xvg", "@ s0 legend \"1\"\n@ s1 legend \"2\"\n0\t1\t1\n0.1\t2\t2\n"}},
     "gromacs --pullx x.xvg --pullf f.xvg --spring 500 --coord 1",
     1,
     {"a coordinate is an angle; which one the files do not say: give the run's .mdp"}},
    {"several coordinates without --coord",
     {{"x.xvg", "@ s0 legend \"1\"\n@ s1 legend \"1 ref\"\n@ s2 legend \"2\"\n@ s3 legend \"2 ref\"\n0\t1\t1\t2\t2\n"},
      {"f.xvg", "@ s0 legend \"1\"\n@ s1 legend \"2\"\n0\t1\t1\n"}, {"run.mdp", "pull-coord1-rate = 0\npull-coord2-rate = 0.01\n"}},
     "gromacs --pullx x.xvg --pullf f.xvg --mdp run.mdp",
     1,
     {"f.xvg: the files hold pull coordinates 1 and 2 (by run.mdp, 2 moves): choose the one pulled along with --coord K"}},
    {"several CVs without --cv",
     {{"smd.txt", "# MD time (ps), CV, handle_position, spring_constant, work\n 0.0 1 2 1 2 5 5 0\n"}},
     "amber smd.txt",
     1,
     {"smd.txt: the file holds 2 CVs: choose the one pulled along with --cv K"}},
    {"a pullf looked for by the pullx's name",
     {{"run-pullx.xvg", "0\t2.5\n0.1\t2.6\n"}},
     "gromacs run-pullx.xvg --spring 1000",
     1,
     {"cannot open run-pullf.xvg: No such file or directory (looked for as the pullf of run-pullx.xvg, by its name"}},
    {"a pullf alone without the .mdp", {}, "gromacs --pullf f.xvg", 2, {"or --pullf with the run's --mdp"}},
    {"a pullf alone whose init is added to the starting value",
     {{"f.xvg", "0\t1\n0.1\t2\n"}, {"run.mdp", "pull-coord1-k = 1000\npull-coord1-rate = 0.01\npull-coord1-start = yes\n"}},
     "gromacs --pullf f.xvg --mdp run.mdp",
     1,
     {"run.mdp: pull-coord1-start = yes", "give the pullx as well"}},
    {"--work total without the other coordinate's lambda",
     {{"x.xvg", "@ s0 legend \"1\"\n@ s1 legend \"1 ref\"\n@ s2 legend \"2\"\n0\t1\t1\t2\n"},
      {"f.xvg", "@ s0 legend \"1\"\n@ s1 legend \"2\"\n0\t1\t1\n"}},
     "gromacs --pullx x.xvg --pullf f.xvg --coord 1 --work total",
     1,
     {"f.xvg: --work total needs lambda of coordinate 2 as well: its column \"2 ref\""}},
    {"--work of a word gromacs does not know", {}, "gromacs a-pullx.xvg --work own", 2,
     {"the value \"own\" of --work is not \"total\""}},
    {"a pullx without legends and more columns than its pullf",
     {{"x.xvg", "0\t2.5\t1.2\t3.7\n"}, {"f.xvg", "0\t1\n"}},
     "gromacs --pullx x.xvg --pullf f.xvg --spring 1000",
     1,
     {"x.xvg: 3 columns and no legends: a pullx without legends is read as one value per coordinate"}},
    {"an xmgrace file with one block per data set",
     {{"x.xvg", "@ s0 legend \"1\"\n@ s1 legend \"1 ref\"\n0\t2.5\n0.1\t2.6\n&\n0\t2.5\n0.1\t2.6\n&\n"},
      {"f.xvg", "0\t1\n0.1\t2\n"}},
     "gromacs --pullx x.xvg --pullf f.xvg",
     1,
     {"x.xvg: line 3: the row has 2 fields, but the legends name a time and 2 columns", "after '&'"}},
    {"a table whose times start again after '&'",
     {{"x.xvg", "0\t2.5\n0.1\t2.6\n&\n0\t2.5\n"}, {"f.xvg", "0\t1\n0.1\t2\n"}},
     "gromacs --pullx x.xvg --pullf f.xvg --spring 1000",
     1,
     {"x.xvg: line 4: after the data-set separator '&' of line 3 the times start again"}},
    {"a legend that does not parse",
     {{"x.xvg", "@ s0 legend \"1\"\n@ s1 legend \"1 ref\n0\t2.5\t2.5\n"}, {"f.xvg", pullf + "0\t1\n"}},
     "gromacs --pullx x.xvg --pullf f.xvg",
     1,
     {"x.xvg: line 2: the legend line", "does not parse"}},
    {"a field that is no number",
     {{"x.xvg", pullx + "0\t2.5\t2.5\n0.1\t2.6\t2.6\n0.2\t2.7\t2.7\n"}, {"f.xvg", pullf + "0\t1\n0.1\t-1.2.3\n"}},
     "gromacs --pullx x.xvg --pullf f.xvg",
     1,
     {"f.xvg: line 3: the field \"-1.2.3\" of column 2 is not a number"}},
    {"a value that is not finite",
     {{"x.xvg", pullx + "0\t2.5\t2.5\n0.1\tnan\tnan\n"}, {"f.xvg", pullf + "0\t1\n0.1\t2\n"}},
     "gromacs --pullx x.xvg --pullf f.xvg",
     1,
     {"x.xvg: line 6: the field \"nan\"", "is not a finite number"}},
    {"a row cut short",
     {{"x.xvg", pullx + "0\t2.5\t2.5\n0.1\t2.6\n"}, {"f.xvg", pullf + "0\t1\n0.1\t2\n"}},
     "gromacs --pullx x.xvg --pullf f.xvg",
     1,
     {"x.xvg: line 6: the row has 2 fields, not 3 as the first row"}},
    {"files of unequal length",
     {{"x.xvg", pullx + "0\t2.5\t2.5\n0.1\t2.6\t2.6\n0.2\t2.7\t2.7\n0.3\t2.8\t2.8\n"},
      {"f.xvg", pullf + "0\t1\n0.1\t2\n"}},
     "gromacs --pullx x.xvg --pullf f.xvg",
     1,
     {"x.xvg and f.xvg end at different times", "x.xvg: 4 records from 0 ps to 0.3 ps",
      "f.xvg: 2 records from 0 ps to 0.1 ps"}},
    {"no common time",
     {{"x.xvg", pullx + "0.01\t2.5\t2.5\n0.03\t2.6\t2.6\n"}, {"f.xvg", pullf + "0.02\t1\n0.04\t2\n"}},
     "gromacs --pullx x.xvg --pullf f.xvg",
     1,
     {"x.xvg and f.xvg have no time in common"}},
    {"a time that goes back",
     {{"x.xvg", pullx + "0\t2.5\t2.5\n0.1\t2.6\t2.6\n0.05\t2.7\t2.7\n"}, {"f.xvg", pullf + "0\t1\n0.1\t2\n0.05\t3\n"}},
     "gromacs --pullx x.xvg --pullf f.xvg",
     1,
     {"x.xvg: line 7: the time goes back from 0.1 ps to 0.05 ps with no header row before it"}},
    {"a missing file",
     {{"f.xvg", pullf + "0\t1\n"}},
     "gromacs --pullx nothere.xvg --pullf f.xvg",
     1,
     {"cannot open nothere.xvg: No such file or directory"}},
    {"a COLVAR without the spring constant and the work",
     {{"COLVAR", "#! FIELDS time d r.bias r.d_cntr\n 0 0.25 0 0.25\n"}},
     "plumed COLVAR --arg d --bias r",
     1,
     {"COLVAR: line 1: neither \"r.d_work\" (the work on the centre) nor \"r.d_kappa\"", "PRINT ARG=d,r.* prints it",
      "the fields are: time d r.bias r.d_cntr"}},
    {"a COLVAR whose spring constant changes at a fixed centre",
     {{"COLVAR", colvarFields + " 0 0.25 0 0 0.25 0 4184 0\n 0.02 0.251 0 0 0.25 0.001 8368 0.001\n"}},
     "plumed COLVAR --arg d --bias r",
     1,
     {"COLVAR: line 2 and line 3: lambda does not move between these records, but the work changes by 0.001",
      "convert only the part of the run in which the centre moves"}},
    {"two runs in one file",
     {{"COLVAR", colvarFields + " 0 0.25 0 0 0.25 0 8368 0\n 0.02 0.26 0 0 0.251 0 8368 0\n" + colvarFields +
                     " 0 0.25 0 0 0.25 0 8368 0\n 0.02 0.26 0 0 0.251 0 8368 0\n"}},
     "plumed COLVAR --arg d --bias r",
     1,
     {"COLVAR: line 5: after the header row before it the time starts again at 0 ps", "separate files"}},
    {"a COLVAR of another argument",
     {{"COLVAR", colvarFields + " 0 0.25 0 0 0.25 0 8368 0\n"}},
     "plumed COLVAR --arg dist --bias r",
     1,
     {"no field \"dist\" (the collective variable given with --arg)"}},
    {"a COLVAR without FIELDS",
     {{"COLVAR", " 0 0.25 0 0 0.25 0 8368 0\n"}},
     "plumed COLVAR --arg d --bias r",
     1,
     {"COLVAR: line 1: data before the #! FIELDS line"}},
    {"FIELDS that do not start with the time",
     {{"COLVAR", "#! FIELDS d r.d_cntr r.d_kappa\n 0.25 0.25 8368\n"}},
     "plumed COLVAR --arg d --bias r",
     1,
     {"COLVAR: line 1: the #! FIELDS line does not start with the time"}},
    {"a SET line with a bound that is no number",
     {{"COLVAR", colvarFields + "#! SET min_d -half\n 0 0.25 0 0 0.25 0 8368 0\n"}},
     "plumed COLVAR --arg d --bias r",
     1,
     {"COLVAR: line 2: the bound \"-half\" of min_d is neither a number nor a multiple of pi"}},
    {"a periodic variable taken as nm",
     {{"COLVAR", colvarFields + "#! SET min_d -pi\n#! SET max_d pi\n 0 0.25 0 0 0.25 0 8368 0\n"}},
     "plumed COLVAR --arg d --bias r --length",
     1,
     {"d is periodic, so its values are not lengths: leave out --length"}},
    {"a time that repeats with other values",
     {{"COLVAR", colvarFields + " 0 0.25 0 0 0.25 0 8368 0\n 0.02 0.26 0 0 0.251 0 8368 0\n"
                                " 0.02 0.27 0 0 0.251 0 8368 0\n"}},
     "plumed COLVAR --arg d --bias r",
     1,
     {"COLVAR: line 3 and line 4: the time 0.02 ps repeats with other values", "no header row between them"}},
    {"a colvars.traj whose step repeats with other values, named in steps",
     {{"colvars.traj", "# step d fa_d x0_d\n 0 1 0 1\n 100 1.1 0.5 1.01\n 100 1.2 0.7 1.01\n"}},
     "columns colvars.traj --time step --position x0_d --force fa_d --step-fs 2",
     1,
     {"colvars.traj: line 3 and line 4: the time 100 steps repeats with other values"}},
    {"a force so large that the mean of two overflows",
     {{"t.dat", "0 1 1e308\n1 2 1e308\n"}},
     "columns t.dat --time 1 --position 2 --force 3",
     1,
     {"t.dat: line 1 and line 2: the step between these records is not finite in FR.txt"}},
    {"times so far apart that the interval overflows",
     {{"t.dat", "-1.5e308 1 1\n1.5e308 2 1\n"}},
     "columns t.dat --time 1 --position 2 --force 3",
     1,
     {"t.dat: line 1 and line 2: the time between these records, inf fs, is not a finite number above 0"}},
    {"a runaway field, quoted cut short",
     {{"t.dat", "0 1 2\n1 " + std::string(200000, '7') + "x 3\n"}},
     "columns t.dat --time 1 --position 2 --force 3",
     1,
     {"t.dat: line 2: the field \"7777777777", "...\" (200001 characters) of column 2 is not a number"}},
    {"AMBER output without its header",
     {{"smd.txt", "0.0 1 1 1 0\n"}},
     "amber smd.txt",
     1,
     {"smd.txt: line 1: data before the header line \"# MD time (ps), CV, handle_position, spring_constant, work\""}},
    {"AMBER output of one CV asked for the second",
     {{"smd.txt", "# MD time (ps), CV, handle_position, spring_constant, work\n 0.0 1 1 1 0\n"}},
     "amber smd.txt --cv 2",
     1,
     {"smd.txt: --cv 2, but the file holds 1 CV(s)"}},
    {"a NAMD log without SMD lines",
     {{"run.log", "Info: NAMD 2.14\nENERGY: 0 1 2\n"}},
     "namd-smd run.log --spring 7 --velocity 0.00002 --direction 0,0,1 --step-fs 2",
     1,
     {"run.log: no SMD lines"}},
    {"NAMD settings missing",
     {{"run.log", "SMD  0 1 2 3 0 0 0\n"}},
     "namd-smd run.log --spring 7",
     2,
     {"namd-smd needs SMDVel (--velocity) SMDDir (--direction) timestep (--step-fs)"}},
    {"a single record",
     {{"COLVAR", colvarFields + " 0 0.25 0 0 0.25 0 8368 0\n"}},
     "plumed COLVAR --arg d --bias r",
     1,
     {"COLVAR: only one record"}},
    {"a column name that the header lacks",
     {{"t.dat", "# time lambda force\n0 1 2\n1 2 3\n"}},
     "columns t.dat --time time --position centre --force force",
     1,
     {"t.dat: --position centre: no column has that name (the columns: \"time\", \"lambda\", \"force\")"}},
    {"a column name without a header",
     {{"t.dat", "0 1 2\n1 2 3\n"}},
     "columns t.dat --time 1 --position lambda --force 3",
     1,
     {"t.dat: --position lambda: the file has no header row naming its columns"}},
    {"a column number beyond the row",
     {{"t.dat", "0 1 2\n1 2 3\n"}},
     "columns t.dat --time 1 --position 2 --force 4",
     1,
     {"t.dat: --force 4: the file has columns 1 to 3"}},
    {"a step column without the MD time step",
     {{"colvars.traj", "#       step    d    x0_d    fa_d\n 0 1 1 0\n 100 1.1 1.01 0.5\n"}},
     "columns colvars.traj --time step --position x0_d --force fa_d",
     1,
     {"the time column \"step\" counts MD steps: give the MD time step in fs with --step-fs"}},
    {"a word among the numbers",
     {{"t.csv", "time,lambda,force\n0,1,2\n1,2,3\n2,abc,4\n"}},
     "columns t.csv --time 1 --position 2 --force 3",
     1,
     {"t.csv: line 4: the field \"abc\" of column 2 (\"lambda\") is not a number"}},
    {"an empty field where a number belongs",
     {{"t.csv", "0,1.0,2,\n1,1.1,,\n"}},
     "columns t.csv --time 1 --position 2 --force 3",
     1,
     {"t.csv: line 2: the field \"\" of column 3 is not a number"}},
    {"no sub-command", {}, "", 2, {"a sub-command is needed", "usage: pulldist-convert gromacs"}},
    {"an engine it does not know", {}, "lammps log.lammps", 2, {"unknown sub-command \"lammps\""}},
    {"a pullx without its pullf",
     {},
     "gromacs --pullx a.xvg c.xvg --pullf b.xvg",
     2,
     {"gromacs needs one --pullf for each --pullx (given: 2 --pullx, 1 --pullf)"}},
    {"a file without --pullx whose name holds no pullx",
     {},
     "gromacs run.xvg",
     2,
     {"but \"run.xvg\" has no \"pullx\" in its name"}},
    {"an .mdp for some inputs but not all",
     {},
     "gromacs a-pullx.xvg b-pullx.xvg c-pullx.xvg --mdp a.mdp b.mdp",
     2,
     {"gromacs takes one --mdp for all inputs or one for each (given: 2 for 3 inputs)"}},
    {"units --from-units does not know",
     {},
     "columns t.dat --time 1 --position 2 --force 3 --from-units m,J",
     2,
     {"the value \"m,J\" of --from-units is not LENGTH,ENERGY"}},

    {"coordinate 0",
     {},
     "gromacs --pullx a.xvg --pullf b.xvg --coord 0",
     2,
     {"the value \"0\" of --coord is not a number 1, 2, ..."}},
    {"units other than native",
     {},
     "plumed COLVAR --arg d --bias r --units si",
     2,
     {"the value \"si\" of --units is not \"native\""}},
    {"an option of another sub-command",
     {},
     "gromacs --pullx a.xvg --pullf b.xvg --arg d",
     2,
     {"--arg is not an option of gromacs"}},
    {"columns without --force", {}, "columns t.dat --time 1 --position 2", 2, {"columns needs --force COL"}},
    {"plumed without --bias", {}, "plumed COLVAR --arg d", 2, {"plumed needs --bias"}},
    {"an option given twice",
     {},
     "plumed COLVAR --arg d --bias r -o a.txt -o b.txt",
     2,
     {"the option -o is given twice"}},
    {"a step of no time",
     {},
     "columns t.dat --time 1 --position 2 --force 3 --step-fs 0",
     2,
     {"the value \"0\" of --step-fs is not a number above 0"}},
    {"an output that is an input",
     {},
     "columns FR.txt --time 1 --position 2 --force 3",
     1,
     {"-o FR.txt is the input FR.txt: the conversion would overwrite it"}},
    {"an output in a missing folder",
     {{"t.dat", "0 1 2\n1 2 3\n"}},
     "columns t.dat --time 1 --position 2 --force 3 -o nowhere/FR.txt",
     1,
     {"cannot create a file for nowhere/FR.txt: No such file or directory"}},
};

TEST(Convert, RefusesWhatItCannotConvert) {
    const std::string previous = "1 2 3 0 0 0\n";
    for (const ErrorCase& c : errorCases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        writeText(folder / "FR.txt", previous);
        std::vector<std::string> names{"FR.txt"};
        for (const auto& [name, text] : c.files) {
            writeText(folder / name, text);
            names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        const Outcome o = run(folder.path(), convertProgram() + " " + c.arguments);
        EXPECT_EQ(o.status, c.status) << o.err;
        for (const char* m : c.messages)
            EXPECT_NE(o.err.find(m), std::string::npos) << "missing: " << m << "\n" << o.err;
        EXPECT_EQ(readText(folder / "FR.txt"), previous) << "the previous FR.txt changed";
        EXPECT_EQ(folder.entries(), names) << "a file was left behind";
    }
}

// A conversion stopped by a signal while it reads (here from a pipe that is
// still being written) removes its temporary, leaves FR.txt alone and says
// so, with exit status 128 + the signal's number.
TEST(Convert, StoppedBySignalLeavesNothingHalfWritten) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        Folder folder;
        const std::string previous = "1 2 3 0 0 0\n";
        writeText(folder / "FR.txt", previous);
        ASSERT_EQ(::mkfifo((folder / "pull.dat").c_str(), 0600), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // As a user's shell starts it, whatever the test runner ignores.
            for (int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, SIG_DFL);
            if (::chdir(folder.path().c_str()) != 0 || !std::freopen("stop.err", "w", stderr)) ::_exit(99);
            ::execl(PULLDIST_CONVERT_EXE, PULLDIST_CONVERT_EXE, "columns", "pull.dat", "--time", "1", "--position", "2",
                    "--force", "3", static_cast<char*>(nullptr));
            ::_exit(98);
        }
        std::FILE* pipe = std::fopen((folder / "pull.dat").c_str(), "w");
        ASSERT_NE(pipe, nullptr);
        for (int i = 0; i < 20000; ++i) std::fprintf(pipe, "%d %g %g\n", i, 2.5 + i * 1e-4, 0.5);
        std::fflush(pipe);
        // Its temporary exists by now; wait until the rows are read into it.
        const std::string temporaryOfChild = std::string(".pulldist-convert-tmp-") + std::to_string(child) + "-";
        bool temporary = false;
        for (int wait = 0; wait < 500 && !temporary; ++wait) {
            for (const std::string& e : folder.entries()) temporary = temporary || e.rfind(temporaryOfChild, 0) == 0;
            if (!temporary) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(temporary) << "no temporary appeared";
        ASSERT_EQ(::kill(child, signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        std::fclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal) << "status " << status;
        EXPECT_EQ(readText(folder / "stop.err"), std::string("\npulldist-convert: stopped by SIG") +
                                                     ::sigabbrev_np(signal) +
                                                     "; files not yet complete were removed, earlier files "
                                                     "are as they were\n");
        EXPECT_EQ(readText(folder / "FR.txt"), previous);
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{"FR.txt", "pull.dat", "stop.err"}));
    }
}

// The temporaries that a killed conversion left beside its output (kill -9
// gives it no time to remove them) go with the next conversion there; those
// of a conversion still running stay.
TEST(Convert, RemovesTheTemporariesOfKilledConversions) {
    Folder folder;
    writeText(folder / "t.dat", "0 1 2\n1 2 3\n");
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string killed = ".pulldist-convert-tmp-" + std::to_string(ended) + "-0";
    const std::string running = ".pulldist-convert-tmp-" + std::to_string(::getpid()) + "-0";
    writeText(folder / killed, "1 2 2.5 0");
    writeText(folder / running, "1 2 2.5 0 0 0\n");
    const Outcome o = run(folder.path(), convertProgram() + " columns t.dat --time 1 --position 2 --force 3");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{running, "FR.txt", "t.dat"}));
}

}  // namespace

namespace {

using namespace mdtools_test;

// An output that names a device or a FIFO is written in place, as "-" is:
// the node stays what it was. Anything else that is not a regular file is
// refused, and nothing is left beside it.
TEST(Convert, WritesDevicesAndFifosInPlace) {
    const std::string convert = convertProgram() + " columns t.dat --time 1 --position 2 --force 3";
    Folder folder;
    writeText(folder / "t.dat", "0 1 2\n1 2 3\n");
    Outcome o = run(folder.path(), convert + " -o /dev/null");
    ASSERT_EQ(o.status, 0) << o.err;
    struct stat null;
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode)) << "/dev/null is no longer a device";
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    o = run(folder.path(), "cat pipe > got.txt & " + convert + " -o pipe; wait");
    ASSERT_EQ(o.status, 0) << o.err;
    struct stat pipe;
    ASSERT_EQ(::stat((folder / "pipe").c_str(), &pipe), 0);
    EXPECT_TRUE(S_ISFIFO(pipe.st_mode)) << "the FIFO was replaced";
    EXPECT_EQ(readText(folder / "got.txt"), "1 2 2.5 0 0 0\n");
    // A conversion that fails while a device is its output says why and
    // ends with status 1, the device as it was.
    writeText(folder / "bad.dat", "0 1 2\n1 x 3\n");
    o = run(folder.path(), convertProgram() + " columns bad.dat --time 1 --position 2 --force 3 -o /dev/null");
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find("bad.dat"), std::string::npos) << o.err;
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode)) << "/dev/null is no longer a device";
    ASSERT_EQ(::unlink((folder / "bad.dat").c_str()), 0);
    o = run(folder.path(), "mkdir out && " + convert + " -o out");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("pulldist-convert: -o out: it is a directory; give a file name\n"), std::string::npos) << o.err;
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"got.txt", "out", "pipe", "t.dat"}));
}

// Under a file-size limit the write fails with EFBIG instead of the signal
// killing the program: one message, exit status 1, no temporary, the earlier
// FR.txt as it was.
TEST(Convert, FileSizeLimitIsAFailedWrite) {
    Folder folder;
    std::string rows;
    for (int i = 0; i < 5000; ++i) rows += std::to_string(i) + " " + std::to_string(2.5 + i * 1e-3) + " 0.5\n";
    writeText(folder / "t.dat", rows);
    writeText(folder / "FR.txt", "1 2 3 0 0 0\n");
    const Outcome o =
        run(folder.path(), "ulimit -f 16 && " + convertProgram() + " columns t.dat --time 1 --position 2 --force 3");
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find("cannot write FR.txt: File too large"), std::string::npos) << o.err;
    EXPECT_EQ(readText(folder / "FR.txt"), "1 2 3 0 0 0\n");
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"FR.txt", "t.dat"}));
}

// Pulls that all go one way are said to be so, with the two ways on.
TEST(Convert, SaysWhenEveryStepGoesOneWay) {
    Folder folder;
    writeText(folder / "up.dat", "0 1 2\n1 2 3\n2 3 3\n");
    writeText(folder / "down.dat", "3 3 2\n4 2 3\n5 1 3\n");
    const std::string convert = convertProgram() + " columns %s --time 1 --position 2 --force 3";
    auto with = [&](const std::string& files) {
        std::string c = convert;
        return run(folder.path(), c.replace(c.find("%s"), 2, files));
    };
    Outcome o = with("up.dat");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("every step of FR.txt moves lambda upwards"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("pulls back over the same range"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("work_distributions/pmfOneWay.txt of pulldist --temperature T --range 1 3;"),
              std::string::npos)
        << o.err;
    o = with("up.dat down.dat");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err.find("every step of FR.txt"), std::string::npos) << o.err;
}

}  // namespace

namespace {

using namespace mdtools_test;

const std::string refPullx = "@ s0 legend \"1\"\n@ s1 legend \"1 ref\"\n0\t2.5\t2.5\n0.1\t2.6\t2.6\n0.2\t2.7\t2.7\n";
const std::string onePullf = "0\t1\n0.1\t2\n0.2\t3\n";
const std::string pullMdp = "pull-coord1-k = 1000\npull-coord1-rate = 1\n";

struct OverwriteCase {
    const char* name;
    const char* setup;  // shell commands run first in the folder
    const char* arguments;
};

// Whatever its spelling, the output is never a file the conversion reads: the
// inputs, every .mdp, the NAMD configuration. One line, exit status 1, every
// file as it was.
TEST(Convert, NeverWritesOverAFileItReads) {
    const OverwriteCase cases[] = {
        {"the .mdp", "", "gromacs --pullx x.xvg --pullf f.xvg --mdp run.mdp -o run.mdp"},
        {"the .mdp as ./name", "", "gromacs --pullx x.xvg --pullf f.xvg --mdp run.mdp -o ./run.mdp"},
        {"the second of two .mdp files", "cp x.xvg y.xvg && cp f.xvg g.xvg && cp run.mdp two.mdp",
         "gromacs --pullx x.xvg y.xvg --pullf f.xvg g.xvg --mdp run.mdp two.mdp -o two.mdp"},
        {"the NAMD configuration", "", "namd-smd smd.log --config smd.namd -o smd.namd"},
        {"a hard link of an input", "ln f.xvg out.txt", "gromacs --pullx x.xvg --pullf f.xvg -o out.txt"},
        {"a symbolic link to the configuration", "ln -s smd.namd out.txt", "namd-smd smd.log --config smd.namd -o out.txt"},
    };
    for (const OverwriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        writeText(folder / "x.xvg", refPullx);
        writeText(folder / "f.xvg", onePullf);
        writeText(folder / "run.mdp", pullMdp);
        writeText(folder / "smd.log", "SMD  0 0 0 10 0 0 69.479\nSMD  100 0 0 10.001 0 0 69.479\n");
        writeText(folder / "smd.namd", "SMDk 7\nSMDVel 0.00002\nSMDDir 0 0 1\ntimestep 2\n");
        ASSERT_EQ(run(folder.path(), c.setup).status, 0);
        std::vector<std::pair<std::string, std::string>> before;
        for (const std::string& name : folder.entries()) before.emplace_back(name, readText(folder / name));
        const Outcome o = run(folder.path(), convertProgram() + " " + c.arguments);
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_NE(o.err.find("the conversion would overwrite it"), std::string::npos) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        std::vector<std::pair<std::string, std::string>> after;
        for (const std::string& name : folder.entries()) after.emplace_back(name, readText(folder / name));
        EXPECT_EQ(after, before) << "a file changed or was left behind";
    }
}

// SMDDir is a direction: any length but 0 gives the same lines, however its
// squares would overflow or underflow.
TEST(Convert, DirectionOfAnyLengthButZero) {
    Folder folder;
    const std::string convert =
        convertProgram() + " namd-smd \"" + sample("namd-smd.log") + "\" --spring 7 --velocity 0.00002 --step-fs 2 -o - --direction ";
    const Outcome unit = run(folder.path(), convert + "0,0,1");
    ASSERT_EQ(unit.status, 0) << unit.err;
    EXPECT_EQ(unit.out, readText(sample("namd.FR.txt")));
    for (const char* direction : {"0,0,1e200", "0,0,1e-200", "0,0,4.9e-324", "0,0,1.7e308"}) {
        SCOPED_TRACE(direction);
        const Outcome o = run(folder.path(), convert + direction);
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.out, unit.out);
    }
    const Outcome zero = run(folder.path(), convert + "0,0,0");
    EXPECT_EQ(zero.status, 2);
    EXPECT_NE(zero.err.find("SMDDir, a vector that is not 0"), std::string::npos) << zero.err;
}

// A CSV field in quotes may hold a comma (RFC 4180): a header "time, ps" is
// one column, named as it is written.
TEST(Convert, QuotedCsvFieldsKeepTheirCommas) {
    Folder folder;
    writeText(folder / "pull.csv", "\"time, ps\",\"lambda, \"\"A\"\"\",force\r\n0,1,2\r\n1,2,3\r\n\"time, ps\",\"lambda, \"\"A\"\"\",force\r\n2,3,3\r\n");
    const Outcome o = run(folder.path(), convertProgram() +
                                             " columns pull.csv --time 'time, ps' --position 'lambda, \"A\"' --force force -o -");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "1 2 2.5 0 0 0\n2 3 3 0 0 0\n");
}

}  // namespace

namespace {

using namespace mdtools_test;

// The messages users see most, word for word: a GROMACS pull in its default
// layout, converted in the folder of its files.
TEST(Convert, TellsAPullInTheseWords) {
    Folder folder;
    for (const char* name : {"default-pullx.xvg", "default-pullf.xvg"}) {
        writeText(folder / name, readText(sample(name)));
    }
    writeText(folder / "pull.mdp", readText(sample("default.mdp")) + "ref-t = 300\n");
    const Outcome o = run(folder.path(), convertProgram() + " gromacs default-pullx.xvg --mdp pull.mdp");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err,
              "pulldist-convert: default-pullx.xvg + default-pullf.xvg: 6 records, 5 lines, 100 fs between records\n"
              "pulldist-convert: default-pullx.xvg + default-pullf.xvg: lambda from 25 to 25.05 Angstrom, xi between "
              "24.9731 and 25.0536 Angstrom; largest extension lambda - xi 0.0269 Angstrom; final force 0.05162523901 "
              "kcal/mol/Angstrom\n"
              "pulldist-convert: note: default-pullx.xvg: lambda = x + f/k with k = 1000 kJ/mol/nm^2 from "
              "pull-coord1-k in pull.mdp\n"
              "pulldist-convert: note: default-pullx.xvg: paired by its name with default-pullf.xvg\n"
              "pulldist-convert: 5 lines written to FR.txt\n"
              "pulldist-convert: lambda in FR.txt is in Angstrom, works in kcal/mol\n"
              "pulldist-convert: note: every step of FR.txt moves lambda upwards (forward only): one-way pulls give "
              "pulldist's one-way PMF from their accumulated work (Jarzynski's equality), "
              "work_distributions/pmfOneWay.txt of pulldist --temperature 300 --range 25 25.05; its PMF estimates "
              "from forward and reverse steps through the same bins need pulls back over the same range as well (a "
              "run from the end state with the rate reversed; see the manual's chapter on MD engines)\n"
              "pulldist-convert: time step for pulldist: 100 fs, the time between records\n"
              "pulldist-convert: lambda runs from 25 to 25.05 Angstrom; for pulldist: --range 25 25.05 --bins N "
              "--time-step 100 --temperature 300 --spring 2.390057361, with N at most 1 for ten lines a bin\n");
}

}  // namespace

// The converter's readers on small inputs laid out as each engine writes
// them: a table of input text and the records each must give (time, lambda,
// the force on lambda, the engine's work, xi), every number worked out by
// hand from the rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "convert/amberSmdFile.h"
#include "convert/colvarFile.h"
#include "convert/columnsFile.h"
#include "convert/gromacsPairs.h"
#include "convert/namdSmdLog.h"
#include "convert/restarts.h"
#include "convert/textLines.h"
#include "testFiles.h"

namespace {

using namespace pullconvert;

constexpr double no = notGiven;

using Folder = testing_support::TemporaryFolder;
using testing_support::writeFile;

struct Expected {
    double time, position, force, work, value;
};

using Make = std::function<std::unique_ptr<RecordReader>(const Folder&)>;

struct ReaderCase {
    const char* name;
    std::vector<std::pair<const char*, std::string>> files;
    Make make;
    std::vector<Expected> records;
};

bool same(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

GromacsChoice gromacs(double spring = 0, const char* mdp = "") {
    GromacsChoice c;
    c.spring = spring;
    c.mdp = mdp;
    return c;
}

const std::string colvarHeader = "#! FIELDS time d r.bias r.force2 r.d_cntr r.d_work r.d_kappa r.work\n";

const ReaderCase readerCases[] = {
    {"GROMACS default layout: lambda = x + f/k",
     {{"x.xvg", "@    title \"Pull COM\"\n0.0000\t2.49731\n0.1000\t2.49902\n"},
      {"f.xvg", "@    title \"Pull force\"\n0.0000\t2.69\n0.1000\t1.98\n"}},
     [](const Folder& d) { return std::make_unique<GromacsPairs>(d / "x.xvg", d / "f.xvg", gromacs(1000)); },
     {{0, 2.49731 + 2.69 / 1000, 2.69, no, 2.49731}, {0.1, 2.49902 + 1.98 / 1000, 1.98, no, 2.49902}}},
    {"GROMACS reference column of coordinate 2, pullf with legends",
     {{"x.xvg", "@ s0 legend \"1\"\n@ s1 legend \"2\"\n@ s2 legend \"2 ref\"\n0\t1.1\t2.5\t2.51\n0.2\t1.1\t2.6\t2.61\n"},
      {"f.xvg", "@ s0 legend \"1\"\n@ s1 legend \"2\"\n0\t0\t10\n0.2\t0\t-10\n"}},
     [](const Folder& d) {
         GromacsChoice c = gromacs();
         c.coordinate = 2;
         return std::make_unique<GromacsPairs>(d / "x.xvg", d / "f.xvg", c);
     },
     {{0, 2.51, 10, no, 2.5}, {0.2, 2.61, -10, no, 2.6}}},
    {"GROMACS pullx written twice as often as pullf: the common times",
     {{"x.xvg", "0\t2.5\n0.1\t2.6\n0.2\t2.7\n"}, {"f.xvg", "0\t1\n0.2\t3\n"}},
     [](const Folder& d) { return std::make_unique<GromacsPairs>(d / "x.xvg", d / "f.xvg", gromacs(1000)); },
     {{0, 2.5 + 1 / 1000.0, 1, no, 2.5}, {0.2, 2.7 + 3 / 1000.0, 3, no, 2.7}}},
    {"GROMACS rows after an '&' that continue the table",
     {{"x.xvg", "0\t2.5\n&\n0.1\t2.6\n"}, {"f.xvg", "0\t1\n0.1\t2\n"}},
     [](const Folder& d) { return std::make_unique<GromacsPairs>(d / "x.xvg", d / "f.xvg", gromacs(1000)); },
     {{0, 2.5 + 1 / 1000.0, 1, no, 2.5}, {0.1, 2.6 + 2 / 1000.0, 2, no, 2.6}}},
    {"PLUMED with the work and the spring constant",
     {{"COLVAR", colvarHeader + " 0.000000 0.249 0 0 0.25 0 8368 0\n 0.020000 0.2512 0 0 0.2502 0.00012 8368 0.00012\n"}},
     [](const Folder& d) { return std::make_unique<ColvarFile>(d / "COLVAR", "d", "r", true, false); },
     {{0, 0.25, 8368 * (0.25 - 0.249), 0, 0.249}, {0.02, 0.2502, 8368 * (0.2502 - 0.2512), 0.00012, 0.2512}}},
    {"PLUMED without _kappa: the work alone",
     {{"COLVAR", "#! FIELDS time d r.d_cntr r.d_work\n 0 0.249 0.25 0\n 0.02 0.2512 0.2502 0.00012\n"}},
     [](const Folder& d) { return std::make_unique<ColvarFile>(d / "COLVAR", "d", "r", true, false); },
     {{0, 0.25, no, 0, 0.249}, {0.02, 0.2502, no, 0.00012, 0.2512}}},
    {"PLUMED periodic centre printed wrapped: lambda followed across pi, xi beside it",
     {{"COLVAR", "#! FIELDS time phi p.phi_cntr p.phi_kappa\n#! SET min_phi -pi\n#! SET max_phi pi\n"
                 " 0 3.1 3.13 100\n 1 -3.1 -3.12 100\n"}},
     [](const Folder& d) { return std::make_unique<ColvarFile>(d / "COLVAR", "phi", "p", false, true); },
     {{0, 3.13, 100 * (3.13 - 3.1), no, 3.1},
      {1, 3.13 + (-3.12 - 3.13 + 2 * M_PI), 100 * (-3.12 + 3.1), no, 3.13 + (-3.12 - 3.13 + 2 * M_PI) - (-3.12 + 3.1)}}},
    {"colvars.traj: '#' header, steps, the header again",
     {{"colvars.traj", "# step d fa_d x0_d\n 0 25.0 -0.1 24.99\n# step d fa_d x0_d\n 100 25.1 0.2 25.12\n"}},
     [](const Folder& d) {
         ColumnChoice c;
         c.time = "step", c.position = "x0_d", c.force = "fa_d", c.stepFs = 2;
         return std::make_unique<ColumnsFile>(d / "colvars.traj", c);
     },
     {{0, 24.99, -0.1, no, no}, {100, 25.12, 0.2, no, no}}},
    {"CSV with quoted names, a comma inside one, CR LF, nm and kJ/mol",
     {{"pull.csv", "\"t, ps\",\"lambda\",\"f\"\r\n0,0.25,4.184\r\n0.5,0.26,8.368\r\n"}},
     [](const Folder& d) {
         ColumnChoice c;
         c.time = "t, ps", c.position = "lambda", c.force = "f", c.lengthUnit = "nm", c.energyUnit = "kJ/mol";
         return std::make_unique<ColumnsFile>(d / "pull.csv", c);
     },
     {{0, 0.25, 4.184, no, no}, {0.5, 0.26, 8.368, no, no}}},
    {"AMBER, one CV: the work column",
     {{"smd.txt", "#\n# MD time (ps), CV, handle_position, spring_constant, work\n#\n"
                  "      0.0000      3.51000000      3.50000000     20.00000000      0.00000000\n"
                  "      0.1000      3.52000000      3.55000000     20.00000000      0.05000000\n"
                  "# <> total work done:       0.05000000\n"}},
     [](const Folder& d) { return std::make_unique<AmberSmdFile>(d / "smd.txt", 1); },
     {{0, 3.5, 20 * (3.5 - 3.51), 0, 3.51}, {0.1, 3.55, 20 * (3.55 - 3.52), 0.05, 3.52}}},
    {"AMBER, CV 2 of two: its force, no work",
     {{"smd.txt", "# MD time (ps), CV, handle_position, spring_constant, work\n"
                  " 0.0 1.0 2.0 1.1 2.1 10.0 5.0 0.0\n 0.1 1.0 2.05 1.1 2.2 10.0 5.0 0.1\n"}},
     [](const Folder& d) { return std::make_unique<AmberSmdFile>(d / "smd.txt", 2); },
     {{0, 2.1, 5 * (2.1 - 2.0), no, 2.0}, {0.1, 2.2, 5 * (2.2 - 2.05), no, 2.05}}},
    {"NAMD SMD lines among the log: lambda0 + v t along the direction",
     {{"smd.log", "Info: NAMD\nSMDTITLE: TS   CURRENT_POSITION         FORCE\n"
                  "SMD  0 0 0 10 0 0 69.479\nENERGY: 0\nSMD  100 0 0 10.001 0 0 34.7395\n"}},
     [](const Folder& d) {
         NamdSmd s;
         s.spring = 7, s.velocity = 2e-5, s.stepFs = 2, s.direction[2] = 1;
         return std::make_unique<NamdSmdLog>(d / "smd.log", s);
     },
     {{0, 10 + 69.479 / 69.479 / 7, 69.479 / 69.479, no, 10},
      {100, 10 + 69.479 / 69.479 / 7 + 2e-5 * 100, 34.7395 / 69.479, no, 10.001}}},
};

TEST(ConvertReaders, GiveTheRecordsOfTheirRows) {
    for (const ReaderCase& c : readerCases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        for (const auto& [name, text] : c.files) writeFile(folder / name, text);
        const std::unique_ptr<RecordReader> reader = c.make(folder);
        std::vector<Record> got;
        Record r;
        while (reader->next(r)) got.push_back(r);
        ASSERT_EQ(got.size(), c.records.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE("record " + std::to_string(i + 1));
            const Expected& e = c.records[i];
            EXPECT_PRED2(same, got[i].time, e.time);
            EXPECT_NEAR(got[i].position, e.position, 1e-12 * std::fabs(e.position));
            if (std::isnan(e.force)) {
                EXPECT_TRUE(std::isnan(got[i].force)) << got[i].force;
            } else {
                EXPECT_NEAR(got[i].force, e.force, 1e-12 * std::fabs(e.force) + 1e-15);
            }
            EXPECT_PRED2(same, got[i].work, e.work);
            if (std::isnan(e.value)) {
                EXPECT_TRUE(std::isnan(got[i].value)) << got[i].value;
            } else {
                EXPECT_NEAR(got[i].value, e.value, 1e-12 * std::fabs(e.value));
            }
        }
    }
}

// Comma-separated fields are split outside quotes only, and quotes and the
// blanks around a field are not part of it.
TEST(ConvertReaders, SplitCsvOutsideQuotes) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {" \"time, ps\" , x ,", {"time, ps", "x", ""}},
        {"\"a \"\"b\"\", c\",d", {"a \"\"b\"\", c", "d"}},
        {"", {""}},
        {"1,,2", {"1", "", "2"}},
    };
    std::vector<std::string_view> fields;
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        splitCommaFields(line, fields);
        EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.end()), expected);
    }
    EXPECT_EQ(unquoted("a \"\"b\"\", c"), "a \"b\", c");
}

// SMDDir of any length but 0 is the same direction.
TEST(ConvertReaders, NormaliseAnyDirectionButZero) {
    const double cases[][3] = {{0, 0, 1e200}, {0, 0, 1e-200}, {0, 0, 4.9e-324}, {1e308, 1e308, 0}, {3, 4, 0}};
    const double expected[][3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {M_SQRT1_2, M_SQRT1_2, 0}, {0.6, 0.8, 0}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        double d[3] = {cases[i][0], cases[i][1], cases[i][2]};
        ASSERT_TRUE(normalise(d));
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(d[j], expected[i][j], 1e-15) << i << " " << j;
    }
    double zero[3] = {0, 0, 0};
    EXPECT_FALSE(normalise(zero));
}

}  // namespace

// The plotting tool as a user runs it, a process of its own: every picture of
// a simulated run written and listed, pictures put in place all or none under
// a file size limit and an earlier picture that may not be replaced, --help
// without matplotlib, and the search for a python3 that has numpy, pandas and
// matplotlib. What the pictures show, and the tool's refusals, are tested in
// one process by python/tests (ctest's Python.PackageAndPlotCommand).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "commandRun.h"
#include "runHelpers.h"
#include "testFiles.h"

namespace {

using namespace testing_support;

const std::string tool = PULLDIST_PLOT_TOOL;
const std::string fourBins = std::string(PULLDIST_CONFORMANCE_DIR) + "/../plot-fixtures/fourBins";

// The script that the build writes beside pulldist, with the interpreter found
// at configure time as its first line.
std::string builtTool() {
    const std::string exe = PULLDIST_EXE;
    return exe.substr(0, exe.rfind('/') + 1) + "pulldist-plot";
}

bool inContinuousIntegration() {
    const char* ci = std::getenv("CI");
    if (ci == nullptr) return false;
    std::string value(ci);
    for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return value == "true" || value == "1";
}

bool succeeds(const std::string& command) {
    return std::system((command + " > /dev/null 2>&1").c_str()) == 0;
}

// A python3 that has what drawing needs: the one on PATH, or Debian's own.
std::string pythonWithMatplotlib() {
    for (const char* python : {"python3", "/usr/bin/python3"}) {
        if (succeeds(std::string(python) + " -c 'import numpy, pandas, matplotlib'")) return python;
    }
    return "";
}

// Any python3, for what must work without matplotlib.
std::string anyPython() {
    for (const char* python : {"python3", "/usr/bin/python3"}) {
        if (succeeds(std::string(python) + " -c pass")) return python;
    }
    return "";
}

// In CI a missing interpreter is a failure, so that the plots are always tested there.
#define REQUIRE_INTERPRETER(variable, finder, what)                                                          \
    const std::string variable = finder();                                                                   \
    if (variable.empty()) {                                                                                  \
        if (inContinuousIntegration()) FAIL() << "no " what "; scripts/install-dependencies.sh installs it"; \
        GTEST_SKIP() << "no " what " (scripts/install-dependencies.sh installs it)";                         \
    }

// Runs a shell command in `folder`, its output captured beside the folder.
CommandOutcome runIn(const TemporaryFolder& folder, const std::string& command) {
    return runInFolder(folder.path(), command);
}

void copyFourBins(const TemporaryFolder& folder) {
    ASSERT_EQ(std::system(("cp -R '" + fourBins + "/.' '" + folder.path() + "'").c_str()), 0);
}

// Width and height from a PNG's IHDR chunk, or 0 when the file is no PNG.
std::pair<unsigned, unsigned> pngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) {
        return {0, 0};
    }
    auto big = [&](std::size_t at) {
        unsigned v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {big(16), big(20)};
}

// The picture `name` in `out` exists as a PNG of a readable size and an SVG,
// and the tool listed both on standard output.
void expectPicture(const TemporaryFolder& folder, const std::string& out, const std::string& name,
                   const std::string& listed) {
    const auto size = pngSize(readFile(folder / (out + "/" + name + ".png")));
    EXPECT_GT(size.first, 600u) << name;
    EXPECT_GT(size.second, 300u) << name;
    EXPECT_NE(readFile(folder / (out + "/" + name + ".svg")).find("<svg"), std::string::npos) << name;
    EXPECT_NE(listed.find(out + "/" + name + ".png"), std::string::npos) << name;
    EXPECT_NE(listed.find(out + "/" + name + ".svg"), std::string::npos) << name;
}

// The built script, as a user runs it after pulldist at 300 K: every picture,
// listed, and standard error empty.
TEST(PlotTool, DrawsEveryPictureOfASimulatedRun) {
    REQUIRE_INTERPRETER(python, pythonWithMatplotlib, "python3 with numpy, pandas and matplotlib");
    TemporaryFolder folder;
    ASSERT_EQ(runSimulator(folder.path(), "--speed 1000 --cycles 2"), 0);
    ASSERT_EQ(runPulldistWith(folder.path(), {"--temperature", "300", "--quiet"}, readFile(folder / "answers.txt"))
                  .status,
              0);
    const CommandOutcome plot =
        runIn(folder, "'" + builtTool() + "' --exact exactPMF.txt --temperature 300 --bins 0,12,24 --out pictures");
    ASSERT_EQ(plot.status, 0) << plot.err;
    EXPECT_EQ(plot.err, "");
    for (const char* name :
         {"pmf", "diffusion", "convergence", "work_distributions", "velocity_distributions", "pmf_one_way"}) {
        expectPicture(folder, "pictures", name, plot.out);
    }
    const std::string table = readFile(folder / "pictures/pmf.txt");
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 27);  // the header, the 25 bin starts and the end
}

// Every entry of a folder: "link", "folder", or the size and a hash of the
// content of a file (short, for a readable failure).
std::map<std::string, std::string> picturesIn(const std::string& folder) {
    std::map<std::string, std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        const std::string content = e.is_regular_file() ? readFile(e.path().string()) : "";
        found[name] = e.is_symlink()     ? "link"
                      : e.is_directory() ? "folder"
                                         : std::to_string(content.size()) + " bytes, hash " +
                                               std::to_string(std::hash<std::string>()(content));
    }
    return found;
}

// The pictures go to temporaries and are renamed over their names all
// together: a name that is a symbolic link is replaced, its target never
// written; a write that fails (a file size limit, as a full disk) or an
// earlier picture that may not be replaced is one line and leaves the earlier
// pictures as they were, with no temporary and no cut file. (A folder in the
// way: python/tests.)
TEST(PlotTool, PicturesArePutInPlaceAllTogetherOrNotAtAll) {
    REQUIRE_INTERPRETER(python, pythonWithMatplotlib, "python3 with numpy, pandas and matplotlib");
    TemporaryFolder folder;
    copyFourBins(folder);
    ASSERT_EQ(std::system(("mkdir '" + folder.path() + "/pictures'").c_str()), 0);
    writeFile(folder / "precious.txt", "keep me\n");
    ASSERT_EQ(::symlink("../precious.txt", (folder / "pictures/pmf.txt").c_str()), 0);
    ASSERT_EQ(::symlink("../nowhere.png", (folder / "pictures/pmf.png").c_str()), 0);
    const CommandOutcome first = runIn(folder, python + " '" + tool + "' --out pictures");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(readFile(folder / "precious.txt"), "keep me\n");
    EXPECT_FALSE(fileExists(folder / "nowhere.png"));
    std::map<std::string, std::string> earlier = picturesIn(folder / "pictures");
    EXPECT_EQ(earlier.size(), 10u);
    for (const auto& [name, kind] : earlier) EXPECT_NE(kind, "link") << name;
    expectPicture(folder, "pictures", "pmf", first.out);

    struct Case {
        const char* name;
        const char* setUp;   // shell command in the results folder
        const char* before;  // shell command before the tool, in the same shell
        const char* message;
    };
    const Case cases[] = {
        {"a file size limit", "true", "ulimit -f 30",
         "File too large; no picture of this run was put in place, earlier pictures are as they were\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(std::system(("cd '" + folder.path() + "' && " + c.setUp).c_str()), 0);
        earlier = picturesIn(folder / "pictures");
        const CommandOutcome plot =
            runIn(folder, std::string(c.before) + " && " + python + " '" + tool + "' --out pictures");
        EXPECT_EQ(plot.status, 1);
        EXPECT_EQ(std::count(plot.err.begin(), plot.err.end(), '\n'), 1) << plot.err;
        EXPECT_NE(plot.err.find(c.message), std::string::npos) << plot.err;
        EXPECT_EQ(plot.out, "");
        EXPECT_EQ(picturesIn(folder / "pictures"), earlier);
    }

    // An earlier picture that may not be replaced (chattr +i, for root only),
    // the last to be put in place: every other earlier one stays.
    const std::string stuck = folder / "pictures/velocity_distributions.svg";
    if (std::system(("chattr +i '" + stuck + "' 2> /dev/null").c_str()) != 0) return;
    earlier = picturesIn(folder / "pictures");
    const CommandOutcome plot = runIn(folder, python + " '" + tool + "' --out pictures");
    std::system(("chattr -i '" + stuck + "'").c_str());
    EXPECT_EQ(plot.status, 1);
    EXPECT_NE(plot.err.find("pulldist-plot: cannot put pictures/velocity_distributions.svg in place: Operation not "
                            "permitted; no picture of this run was put in place"),
              std::string::npos)
        << plot.err;
    EXPECT_EQ(picturesIn(folder / "pictures"), earlier);
}

// A stand-in matplotlib that cannot be imported, put first on the module path
// of every python3 the tool may try.
void blockMatplotlib(const TemporaryFolder& folder) {
    ASSERT_EQ(std::system(("mkdir -p '" + folder.path() + "/blocked/matplotlib'").c_str()), 0);
    writeFile(folder / "blocked/matplotlib/__init__.py", "raise ImportError('matplotlib blocked by the test')\n");
}

TEST(PlotTool, HelpNeedsNoMatplotlib) {
    REQUIRE_INTERPRETER(python, anyPython, "python3");
    TemporaryFolder folder;
    blockMatplotlib(folder);
    // -S leaves out every site-packages folder; the blocked module stands in
    // for one that is missing even there.
    for (const std::string& run :
         {python + " -S '" + tool + "' --help", "PYTHONPATH=\"$PWD/blocked\" " + python + " '" + tool + "' --help"}) {
        SCOPED_TRACE(run);
        const CommandOutcome help = runIn(folder, run);
        EXPECT_EQ(help.status, 0) << help.err;
        for (const char* option :
             {"--results", "--exact", "--bins", "--out", "--energy-unit", "--coordinate-unit", "--temperature"}) {
            EXPECT_NE(help.out.find(option), std::string::npos) << option;
        }
        EXPECT_NE(help.out.find("kJ/mol"), std::string::npos);
    }
}

TEST(PlotTool, SaysInOneLineWhatToInstallWhenNoPythonHasMatplotlib) {
    REQUIRE_INTERPRETER(python, anyPython, "python3");
    TemporaryFolder folder;
    copyFourBins(folder);
    blockMatplotlib(folder);
    const CommandOutcome plot =
        runIn(folder, "PYTHONPATH=\"$PWD/blocked\" " + python + " '" + tool + "' --out pictures");
    EXPECT_EQ(plot.status, 1);
    EXPECT_EQ(std::count(plot.err.begin(), plot.err.end(), '\n'), 1) << plot.err;
    EXPECT_EQ(plot.err.rfind("pulldist-plot: no python3 with numpy, pandas and matplotlib found", 0), 0u) << plot.err;
    EXPECT_NE(plot.err.find("apt-get install python3-numpy python3-pandas python3-matplotlib"), std::string::npos)
        << plot.err;
    EXPECT_FALSE(fileExists(folder / "pictures/pmf.png"));
}

TEST(PlotTool, RunsUnderAPython3WithMatplotlibWhateverStartedIt) {
    REQUIRE_INTERPRETER(python, pythonWithMatplotlib, "python3 with numpy, pandas and matplotlib");
    TemporaryFolder folder;
    copyFourBins(folder);
    // Started by an interpreter that cannot see matplotlib, the tool hands
    // itself over to one that can.
    const CommandOutcome handedOver = runIn(folder, python + " -S '" + tool + "' --out handed");
    ASSERT_EQ(handedOver.status, 0) << handedOver.err;
    expectPicture(folder, "handed", "friction", handedOver.out);

    // The built script runs by itself, with the tool's text below the
    // interpreter line the build wrote.
    const std::string built = readFile(builtTool());
    ASSERT_EQ(built.rfind("#!/", 0), 0u) << builtTool();
    const std::string interpreter = built.substr(2, built.find('\n') - 2);
    EXPECT_TRUE(succeeds(interpreter + " -c 'import matplotlib'"))
        << builtTool() << " starts with " << interpreter << ", which has no matplotlib; configure again now that "
        << python << " has it";
    // Below the interpreter line, the tool's text with the folder of this
    // clone's package where the tool names its folders.
    const std::string source = readFile(tool);
    const auto withoutPackageLine = [](const std::string& text) {
        const std::size_t at = text.find("\nPACKAGE_DIRS = ");
        return text.substr(text.find('\n'), at - text.find('\n')) + text.substr(text.find('\n', at + 1));
    };
    EXPECT_EQ(withoutPackageLine(built), withoutPackageLine(source))
        << builtTool() << " is not the current tool; configure again";
    const CommandOutcome direct = runIn(folder, "'" + builtTool() + "' --out direct");
    ASSERT_EQ(direct.status, 0) << direct.err;
    expectPicture(folder, "direct", "friction", direct.out);
}

}  // namespace

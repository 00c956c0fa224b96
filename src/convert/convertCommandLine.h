// The command line of pulldist-convert: one sub-command per kind of input.
//   pulldist-convert gromacs [PULLX ...] [--pullx X.xvg ... --pullf F.xvg ...] [--coord K]
//                            [--spring K | --mdp RUN.mdp ...] [--work total] [--units native] [-o FILE]
//   pulldist-convert gromacs --pullf F.xvg ... --mdp RUN.mdp ... [--coord K] [--units native] [-o FILE]
//   pulldist-convert plumed COLVAR ... --arg NAME --bias LABEL [--length] [--units native] [-o FILE]
//   pulldist-convert columns FILE ... --time COL --position COL (--force COL | --work COL) [--step-fs X]
//                            [--from-units LENGTH,ENERGY] [-o FILE]
//   pulldist-convert amber SMD.txt ... [--cv K] [--work total] [-o FILE]
//   pulldist-convert namd-smd LOG ... [--config FILE] [--spring K] [--velocity V] [--direction X,Y,Z]
//                            [--step-fs T] [-o FILE]
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "columnsFile.h"
#include "common/optionTable.h"
#include "namdSmdLog.h"

namespace pullconvert {

enum class Engine { gromacs, plumed, columns, amber, namd };

struct Request {
    enum class Action { convert, help, version } action = Action::convert;
    Engine engine = Engine::gromacs;
    std::vector<std::string> pullx, pullf;                          // as given, paired into gromacsFiles
    std::vector<std::pair<std::string, std::string>> gromacsFiles;  // pullx ("" for a pullf alone), pullf
    std::vector<bool> pullfByName;                                  // of each pair: its pullf found by the pullx's name
    std::vector<std::string> mdps;                                  // none, one for all, or one per pair
    std::vector<std::string> files;                                 // the other engines
    int coordinate = 0;                                             // --coord, --cv; 0: not given
    bool totalWork = false;                                         // --work total
    double spring = 0;                                              // --spring
    bool nativeUnits = false, length = false;
    std::string arg, bias;
    ColumnChoice columns;
    std::string namdConfig;
    NamdSmd namd;  // the values given on the command line
    std::string output = "FR.txt";  // "-" for standard output
};

// The sub-commands as the option table's scope bits.
unsigned scopeOf(Engine engine);

// Every option of pulldist-convert, each row scoped to the sub-commands that
// take it: the parser, --help and the man page's OPTIONS section are made
// from it.
const std::vector<pulldist::Option<Request>>& convertOptions();

extern const char* const usage;
std::string helpText();
std::string versionText();

// Throws UsageError naming the option.
Request parseCommandLine(int argc, const char* const* argv);

// The pullf.xvg of a pullx.xvg by name: the last "pullx" in the file's name
// becomes "pullf"; "" when the name holds no "pullx".
std::string pullfBeside(const std::string& pullx);

}  // namespace pullconvert

#include "simulation.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/outputFolder.h"
#include "engineFormats.h"
#include "pullingRun.h"
#include "runFiles.h"
#include "runSet.h"
#include "stagedFiles.h"

namespace pullsim {

namespace {

// Hands every line and record of the run to each writer in turn.
class Fanout : public RunSink {
public:
    void add(std::unique_ptr<RunSink> sink) { sinks_.push_back(std::move(sink)); }
    void line(const Line& l) override {
        for (auto& s : sinks_) s->line(l);
    }
    void record(const Record& r) override {
        for (auto& s : sinks_) s->record(r);
    }

private:
    std::vector<std::unique_ptr<RunSink>> sinks_;
};

std::string shortNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.12g", v);
    return text;
}

// The command that turns an engine's files back into FR.txt.
std::string conversionCommand(EngineFormat format, const StagedFiles& files, const Pulling& p) {
    switch (format) {
        case EngineFormat::gromacs:
            return "pulldist-convert gromacs " + files.pathOf("sweep*.pullx.xvg") + " --mdp " +
                   files.pathOf("sweep*.mdp");
        case EngineFormat::gromacsReference:
            return "pulldist-convert gromacs " + files.pathOf("sweep*.pullx.xvg");
        case EngineFormat::plumed:
        case EngineFormat::plumedWork:
            return "pulldist-convert plumed " + files.pathOf("COLVAR") + " --arg d --bias restraint --length";
        case EngineFormat::colvars:
            return "pulldist-convert columns " + files.pathOf("colvars.traj") +
                   " --time step --position x0_d --force fa_d --step-fs " + shortNumber(p.timeStepFs / p.substeps);
        case EngineFormat::amber:
            return "pulldist-convert amber " + files.pathOf("nfe-smd.txt");
        case EngineFormat::columns:
            return "pulldist-convert columns " + files.pathOf("columns.dat") +
                   " --time time --position lambda --force force";
    }
    return "";
}

// The folder of --dir, created if missing (not its parents), like pulldist's
// --output.
void makeFolder(const std::string& path) {
    const int error = pulldist::makeFolderIfMissing(path);
    if (error == ENOTDIR) throw WriteError("cannot write into " + path + " (--dir): it is not a folder");
    if (error != 0) {
        throw WriteError("cannot create the folder " + path + " of --dir: " + std::strerror(error));
    }
}

}  // namespace

std::string simulate(const Settings& s) {
    makeFolder(s.dir);
    StagedFiles files(s.dir, runFileNames(s));
    // The files of every run first, so that a name that cannot take its file
    // is found before the run.
    std::FILE* const frFile = files.create("FR.txt");
    std::FILE* const exactFile = files.create("exactPMF.txt");
    std::FILE* const answersFile = files.create("answers.txt");
    Fanout sinks;
    sinks.add(std::make_unique<FrWriter>(frFile, s.pulling));
    for (EngineFormat format : s.formats) {
        switch (format) {
            case EngineFormat::gromacs:
            case EngineFormat::gromacsReference: {
                auto create = [&files](const std::string& name) { return files.create(name); };
                sinks.add(std::make_unique<GromacsWriter>(create, s.pulling, format == EngineFormat::gromacsReference));
                break;
            }
            case EngineFormat::plumed:
            case EngineFormat::plumedWork:
                sinks.add(
                    std::make_unique<PlumedWriter>(files.create("COLVAR"), s.pulling, format == EngineFormat::plumed));
                break;
            case EngineFormat::colvars:
                sinks.add(std::make_unique<ColvarsWriter>(files.create("colvars.traj"), s.pulling));
                break;
            case EngineFormat::amber:
                sinks.add(std::make_unique<AmberWriter>(files.create("nfe-smd.txt"), s.pulling));
                break;
            case EngineFormat::columns:
                sinks.add(std::make_unique<ColumnsWriter>(files.create("columns.dat"), s.pulling));
                break;
        }
    }
    const long long steps = runPulling(s.potential, s.pulling, sinks);
    writeExactPmf(exactFile, s.potential, s.pulling);
    writeAnswers(answersFile, s.pulling, s.bins);
    files.commit();

    std::string report = "pulldist-simulate: " + std::to_string(steps) + " steps written to " + files.pathOf("FR.txt") +
                         ", exact PMF to " + files.pathOf("exactPMF.txt") + ", answers to " +
                         files.pathOf("answers.txt") + "\n";
    for (EngineFormat format : s.formats) {
        report += "pulldist-simulate: convert with " + conversionCommand(format, files, s.pulling) + "\n";
    }
    if (!files.removed().empty()) {
        report += "pulldist-simulate: removed " + someOf(files.removed()) + " of the earlier run in " + s.dir +
                  ", which this run does not write\n";
    }
    return report;
}

}  // namespace pullsim

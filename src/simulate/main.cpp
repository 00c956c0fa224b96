// pulldist-simulate: writes FR.txt for a model pulling experiment whose PMF is
// known exactly, the exact PMF beside it, answers for pulldist, and on request
// the same run as MD engines write it.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/outputFolder.h"
#include "common/outputGuard.h"
#include "engineFormats.h"
#include "pullingRun.h"
#include "runFiles.h"
#include "runSet.h"
#include "simulatorOptions.h"
#include "stagedFiles.h"

namespace {

// Hands every line and record of the run to each writer in turn.
class Fanout : public pullsim::RunSink {
public:
    void add(std::unique_ptr<pullsim::RunSink> sink) { sinks_.push_back(std::move(sink)); }
    void line(const pullsim::Line& l) override {
        for (auto& s : sinks_) s->line(l);
    }
    void record(const pullsim::Record& r) override {
        for (auto& s : sinks_) s->record(r);
    }

private:
    std::vector<std::unique_ptr<pullsim::RunSink>> sinks_;
};

std::string shortNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.12g", v);
    return text;
}

// The command that turns an engine's files back into FR.txt.
std::string conversionCommand(pullsim::EngineFormat format, const pullsim::StagedFiles& files,
                              const pullsim::Pulling& p) {
    switch (format) {
        case pullsim::EngineFormat::gromacs:
            return "pulldist-convert gromacs " + files.pathOf("sweep*.pullx.xvg") + " --mdp " + files.pathOf("sweep*.mdp");
        case pullsim::EngineFormat::gromacsReference:
            return "pulldist-convert gromacs " + files.pathOf("sweep*.pullx.xvg");
        case pullsim::EngineFormat::plumed:
        case pullsim::EngineFormat::plumedWork:
            return "pulldist-convert plumed " + files.pathOf("COLVAR") + " --arg d --bias restraint --length";
        case pullsim::EngineFormat::colvars:
            return "pulldist-convert columns " + files.pathOf("colvars.traj") +
                   " --time step --position x0_d --force fa_d --step-fs " +
                   shortNumber(p.timeStepFs / p.substeps);
        case pullsim::EngineFormat::amber:
            return "pulldist-convert amber " + files.pathOf("nfe-smd.txt");
        case pullsim::EngineFormat::columns:
            return "pulldist-convert columns " + files.pathOf("columns.dat") +
                   " --time time --position lambda --force force";
    }
    return "";
}

// The folder of --dir, created if missing (not its parents), like pulldist's
// --output.
void makeFolder(const std::string& path) {
    const int error = pulldist::makeFolderIfMissing(path);
    if (error == ENOTDIR) throw pullsim::WriteError("cannot write into " + path + " (--dir): it is not a folder");
    if (error != 0) {
        throw pullsim::WriteError("cannot create the folder " + path + " of --dir: " + std::strerror(error));
    }
}

int simulate(const pullsim::Settings& s) {
    makeFolder(s.dir);
    pullsim::StagedFiles files(s.dir, pullsim::runFileNames(s));
    // The files of every run first, so that a name that cannot take its file
    // is found before the run.
    std::FILE* const frFile = files.create("FR.txt");
    std::FILE* const exactFile = files.create("exactPMF.txt");
    std::FILE* const answersFile = files.create("answers.txt");
    Fanout sinks;
    sinks.add(std::make_unique<pullsim::FrWriter>(frFile));
    for (pullsim::EngineFormat format : s.formats) {
        switch (format) {
            case pullsim::EngineFormat::gromacs:
            case pullsim::EngineFormat::gromacsReference: {
                auto create = [&files](const std::string& name) { return files.create(name); };
                sinks.add(std::make_unique<pullsim::GromacsWriter>(
                    create, s.pulling, format == pullsim::EngineFormat::gromacsReference));
                break;
            }
            case pullsim::EngineFormat::plumed:
            case pullsim::EngineFormat::plumedWork:
                sinks.add(std::make_unique<pullsim::PlumedWriter>(files.create("COLVAR"), s.pulling,
                                                                  format == pullsim::EngineFormat::plumed));
                break;
            case pullsim::EngineFormat::colvars:
                sinks.add(std::make_unique<pullsim::ColvarsWriter>(files.create("colvars.traj"), s.pulling));
                break;
            case pullsim::EngineFormat::amber:
                sinks.add(std::make_unique<pullsim::AmberWriter>(files.create("nfe-smd.txt"), s.pulling));
                break;
            case pullsim::EngineFormat::columns:
                sinks.add(std::make_unique<pullsim::ColumnsWriter>(files.create("columns.dat"), s.pulling));
                break;
        }
    }
    const long long steps = pullsim::runPulling(s.potential, s.pulling, sinks);
    pullsim::writeExactPmf(exactFile, s.potential, s.pulling);
    pullsim::writeAnswers(answersFile, s.pulling, s.bins);
    files.commit();

    std::printf("pulldist-simulate: %lld steps written to %s, exact PMF to %s, answers to %s\n", steps,
                files.pathOf("FR.txt").c_str(), files.pathOf("exactPMF.txt").c_str(),
                files.pathOf("answers.txt").c_str());
    for (pullsim::EngineFormat format : s.formats) {
        std::printf("pulldist-simulate: convert with %s\n", conversionCommand(format, files, s.pulling).c_str());
    }
    if (!files.removed().empty()) {
        std::printf("pulldist-simulate: removed %s of the earlier run in %s, which this run does not write\n",
                    pullsim::someOf(files.removed()).c_str(), s.dir.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A write beyond the file size limit (ulimit -f) fails with EFBIG and is
    // reported, instead of ending the process with its temporaries left.
    std::signal(SIGXFSZ, SIG_IGN);
    pullsim::Settings settings;
    try {
        settings = pullsim::parseOptions(argc, argv);
    } catch (const pullsim::OptionError& e) {
        std::fprintf(stderr, "pulldist-simulate: %s\n%s", e.what(), pullsim::usage);
        return 2;
    }
    if (settings.help) {
        std::fputs(pullsim::usage, stdout);
        return 0;
    }
    // A stop removes the files not yet in place, as pulldist's does.
    pulldist::stopRemovesTemporaries("pulldist-simulate");
    try {
        return simulate(settings);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pulldist-simulate: %s\n", e.what());
        return 1;
    }
}

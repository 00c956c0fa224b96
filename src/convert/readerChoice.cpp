#include "readerChoice.h"

#include <memory>

#include "amberSmdFile.h"
#include "colvarFile.h"
#include "columnsFile.h"
#include "convertError.h"
#include "gromacsPairs.h"
#include "gromacsSchedule.h"
#include "namdSmdLog.h"

namespace pullconvert {

NamdSmd namdSettings(const Request& r) {
    NamdSmd smd = r.namdConfig.empty() ? NamdSmd{} : readNamdConfig(r.namdConfig);
    const NamdSmd& given = r.namd;
    if (given.haveSpring) smd.spring = given.spring, smd.haveSpring = true;
    if (given.haveVelocity) smd.velocity = given.velocity, smd.haveVelocity = true;
    if (given.haveStep) smd.stepFs = given.stepFs, smd.haveStep = true;
    if (given.haveDirection) {
        for (int i = 0; i < 3; ++i) smd.direction[i] = given.direction[i];
        smd.haveDirection = true;
    }
    std::string missing;
    if (!smd.haveSpring || !(smd.spring > 0)) missing += " SMDk (--spring)";
    if (!smd.haveVelocity) missing += " SMDVel (--velocity)";
    if (!smd.haveDirection) missing += " SMDDir (--direction)";
    if (!smd.haveStep || !(smd.stepFs > 0)) missing += " timestep (--step-fs)";
    if (!missing.empty()) {
        throw UsageError("namd-smd needs" + missing + ": give the NAMD configuration with --config, or the values");
    }
    return smd;
}

std::vector<ReaderMaker> readersOf(const Request& r) {
    std::vector<ReaderMaker> makers;
    switch (r.engine) {
        case Engine::gromacs:
            for (std::size_t i = 0; i < r.gromacsFiles.size(); ++i) {
                GromacsChoice c;
                c.coordinate = r.coordinate;
                c.spring = r.spring;
                c.native = r.nativeUnits;
                c.totalWork = r.totalWork;
                c.pullfByName = r.pullfByName[i];
                if (!r.mdps.empty()) c.mdp = r.mdps.size() == 1 ? r.mdps[0] : r.mdps[i];
                const auto [x, f] = r.gromacsFiles[i];
                if (x.empty()) {
                    makers.push_back([f, c]() -> std::unique_ptr<RecordReader> {
                        return std::make_unique<GromacsSchedule>(f, c);
                    });
                } else {
                    makers.push_back([x, f, c]() -> std::unique_ptr<RecordReader> {
                        return std::make_unique<GromacsPairs>(x, f, c);
                    });
                }
            }
            break;
        case Engine::plumed:
            for (const std::string& path : r.files) {
                makers.push_back([path, &r] {
                    return std::make_unique<ColvarFile>(path, r.arg, r.bias, r.length, r.nativeUnits, r.totalWork);
                });
            }
            break;
        case Engine::columns:
            for (const std::string& path : r.files) {
                makers.push_back([path, &r] { return std::make_unique<ColumnsFile>(path, r.columns); });
            }
            break;
        case Engine::amber:
            for (const std::string& path : r.files) {
                makers.push_back([path, &r] { return std::make_unique<AmberSmdFile>(path, r.coordinate, r.totalWork); });
            }
            break;
        case Engine::namd: {
            const NamdSmd smd = namdSettings(r);
            for (const std::string& path : r.files) {
                makers.push_back([path, smd] { return std::make_unique<NamdSmdLog>(path, smd); });
            }
            break;
        }
    }
    return makers;
}

}  // namespace pullconvert

"""Result folders the tests read and draw, made once per session by the built
pulldist and pulldist-simulate: the bundled example, one pull, one pulling
cycle back and forth, one-way pulls, a run without a temperature, a folder
without a run record (as an older pulldist leaves it), and the hand-made four
bins of tests/plot-fixtures.

The programs are those of PULLDIST_BUILD_DIR (ctest sets it; by hand, the
build/ folder of the clone)."""
import json
import os
import shutil
import subprocess
import sys

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
CLONE = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(CLONE, "python"))

BUILD = os.environ.get("PULLDIST_BUILD_DIR", os.path.join(CLONE, "build"))
PULLDIST = os.path.join(BUILD, "pulldist")
SIMULATE = os.path.join(BUILD, "pulldist-simulate")
EXAMPLES = os.path.join(CLONE, "examples")
FOUR_BINS = os.path.join(CLONE, "tests", "plot-fixtures", "fourBins")
RECORD = os.path.join("work_distributions", "run.json")


def run(command, cwd, stdin=None):
    done = subprocess.run(command, cwd=cwd, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          timeout=60)
    assert done.returncode == 0, "%s: %s" % (" ".join(command), done.stderr)
    return done


def simulated(folder, simulator_options, pulldist_options):
    os.makedirs(folder)
    run([SIMULATE] + simulator_options + ["--dir", folder], folder)
    with open(os.path.join(folder, "answers.txt")) as f:
        answers = f.read()
    run([PULLDIST, "--quiet"] + pulldist_options, folder, answers)
    return folder


@pytest.fixture(scope="session")
def folders(tmp_path_factory):
    """{name: result folder}, each made once."""
    made = {}
    root = str(tmp_path_factory.mktemp("runs"))

    def make(name):
        if name in made:
            return made[name]
        folder = os.path.join(root, name)
        if name == "example":
            os.makedirs(folder)
            for f in ("FR.txt", "exactPMF.txt", "answers.txt"):
                shutil.copy(os.path.join(EXAMPLES, f), folder)
            with open(os.path.join(folder, "answers.txt")) as f:
                run([PULLDIST, "--temperature", "300", "--quiet"], folder, f.read())
        elif name == "one pull":
            simulated(folder, ["--one-way", "--cycles", "1"], ["--temperature", "300"])
        elif name == "one cycle":
            simulated(folder, ["--cycles", "1"], ["--temperature", "300"])
        elif name == "one way":
            simulated(folder, ["--one-way", "--cycles", "30", "--seed", "4"], ["--temperature", "300"])
        elif name == "no temperature":
            simulated(folder, ["--speed", "2000", "--cycles", "24", "--from", "2.39", "--to", "7.61"], [])
        elif name == "older":
            # The example as an older pulldist leaves it: no run record.
            shutil.copytree(make("example"), folder)
            if os.path.exists(os.path.join(folder, RECORD)):
                os.remove(os.path.join(folder, RECORD))
        elif name == "four bins":
            shutil.copytree(FOUR_BINS, folder)
        else:
            raise KeyError(name)
        made[name] = folder
        return folder

    return make


@pytest.fixture
def copy_of(folders, tmp_path):
    """A fresh copy of one of the folders, to change."""
    made = []

    def copy(name):
        made.append(name)
        target = str(tmp_path / ("%s_%d" % (name.replace(" ", "_"), len(made))))
        shutil.copytree(folders(name), target, symlinks=True)
        return target
    return copy


def write_record(folder, temperature=300.0, kT=0.59616123, energy_unit="kcal/mol", quoted="cycles", leave_out=()):
    """The folder's run record with the settings given, as a run at them
    would have written it: pulldist's own record changed, or, for a folder
    without one, a record of the same layout listing every file of its result
    folders. Files of `leave_out` are not listed, as files of another run."""
    path = os.path.join(folder, RECORD)
    if os.path.exists(path):
        with open(path) as f:
            record = json.load(f)
    else:
        record = {"format": "pulldist-run-record", "formatVersion": 1, "program": "pulldist", "layouts": {},
                  "files": [], "errorsQuoted": [], "unknownKeyForLaterVersions": {"ignored": True}}
        for sub in ("work_distributions", "velocity_distributions"):
            for name in sorted(os.listdir(os.path.join(folder, sub))):
                if name.startswith("."):
                    continue
                with open(os.path.join(folder, sub, name)) as f:
                    header = f.readline().split()
                layout = "%s %s" % (sub, name if not name.startswith("Bin_") else "distribution")
                record["layouts"][layout] = [{"name": c, "unit": "kcal/mol" if c.startswith("PMF") else "1"}
                                             for c in header]
                record["files"].append({"path": sub + "/" + name, "layout": layout})
        record["errorsQuoted"] = [{"file": "work_distributions/pmfErrorsAndFriction.txt", "column": "PMF_wMean",
                                   "error": "SE_PMF_cycles"}]
    record.update({"temperature": temperature, "kT": kT, "energyUnit": energy_unit, "coordinateUnit": "Angstrom"})
    for entry in record["errorsQuoted"]:
        if entry.get("column") == "PMF_wMean":
            entry["error"] = "SE_PMF_cycles" if quoted == "cycles" else "SE_PMF_traversals"
    record["files"] = [e for e in record["files"] if e["path"] not in leave_out]
    with open(path, "w") as f:
        json.dump(record, f)
    return record

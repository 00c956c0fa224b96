#!/usr/bin/env python3
"""pulldist from Python, as one would in a notebook (each "# %%" a cell):
run pulldist on the bundled example, draw its PMF with the error over whole
pulling cycles next to the exact PMF, and compare two runs of it, all
cycles against the second half alone.

  python3 examples/notebook.py [--out DIR] [--check]

Needs numpy, pandas and matplotlib, and a built pulldist (build/ of this
clone, the folder PULLDIST_BUILD_DIR names, or pulldist on PATH). The
pictures go to --out (default run/notebook); --check also asserts what the
comments say, as CI runs it.
"""
# %% Where things are
import argparse
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
clone = os.path.dirname(here)
sys.path.insert(0, os.path.join(clone, "python"))  # the package of this clone, before any installed one

import matplotlib  # noqa: E402
matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import pulldist  # noqa: E402

options = argparse.ArgumentParser(description=__doc__.splitlines()[0])
options.add_argument("--out", default=os.path.join(clone, "run", "notebook"))
options.add_argument("--check", action="store_true")
args = options.parse_args()
build = os.environ.get("PULLDIST_BUILD_DIR", os.path.join(clone, "build"))
if os.path.exists(os.path.join(build, "pulldist")):
    os.environ["PULLDIST"] = os.path.join(build, "pulldist")
os.makedirs(args.out, exist_ok=True)

# %% Run pulldist on the bundled example: 80 pulling cycles at 300 K. The
# answers are keyword options; the result is read back as pandas tables.
settings = dict(input=os.path.join(here, "FR.txt"), range=(2.5, 7.5), bins=25, time_step=20, temperature=300)
run = pulldist.run(output=os.path.join(args.out, "all cycles"), **settings)
print(run)
print(run.errors[["x_i", "PMF_wMean", "SE_PMF_cycles", "SE_PMF_traversals"]].head())
print("kT and units:", {k: run.errors.attrs[k] for k in ("temperature", "kT", "energy_unit")})

# %% The PMF with its error over whole cycles next to the exact PMF of the
# model (the simulator's exactPMF.txt), and how far the estimate lies from it
# in units of its own error at every bin edge.
exact = pulldist.plot.read_exact(os.path.join(here, "exactPMF.txt"))
fig, ax = plt.subplots(figsize=(8, 5))
pulldist.plot.pmf(run, exact=exact, ax=ax)
fig.savefig(os.path.join(args.out, "pmf.png"), dpi=100, bbox_inches="tight")
table = pulldist.plot.pmf_table(run)
x, pmf, se = table["x_i"].to_numpy(), table["PMF_wMean"].to_numpy(), table["SE_PMF_cycles"].to_numpy()
truth = np.interp(x, exact["x"], exact["pmf"]) - np.interp(x[0], exact["x"], exact["pmf"])
z = (pmf[1:] - truth[1:]) / se[1:]  # the first edge is 0 with no error by definition
print("PMF minus exact, in cycle errors: largest %.2f, within 2 at %d of %d edges"
      % (np.abs(z).max(), (np.abs(z) <= 2).sum(), len(z)))

# %% Two runs compared: the second half of the cycles alone (the first 40
# left out as if they were equilibration) against all 80. Their PMFs should
# agree within the error of the half, which is about √2 times that of all.
half = pulldist.run(output=os.path.join(args.out, "second half"), skip_cycles=40, **settings)
fig, (left, right) = plt.subplots(1, 2, figsize=(14, 5), sharey=True)
pulldist.plot.pmf(run, exact=exact, ax=left)
pulldist.plot.pmf(half, exact=exact, ax=right)
left.set_title("all 80 cycles", fontsize=10)
right.set_title("the second half alone", fontsize=10)
fig.savefig(os.path.join(args.out, "two runs.png"), dpi=100, bbox_inches="tight")
difference = run.errors["PMF_wMean"] - half.errors["PMF_wMean"]
ratio = (half.errors["SE_PMF_cycles"] / run.errors["SE_PMF_cycles"])[1:]
print("all minus second half: largest %.3f %s; error of the half over that of all: %.2f on average"
      % (np.abs(difference).max(), run.energy_unit or "(energy unit not recorded)", ratio.mean()))
print("pictures in", args.out)

if args.check:
    assert run.kT == 0.59616123 and run.errors.attrs["kT"] == run.kT
    assert (np.abs(z) <= 2).sum() >= 0.8 * len(z), z
    assert np.all(np.abs(difference[1:]) <= 3 * half.errors["SE_PMF_cycles"][1:]), difference
    assert 1.2 < ratio.mean() < 1.7, ratio.mean()
    assert int(half.errors["clusters"].iloc[0]) == 40
    print("checked")

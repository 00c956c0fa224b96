"""The biases that no error bar shows, on simulated runs whose answer is
known: each case with the figure of the estimate or warning that failed
silently beside that of the one that replaces it.

  speeds      forward at 500 Å/ns, reverse at 250: PMF_wMean keeps part of the
              dissipation; PMF_speedWeighted, and the warning;
  zero        lambda printed with too few digits (pulldist-simulate
              --position-digits): the log with its lines of zero length and
              the same log without them give the same statistics;
  leadin      one-way pulls with a slow hidden coordinate that start 1 Å before
              the range: the estimates from the pulls' own start;
  floor       one-way pulls whose works spread over several kT: the
              exponential average's error floored, where its warning is
              silent; the cumulant warning's false alarms and its detections;
  replicas    four replicas, one of which drifts at first: the ratio test
              of SE_PMF_inputs / SE_PMF_cycles, and the replica it names;
  transient   runs whose first tenth drifts: the first quarter and the first
              half judged in the second half's error;
  extrapolate memory that switches on along the range, pulled at two speeds:
              the PMF extrapolated by the square of the speed.

A run that drifts is made of two simulated runs in one log: its first cycles
pulled over the landscape tilted more (a state that relaxes only after
them), the rest over the landscape whose exact PMF the proof compares with.

"Before" figures that the present pulldist no longer computes (the old rule
for lines of zero length, the one-way estimates from the first edge, the
exponential error without its floor, the former cumulant warning) come from
an earlier pulldist given by --before BUILD (a build folder holding it); without it,
those figures are left out. Standard library only; run by bench/physicsProof.py
(--only biases).
"""

import math
import os
import subprocess
import tempfile

from physicsProof import (BINS, END, KT, START, TEMPERATURE, ExactPmf, in_parallel, mean, read_one_way, read_table,
                          simulate_into)
from physicsProof import share_within as share

LINE_FS = 10.0


def percent(x):
    return "%5.1f %%" % (100 * x) if x == x else "   -   "


def options_of(start, end, bins, extra=()):
    return ["--range", repr(start), repr(end), "--bins", str(bins), "--time-step", repr(LINE_FS),
            "--quiet"] + list(extra)


def run_pulldist(program, folder, arguments, tables):
    """pulldist in `folder`; the tables named (None for one it did not
    write) and its standard error."""
    run = subprocess.run([program] + arguments, cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE)
    if run.returncode != 0:
        raise RuntimeError("pulldist failed in %s: %s" % (folder, run.stderr.decode(errors="replace")))
    out = {}
    for t in tables:
        path = os.path.join(folder, "work_distributions", t)
        if not os.path.exists(path):
            out[t] = None
        elif t == "pmfOneWay.txt":
            out[t] = read_one_way(path)
        else:
            out[t] = read_table(path)
    return out, run.stderr.decode(errors="replace")


def grid_ends(speed, reverse_speed=None, margin=0.5):
    """lambda's sweep around the range, its grid of each speed halfway
    between the bin edges (the bin width a whole number of either step)."""
    forward = speed * 1e-6 * LINE_FS
    back = (reverse_speed or speed) * 1e-6 * LINE_FS
    lo = START - (round(margin / forward) + 0.5) * forward
    hi = END + (round(margin / back) + 0.5) * back
    return lo, hi


def deviations(rows, exact, column, error, x="x_i"):
    """(estimate - exact) / error at every edge of the rows but the first."""
    origin = exact(rows[0][x])
    return [(r[column] - (exact(r[x]) - origin)) / r[error] for r in rows[1:]]


def both_ends(rows, exact, column, error):
    """The same at the start of every bin but the first and at the end of the last."""
    z = deviations(rows, exact, column, error)
    last = rows[-1]
    z.append((last[column + "_end"] - (exact(last["x_end"]) - exact(rows[0]["x_i"]))) / last[error + "_end"])
    return z


# ---------------------------------------------------------------- speeds


def prove_speeds(programs, args, report, runs_count):
    print()
    print("== Forward and reverse at different speeds: the tilted double well, forward at 500 Å/ns, reverse at 250, "
          "200 cycles, %d runs; a control of %d runs at 500 both ways" % (runs_count, runs_count))
    print("   share of the x_i and the range's end within 2 SE of the exact PMF; mean PMF - exact at the end, in kT")
    figures = {}
    for name, reverse, seeds in (("500 / 250", 250.0, range(20001, 20001 + runs_count)),
                                 ("500 / 500", 500.0, range(20101, 20101 + runs_count))):
        lo, hi = grid_ends(500.0, reverse)
        options = {"from": lo, "to": hi, "speed": 500.0, "reverse-speed": reverse, "cycles": 200, "substeps": 10}

        def one(seed):
            with tempfile.TemporaryDirectory(prefix="pulldist-proof-") as folder:
                simulate_into(programs, folder, options, seed)
                result, err = run_pulldist(programs.pulldist, folder, options_of(START, END, BINS),
                                           ["pmfErrorsAndFriction.txt"])
                return result["pmfErrorsAndFriction.txt"], ExactPmf(os.path.join(folder, "exactPMF.txt")), err

        runs = in_parallel(args.jobs, one, seeds)
        z_mean, z_weighted, end_mean, end_weighted = [], [], [], []
        for rows, exact, _ in runs:
            z_mean += both_ends(rows, exact, "PMF_wMean", "SE_PMF_cycles")
            z_weighted += both_ends(rows, exact, "PMF_speedWeighted", "SE_PMF_speedWeighted_cycles")
            truth = exact(rows[-1]["x_end"]) - exact(rows[0]["x_i"])
            end_mean.append((rows[-1]["PMF_wMean_end"] - truth) / KT)
            end_weighted.append((rows[-1]["PMF_speedWeighted_end"] - truth) / KT)
        warned = sum("ran at different speeds" in err for _, _, err in runs)
        figures[name] = (share(z_mean), share(z_weighted), warned)
        print("   %s Å/ns: PMF_wMean with SE_PMF_cycles %s, at the end %+.3f kT; PMF_speedWeighted with its cycle "
              "error %s, at the end %+.3f kT; warned in %d of %d runs"
              % (name, percent(share(z_mean)), mean(end_mean), percent(share(z_weighted)), mean(end_weighted), warned,
                 runs_count))
    report.check("speeds: PMF_speedWeighted covers the exact PMF in >= 90 %", figures["500 / 250"][1] >= 0.90)
    report.check("speeds: every run at two speeds is warned, none at one speed",
                 figures["500 / 250"][2] == runs_count and figures["500 / 500"][2] == 0)


# ---------------------------------------------------------------- zero-length lines


STATISTICS = ["pmfErrorsAndFriction.txt", "pmfConvergence.txt", "pmfByInput.txt", "pmfOneWay.txt",
              "workPeaksAndAverages.txt"]


def files_of(folder):
    return {t: open(os.path.join(folder, "work_distributions", t)).read() for t in STATISTICS}


def without_zero_length(lines):
    kept = []
    for line in lines:
        f = line.split()
        if float(f[0]) - float(f[3]) != float(f[1]) - float(f[4]):
            kept.append(line)
    return kept


def prove_zero_length(programs, args, report, runs_count):
    print()
    print("== Lines of zero length: the double well at 500 Å/ns, 200 cycles, the positions written with 2 decimals "
          "(pulldist-simulate --position-digits 2), so that most lines do not move; %d runs, analysed over 2.51 to "
          "7.51 Å (edges between the printed positions)" % runs_count)
    start, end = 2.51, 7.51
    lo, hi = grid_ends(500.0)
    options = {"from": lo, "to": hi, "speed": 500.0, "cycles": 200, "substeps": 10, "position-digits": 2}
    arguments = options_of(start, end, BINS, ["--temperature", repr(TEMPERATURE)])

    def one(seed):
        with tempfile.TemporaryDirectory(prefix="pulldist-proof-") as folder:
            simulate_into(programs, folder, options, seed)
            exact = ExactPmf(os.path.join(folder, "exactPMF.txt"))
            lines = open(os.path.join(folder, "FR.txt")).readlines()
            stripped = os.path.join(folder, "stripped")
            os.mkdir(stripped)
            kept = without_zero_length(lines)
            open(os.path.join(stripped, "FR.txt"), "w").writelines(kept)
            same = True
            for extra in ([], ["--skip-cycles", "10"]):
                with_them, _ = run_pulldist(programs.pulldist, folder, arguments + extra, ["pmfErrorsAndFriction.txt"])
                texts = files_of(folder)
                run_pulldist(programs.pulldist, stripped, arguments + extra, [])
                same = same and texts == files_of(stripped)
                if not extra:
                    rows = with_them["pmfErrorsAndFriction.txt"]
            before = None
            if programs.before:
                old, _ = run_pulldist(programs.before, folder, arguments, ["pmfErrorsAndFriction.txt"])
                before = old["pmfErrorsAndFriction.txt"]
            return rows, before, exact, same, 1 - len(kept) / len(lines)

    runs = in_parallel(args.jobs, one, range(21001, 21001 + runs_count))
    identical = sum(r[3] for r in runs)
    print("   lines of zero length: %.0f %% of the log; the statistics files (%s) the same, byte for byte, with and "
          "without them, also with --skip-cycles 10: %d of %d runs"
          % (100 * mean([r[4] for r in runs]), ", ".join(STATISTICS), identical, runs_count))
    z_trav, z_cycles = [], []
    for rows, _, exact, _, _ in runs:
        z_trav += deviations(rows, exact, "PMF_wMean", "SE_PMF_traversals")
        z_cycles += deviations(rows, exact, "PMF_wMean", "SE_PMF_cycles")
    print("   within 2 SE_PMF_traversals %s, 2 SE_PMF_cycles %s" % (percent(share(z_trav)), percent(share(z_cycles))))
    if programs.before:
        middle = len(runs[0][0]) // 2
        traversals = mean([b[middle]["traversalsReverse"] / r[middle]["traversalsReverse"] for r, b, _, _, _ in runs])
        cycles = mean([b[middle]["cycles"] / r[middle]["cycles"] for r, b, _, _, _ in runs])
        errors = mean([mean([b[i]["SE_PMF_traversals"] / r[i]["SE_PMF_traversals"] for i in range(1, len(r))])
                       for r, b, _, _, _ in runs])
        z_old = []
        for _, before, exact, _, _ in runs:
            z_old += deviations(before, exact, "PMF_wMean", "SE_PMF_traversals")
        print("   before (each line of zero length ending the reverse traversal and beginning a cycle): %.1f times the "
              "reverse traversals, %.1f times the cycles, SE_PMF_traversals %.2f times, within 2 of it %s"
              % (traversals, cycles, errors, percent(share(z_old))))
    report.check("zero length: the same statistics with and without the lines of zero length in every run",
                 identical == runs_count)


# ---------------------------------------------------------------- one-way pulls


def one_way_runs(programs, args, options, seeds, start=START):
    def one(seed):
        with tempfile.TemporaryDirectory(prefix="pulldist-proof-") as folder:
            simulate_into(programs, folder, options, seed)
            arguments = options_of(start, END, BINS, ["--temperature", repr(TEMPERATURE)])
            new, err = run_pulldist(programs.pulldist, folder, arguments, ["pmfOneWay.txt"])
            old, old_err = (None, None)
            if programs.before:
                old, old_err = run_pulldist(programs.before, folder, arguments, ["pmfOneWay.txt"])
            return {"new": new["pmfOneWay.txt"], "old": old and old["pmfOneWay.txt"], "err": err, "old_err": old_err,
                    "exact": ExactPmf(os.path.join(folder, "exactPMF.txt"))}

    return in_parallel(args.jobs, one, seeds)


def forward_rows(table):
    return table["forward"]


def warned_from(err, key):
    at = err.find(key) if err else -1
    if at < 0:
        return None
    return float(err[at + len(key):].split()[0])


def one_way_share(runs, which, column, silent_key=None):
    """Within 2 SE of the exact PMF at the edges past the first, pooled; with
    `silent_key`, only at the edges before the x that the warning it names
    gives (every edge where it is silent)."""
    z = []
    for run in runs:
        if run[which] is None:
            return float("nan")
        rows = forward_rows(run[which])
        limit = warned_from(run["err" if which == "new" else "old_err"], silent_key) if silent_key else None
        origin = run["exact"](rows[0]["x_i"])
        for r in rows[1:]:
            if limit is not None and r["x_i"] >= limit:
                break
            z.append((r[column] - (run["exact"](r["x_i"]) - origin)) / r["SE_" + column])
    return share(z)


def end_bias(runs, which, column):
    values = []
    for run in runs:
        if run[which] is None:
            return float("nan")
        rows = forward_rows(run[which])
        values.append((rows[-1][column] - (run["exact"](rows[-1]["x_i"]) - run["exact"](rows[0]["x_i"]))) / KT)
    return mean(values)


def prove_lead_in(programs, args, report, runs_count):
    print()
    print("== One-way pulls that start before the range, with a slow hidden coordinate (relaxing over 8 ps, kappa = "
          "0.35 kcal/mol/Å²): 300 pulls at 200 Å/ns from 1.5 Å, analysed from 2.5 Å; %d runs" % runs_count)
    options = {"one-way": True, "from": 1.5, "to": 7.6, "speed": 200.0, "cycles": 300, "substeps": 10,
               "hidden-coordinate": 8.0, "hidden-spring": 0.35}
    runs = one_way_runs(programs, args, options, range(22001, 22001 + runs_count))
    after = {}
    for column in ("PMF_cumulant", "PMF_exponential"):
        after[column] = one_way_share(runs, "new", column)
        print("   %-16s from the pulls' start: within 2 SE %s, at the end %+.3f kT; from the first edge (before): %s, "
              "%+.3f kT" % (column, percent(after[column]), end_bias(runs, "new", column),
                            percent(one_way_share(runs, "old", column)), end_bias(runs, "old", column)))
    report.check("lead-in: both one-way estimates from the pulls' start cover the exact PMF in >= 90 %",
                 min(after.values()) >= 0.90)

    # Back and forth with the same slow coordinate: the one-way estimates of
    # each direction, from the first edge, against the exact PMF.
    lo, hi = grid_ends(200.0, margin=1.0)
    options = {"from": lo, "to": hi, "speed": 200.0, "cycles": 150, "substeps": 10, "hidden-coordinate": 8.0,
               "hidden-spring": 0.35}
    runs = one_way_runs(programs, args, options, range(22101, 22101 + runs_count))
    text = []
    for direction in ("forward", "reverse"):
        for column in ("PMF_cumulant", "PMF_exponential"):
            z = []
            for run in runs:
                rows = run["new"][direction]
                rows = rows if direction == "forward" else rows[::-1]
                origin = run["exact"](rows[0]["x_i"])
                z += [(r[column] - (run["exact"](r["x_i"]) - origin)) / r["SE_" + column] for r in rows[1:]]
            text.append("%s %s %s" % (direction, column[4:], percent(share(z))))
    print("   back and forth with the same coordinate, 150 cycles at 200 Å/ns: the one-way estimates within 2 SE of "
          "the exact PMF: " + "; ".join(text))


def prove_floor(programs, args, report, runs_count):
    print()
    print("== The exponential average's error: one-way pulls over the double well from 2.5 Å, %d runs per case; "
          "the share of the edges past the first within 2 SE_PMF_exponential of the exact PMF where its warning is "
          "silent (before the x it names), with the error floored at kT sqrt((exp(SD^2/kT^2) - 1)/n) and "
          "(before) without; the cumulant warning's runs, now and before" % runs_count)
    exponential_key = "the exponential average of the forward sweeps is unreliable from x = "
    cumulant_keys = ("the cumulant estimate and the exponential average of the forward sweeps disagree from x = ",
                     "the cumulant estimate of the forward sweeps is unreliable from x = ")
    cases = [("1000 pulls at 1000 Å/ns", {"cycles": 1000, "speed": 1000.0}),
             ("1000 pulls at 2000 Å/ns", {"cycles": 1000, "speed": 2000.0}),
             ("100 pulls at 1000 Å/ns", {"cycles": 100, "speed": 1000.0}),
             ("30 pulls at 500 Å/ns", {"cycles": 30, "speed": 500.0}),
             ("200 pulls at 100 Å/ns", {"cycles": 200, "speed": 100.0}),
             ("200 pulls at 1000 Å/ns, spring k = 3", {"cycles": 200, "speed": 1000.0, "spring": 3.0})]
    print("     case                                   largest SD_work  exponential: floored  before   "
          "cumulant: within 2 SE   warned now  before")
    floored, false_alarms, detected = [], [], None
    for number, (name, extra) in enumerate(cases):
        options = dict({"one-way": True, "from": START, "to": 7.6, "substeps": 10}, **extra)
        runs = one_way_runs(programs, args, options, range(23001 + 100 * number, 23001 + 100 * number + runs_count))
        spread = mean([max(r["SD_work"] for r in forward_rows(run["new"])) / KT for run in runs])
        now = one_way_share(runs, "new", "PMF_exponential", exponential_key)
        old = one_way_share(runs, "old", "PMF_exponential", exponential_key)
        cumulant = one_way_share(runs, "new", "PMF_cumulant")
        warned = sum(cumulant_keys[0] in run["err"] for run in runs)
        warned_old = sum(cumulant_keys[1] in run["old_err"] for run in runs) if programs.before else None
        print("     %-40s %6.2f kT        %s    %s      %s            %2d of %d   %s"
              % (name, spread, percent(now), percent(old), percent(cumulant), warned, runs_count,
                 "-" if warned_old is None else "%d of %d" % (warned_old, runs_count)))
        if "spring" in extra:
            detected = warned
        else:
            floored.append(now)
            if cumulant >= 0.9:
                false_alarms.append(warned)
    report.check("floor: the exponential average covers the exact PMF in >= 90 % where its warning is silent, in "
                 "every case", min(floored) >= 0.90)
    report.check("floor: the cumulant warning fires in at most 10 % of the runs where the cumulant holds",
                 max(false_alarms) <= max(1, runs_count // 10))
    report.check("floor: and where the works are far from Gaussian (soft spring) in at least a third of the runs",
                 detected is not None and detected >= runs_count / 3)


# ---------------------------------------------------------------- drifting runs


DRIFT = {"speed": 500.0, "substeps": 10}
TILT = 0.3


def drifting_log(programs, folder, seed, cycles, early, extra_tilt):
    """FR.txt in `folder`: `cycles` cycles, of which the first `early` were
    pulled over the landscape tilted by `extra_tilt` more; the exact PMF of
    the rest."""
    lo, hi = grid_ends(500.0)
    parts = []
    for k, (n, tilt) in enumerate(((early, TILT + extra_tilt), (cycles - early, TILT))):
        part = os.path.join(folder, "part%d" % k)
        os.mkdir(part)
        if n > 0:
            simulate_into(programs, part, dict(DRIFT, cycles=n, tilt=tilt, **{"from": lo, "to": hi}), seed * 2 + k)
            parts.append(open(os.path.join(part, "FR.txt")).read())
    open(os.path.join(folder, "FR.txt"), "w").write("".join(parts))
    return ExactPmf(os.path.join(folder, "part1", "exactPMF.txt"))


def halves_apart_formerly(convergence):
    """The former rule: the first and the second half of the cycles apart by
    more than 3 combined standard errors at some edge."""
    for r in convergence:
        combined = math.hypot(r["SE_first50"], r["SE_secondHalf"])
        if combined > 0 and abs(r["PMF_first50"] - r["PMF_secondHalf"]) / combined > 3:
            return True
    return False


def prove_transient(programs, args, report, runs_count):
    print()
    print("== A transient: 200 cycles of the double well at 500 Å/ns whose first 20 were pulled over a landscape "
          "tilted by 0.36 kcal/mol/Å more; %d runs, and %d whose two parts are pulled alike" % (runs_count,
                                                                                              2 * runs_count))
    figures = {}
    for name, extra_tilt, seeds in (("drifting", 0.36, range(24001, 24001 + runs_count)),
                                    ("in equilibrium", 0.0, range(24101, 24101 + 2 * runs_count))):
        def one(seed):
            with tempfile.TemporaryDirectory(prefix="pulldist-proof-") as folder:
                exact = drifting_log(programs, folder, seed, 200, 20, extra_tilt)
                result, err = run_pulldist(programs.pulldist, folder, options_of(START, END, BINS),
                                           ["pmfErrorsAndFriction.txt", "pmfConvergence.txt"])
                return result, exact, err

        runs = in_parallel(args.jobs, one, seeds)
        worst, z = [], []
        for result, exact, _ in runs:
            e = both_ends(result["pmfErrorsAndFriction.txt"], exact, "PMF_wMean", "SE_PMF_cycles")
            z += e
            worst.append(max(abs(v) for v in e))
        now = sum("lies apart from that of the second half" in err for _, _, err in runs)
        formerly = sum(halves_apart_formerly(result["pmfConvergence.txt"]) for result, _, _ in runs)
        figures[name] = (now, formerly, len(runs))
        print("   %-14s largest |PMF_wMean - exact| %.2f SE_PMF_cycles on average, within 2 of them %s; warned: "
              "judged in the second half's error %d of %d runs, by the former rule (halves, 3 combined errors) %d"
              % (name, mean(worst), percent(share(z)), now, len(runs), formerly))
    d, e = figures["drifting"], figures["in equilibrium"]
    report.check("transient: warned in >= 80 % of the drifting runs", d[0] >= 0.8 * d[2])
    report.check("transient: false alarms in at most 5 % of the runs in equilibrium", e[0] <= 0.05 * e[2])


def prove_replicas(programs, args, report, runs_count):
    print()
    print("== Replicas analysed together (--input), one of which drifts: its first half of 100 cycles pulled over "
          "the landscape tilted more; %d groups per case, and %d groups in agreement" % (runs_count, 2 * runs_count))
    cases = [("4 replicas, the drift 0.15 kcal/mol/Å", 4, 100, 50, 0.15, range(25001, 25001 + runs_count)),
             ("4 replicas, the drift 0.25 kcal/mol/Å", 4, 100, 50, 0.25, range(25101, 25101 + runs_count)),
             ("4 replicas in agreement", 4, 100, 0, 0.0, range(25201, 25201 + 2 * runs_count)),
             ("8 replicas of 50 cycles, the drift 0.2", 8, 50, 25, 0.2, range(25401, 25401 + runs_count)),
             ("8 replicas in agreement", 8, 50, 0, 0.0, range(25501, 25501 + 2 * runs_count))]
    figures = {}
    for name, replicas, cycles, early, extra_tilt, seeds in cases:
        def one(seed):
            with tempfile.TemporaryDirectory(prefix="pulldist-proof-") as folder:
                inputs = []
                for k in range(replicas):
                    part = os.path.join(folder, "replica%d" % k)
                    os.mkdir(part)
                    exact = drifting_log(programs, part, seed * 16 + k, cycles, early if k == 0 else 0,
                                         extra_tilt if k == 0 else 0.0)
                    inputs.append("replica%d/FR.txt" % k)
                result, err = run_pulldist(programs.pulldist, folder, options_of(START, END, BINS, ["--input"] + inputs),
                                           ["pmfErrorsAndFriction.txt"])
                return result["pmfErrorsAndFriction.txt"], exact, err

        runs = in_parallel(args.jobs, one, seeds)
        warned = sum("scatter more than their errors allow" in err for _, _, err in runs)
        named = sum("replica0/FR.txt differs most" in err for _, _, err in runs)
        z, ratio = [], []
        for rows, exact, _ in runs:
            z += both_ends(rows, exact, "PMF_wMean", "SE_PMF_cycles")
            ratio.append(rows[-1]["SE_PMF_inputs_end"] / rows[-1]["SE_PMF_cycles_end"])
        figures[name] = (warned, len(runs))
        print("   %-40s pooled PMF within 2 SE_PMF_cycles %s; SE_PMF_inputs / SE_PMF_cycles at the end %.2f on "
              "average; warned %d of %d, the drifting replica named in %d"
              % (name, percent(share(z)), mean(ratio), warned, len(runs), named))
    for name in ("4 replicas in agreement", "8 replicas in agreement"):
        warned, n = figures[name]
        report.check("replicas: false alarms in at most 5 %% (%s)" % name, warned <= 0.05 * n)
    warned, n = figures["4 replicas, the drift 0.25 kcal/mol/Å"]
    report.check("replicas: a replica drifting by 0.25 kcal/mol/Å found in >= 55 % of the groups", warned >= 0.55 * n)


# ---------------------------------------------------------------- speed extrapolation


def prove_extrapolation(programs, args, report, runs_count):
    print()
    print("== Memory that switches on along the range (a hidden coordinate relaxing over 6 ps, kappa = 0.35 "
          "kcal/mol/Å², tied to x only beyond 4 Å), pulled at 200 and at 100 Å/ns, 200 cycles each, lambda swept 2 Å "
          "beyond the range; %d pairs, each analysed alone and together with --extrapolate-speed" % runs_count)
    base = {"substeps": 10, "hidden-coordinate": 6.0, "hidden-spring": 0.35, "hidden-from": 4.0, "cycles": 200}

    def one(seed):
        with tempfile.TemporaryDirectory(prefix="pulldist-proof-") as folder:
            out = {}
            for name, speed in (("fast", 200.0), ("slow", 100.0)):
                part = os.path.join(folder, name)
                os.mkdir(part)
                lo, hi = grid_ends(speed, margin=2.0)
                simulate_into(programs, part, dict(base, speed=speed, **{"from": lo, "to": hi}),
                              seed * 2 + (name == "slow"))
                result, _ = run_pulldist(programs.pulldist, part, options_of(START, END, BINS),
                                         ["pmfErrorsAndFriction.txt"])
                out[name] = result["pmfErrorsAndFriction.txt"]
            result, err = run_pulldist(programs.pulldist, folder,
                                       options_of(START, END, BINS, ["--extrapolate-speed", "--input", "fast/FR.txt",
                                                                     "slow/FR.txt"]),
                                       ["pmfSpeedExtrapolated.txt"])
            out["extrapolated"] = result["pmfSpeedExtrapolated.txt"]
            return out, ExactPmf(os.path.join(folder, "fast", "exactPMF.txt")), err

    runs = in_parallel(args.jobs, one, range(26001, 26001 + runs_count))
    z = {"fast": [], "slow": [], "extrapolated": []}
    bias = {k: [0.0] * (BINS + 1) for k in z}
    for out, exact, _ in runs:
        z["fast"] += both_ends(out["fast"], exact, "PMF_wMean", "SE_PMF_cycles")
        z["slow"] += both_ends(out["slow"], exact, "PMF_wMean", "SE_PMF_cycles")
        z["extrapolated"] += deviations(out["extrapolated"], exact, "PMF_extrapolated", "SE_PMF_extrapolated", "x")
        origin = exact(START)
        for i, r in enumerate(out["extrapolated"]):
            bias["extrapolated"][i] += (r["PMF_extrapolated"] - (exact(r["x"]) - origin)) / KT / len(runs)
            bias["fast"][i] += (r["PMF_fast"] - (exact(r["x"]) - origin)) / KT / len(runs)
            bias["slow"][i] += (r["PMF_slow"] - (exact(r["x"]) - origin)) / KT / len(runs)
    dissipation = [r["dissipatedWork"] / KT for out, _, _ in runs for r in out["fast"]]
    worst = max(range(BINS + 1), key=lambda i: abs(bias["fast"][i]))
    noted = sum("extrapolated to zero speed" in err for _, _, err in runs)
    print("   dissipated work per bin at 200 Å/ns: mean %.3f kT, largest %.3f kT" % (mean(dissipation), max(dissipation)))
    print("   within 2 SE of the exact PMF: PMF_wMean at 200 Å/ns %s, at 100 Å/ns %s, PMF_extrapolated %s"
          % (percent(share(z["fast"])), percent(share(z["slow"])), percent(share(z["extrapolated"]))))
    print("   mean PMF - exact at x = %.3g Å, where the fast runs' is largest: %+.3f kT at 200, %+.3f kT at 100, "
          "%+.3f kT extrapolated; the extrapolation made in %d of %d pairs"
          % (START + 0.2 * worst, bias["fast"][worst], bias["slow"][worst], bias["extrapolated"][worst], noted,
             runs_count))
    report.check("extrapolation: PMF_extrapolated covers the exact PMF in >= 90 %", share(z["extrapolated"]) >= 0.90)


def prove_biases(programs, args, report):
    runs_count = 8 if args.quick else 20
    programs.before = getattr(args, "before", None) and os.path.join(os.path.abspath(args.before), "pulldist")
    if programs.before and not os.access(programs.before, os.X_OK):
        raise SystemExit("proofBiases: %s is not built" % programs.before)
    print()
    print("== Biases that no error bar shows%s" % (" (before: %s)" % programs.before if programs.before else
                                                  " (give --before BUILD for the figures of an earlier pulldist)"))
    prove_speeds(programs, args, report, runs_count)
    prove_zero_length(programs, args, report, runs_count)
    prove_lead_in(programs, args, report, runs_count)
    prove_floor(programs, args, report, runs_count)
    prove_transient(programs, args, report, runs_count)
    prove_replicas(programs, args, report, runs_count)
    prove_extrapolation(programs, args, report, runs_count)

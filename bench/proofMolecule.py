#!/usr/bin/env python3
"""The PMF of the molecule, not of the spring, and what follows from one
run for the next, checked on simulated runs whose answer is known.

  pulled     one-way pulls over the tilted double well with a soft spring
             (k = 3 kcal/mol/Å², whose thermal width of 0.45 Å smooths the
             barrier of lambda's PMF), forward pulls and reverse ones (the
             reverse pulls are forward pulls of the mirrored landscape, the
             coordinate mirrored back): how often the Hummer-Szabo estimates
             of G(z), forward, reverse and bidirectional, lie within two of
             their standard errors of the landscape's own PMF, how large the
             ensemble bias is, whether the bidirectional error is the
             smallest, and how far lambda's PMF lies from U; then fast pulls,
             whose bias the estimate's verdict (too few effective pulls)
             flags;
  onewayd    the friction and D from one-way pulls on a flat landscape with
             D = 1 Å²/ps: how often D's 95 % interval in a resolved bin
             holds the simulator's D, at low dissipation and beyond;
  autoskip   runs back and forth whose slow hidden coordinate starts far from
             its equilibrium: the bias of PMF_wMean with every cycle, and with
             the cycles --skip-cycles auto leaves out; and how many it leaves
             out of runs that start in equilibrium;
  plan       --target-error: a run planned from a shorter one, simulated
             with the planned cycles or pulls and speed, against the target.

Standard library only, with the helpers of bench/physicsProof.py, which runs
it as its part "molecule"; directly:
  python3 bench/proofMolecule.py --build build [--jobs N] [--quick] [--only pulled,onewayd,autoskip,plan]
"""

import argparse
import functools
import math
import os
import subprocess
import sys
import tempfile

from physicsProof import (END, KT, START, ExactPmf, Programs, Report, analysis, in_parallel, mean, read_table,
                          share_within, simulate_into)

print = functools.partial(print, flush=True)


class Landscape:
    """The simulator's potential (src/simulate/pullingModel.cpp):
    U(x) = barrier ((x - c)^2 / w^2 - 1)^2 + tilt (x - c)."""

    def __init__(self, barrier=2.0, center=5.0, half_width=1.5, tilt=0.3):
        self.barrier, self.center, self.half_width, self.tilt = barrier, center, half_width, tilt

    def __call__(self, x):
        s = (x - self.center) / self.half_width
        return self.barrier * (s * s - 1) ** 2 + self.tilt * (x - self.center)

    def lambda_pmf(self, lam, spring):
        """G(lambda) = -kT ln of the integral over x of exp(-(U(x) + k/2 (x - lambda)^2) / kT)."""
        width = math.sqrt(KT / spring)
        lo, n = lam - 12 * width, 2000
        h = 24 * width / n
        terms = [self(lo + i * h) + 0.5 * spring * (lo + i * h - lam) ** 2 for i in range(n + 1)]
        least = min(terms)
        total = sum((0.5 if i in (0, n) else 1.0) * math.exp(-(t - least) / KT) for i, t in enumerate(terms))
        return least - KT * math.log(total * h)


def binned_exact(u, spring, edges, per=16):
    """What the Hummer-Szabo estimate on bins estimates, exactly: for bin j,
    -kT ln of the bin's share of the sampled z over the spring's,
      integral over the bin of sum_s C_s integral over slice s of exp(-(U(z) + u(z, lambda))/kT)
      / integral over the bin of sum_s C_s integral over slice s of exp(-u(z, lambda)/kT),
    with the slices' weights C_s = 1 / mean over the slice of exp(-G_lambda/kT),
    as pulldist weighs them; relative to the first bin. Where U changes by
    several kT across a bin this is the mean of exp(-U/kT) over the bin
    weighted by where the pulls sample z, not its plain mean."""
    slices = len(edges) - 1
    lam_points, weights = [], []
    for s in range(slices):
        lams = [edges[s] + (k + 0.5) * (edges[s + 1] - edges[s]) / per for k in range(per)]
        g = [u.lambda_pmf(l, spring) for l in lams]
        c = 1.0 / (sum(math.exp(-v / KT) for v in g) / per)
        lam_points += lams
        weights += [c / per] * per
    out = []
    for j in range(slices):
        top = bottom = 0.0
        for k in range(per):
            z = edges[j] + (k + 0.5) * (edges[j + 1] - edges[j]) / per
            spring_part = sum(w * math.exp(-0.5 * spring * (z - l) ** 2 / KT) for l, w in zip(lam_points, weights))
            top += math.exp(-u(z) / KT) * spring_part
            bottom += spring_part
        out.append(-KT * math.log(top / bottom))
    return [v - out[0] for v in out]


def pulldist(programs, folder, arguments):
    run = subprocess.run([programs.pulldist] + arguments, cwd=folder, stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if run.returncode != 0:
        raise RuntimeError("pulldist failed in %s: %s" % (folder, run.stderr.decode(errors="replace")))
    return run.stdout.decode(), run.stderr.decode()


def mirrored(source, target, about):
    """A log of forward pulls of the mirrored landscape U(2 about - x) as the
    reverse pulls of U: every coordinate x becomes 2 about - x and every force
    its negative, so that each line's work is the same (group 1 is at
    +lambda/2, group 2 at -lambda/2). awk does it, at the speed of C, outside
    the threads' shared interpreter."""
    program = ('{printf "%%.17g %%.17g %%.17g %%.17g %%.17g %%.17g\\n", %r - $1, %r - $2, -$3, %r - $4, %r - $5, -$6}'
               % (about, about, -about, -about))
    with open(source) as f, open(target, "w") as out:
        subprocess.run(["awk", program], stdin=f, stdout=out, check=True)


def spread_of_mean(values):
    m = mean(values)
    return math.sqrt(sum((v - m) ** 2 for v in values) / (len(values) - 1) / len(values))


# ------------------------------------------------------------------ pulled


# The pulled coordinate's range: pulls from 3.1 to 6.9 Å (mirror images of
# each other about the barrier at 5 Å), so that the first bin, to which every
# estimate is relative, lies where the pulls start well sampled rather than
# in the tail of the steep wall below 3 Å; lines of 2 fs in Brownian steps of
# 0.5 fs, so that the force of a line is that of its x, not a mean over a
# good part of x's relaxation (60 fs with this spring), which narrows the
# distribution of z that the forces give.
PULLED_START, PULLED_END, PULLED_BINS, PULLED_STEP_FS = 3.1, 6.9, 19, 2.0


def pulled_run(programs, options, spring, seed, both=True):
    """Forward pulls of U and reverse pulls (forward pulls of the mirrored U,
    mirrored back) in one analysis with --spring; the pulled coordinate's rows,
    the one-way rows, and what pulldist said."""
    with tempfile.TemporaryDirectory(prefix="pulldist-proof-") as folder:
        forward, backward = os.path.join(folder, "forward"), os.path.join(folder, "backward")
        simulate_into(programs, forward, dict(options, **{"one-way": True}), seed)
        os.rename(os.path.join(forward, "FR.txt"), os.path.join(folder, "F.txt"))
        inputs = ["F.txt"]
        if both:
            simulate_into(programs, backward, dict(options, **{"one-way": True, "tilt": -options.get("tilt", 0.3)}),
                          seed + 500000)
            mirrored(os.path.join(backward, "FR.txt"), os.path.join(folder, "R.txt"),
                     (PULLED_START + PULLED_END) / 2)
            inputs.append("R.txt")
        _, err = pulldist(programs, folder,
                          analysis(PULLED_START, PULLED_END, PULLED_BINS, PULLED_STEP_FS) +
                          ["--spring", repr(spring), "--input"] + inputs)
        rows = read_table(os.path.join(folder, "work_distributions", "pmfPulledCoordinate.txt"))
        one_way = [r for r in read_table(os.path.join(folder, "work_distributions", "pmfOneWay.txt"))
                   if r["direction"] == "forward"]
        return rows, one_way, err


def pulled_figures(runs, exact):
    figures = {}
    for name in ("forward", "reverse", "bidirectional"):
        z, deviations, errors = [], [[] for _ in exact], [[] for _ in exact]
        for rows, _, _ in runs:
            for j, r in enumerate(rows):
                if j == 0 or not math.isfinite(r["PMF_" + name]) or not r["SE_" + name] > 0:
                    continue
                d = r["PMF_" + name] - exact[j]
                z.append(d / r["SE_" + name])
                deviations[j].append(d)
                errors[j].append(r["SE_" + name])
        bias = [mean(d) / spread_of_mean(d) for d in deviations if len(d) > 2]
        in_se = [mean(d) / mean(e) for d, e in zip(deviations, errors) if len(d) > 2]
        figures[name] = {"share": share_within(z), "samples": len(z),
                         "bias_within": share_within(bias), "worst_bias": max(abs(b) for b in bias),
                         "worst_in_se": max(abs(b) for b in in_se),
                         "worst_kT": max(abs(mean(d)) for d in deviations if d) / KT,
                         "se": mean([mean(e) for e in errors if e])}
    return figures


def barrier_of(xs, gs, well=(2.5, 4.5), top=(4.0, 6.0)):
    low = min(g for x, g in zip(xs, gs) if well[0] <= x <= well[1])
    high = max(g for x, g in zip(xs, gs) if top[0] <= x <= top[1])
    return high - low


def prove_pulled(programs, args, report):
    runs_count = 8 if args.quick else 20
    spring = 3.0
    u = Landscape()
    step = (PULLED_END - PULLED_START) / PULLED_BINS
    edges = [PULLED_START + i * step for i in range(PULLED_BINS + 1)]
    exact = binned_exact(u, spring, edges)
    centres = [(edges[j] + edges[j + 1]) / 2 for j in range(PULLED_BINS)]
    print()
    print("== The PMF of the pulled coordinate: the tilted double well (barrier 2 kcal/mol = %.2f kT), a soft "
          "spring k = %g kcal/mol/Å² (thermal width %.2f Å), one-way pulls %g -> %g Å from equilibrium, and as "
          "many back; %d bins of 0.2 Å; lines of %g fs in Brownian steps of 0.5 fs"
          % (2 / KT, spring, math.sqrt(KT / spring), PULLED_START, PULLED_END, PULLED_BINS, PULLED_STEP_FS))
    pulls = 100 if args.quick else 200
    slow = {"from": PULLED_START, "to": PULLED_END, "speed": 100.0, "cycles": pulls, "substeps": 4,
            "timestep": PULLED_STEP_FS, "spring": spring}
    runs = in_parallel(args.jobs, lambda s: pulled_run(programs, slow, spring, s), range(7001, 7001 + runs_count))
    f = pulled_figures(runs, exact)
    print("   %d runs of %d pulls each way at 100 Å/ns; G(z) against the landscape's own PMF on the bins (first bin "
          "left out: 0 by definition)" % (runs_count, pulls))
    for name in ("forward", "reverse", "bidirectional"):
        g = f[name]
        print("     %-13s within 2 SE: %5.1f %% of %d bins; ensemble bias at most %.3f kT, %.2f of a run's SE "
              "(within 2 of its own SE in %5.1f %% of the bins, largest %.2f); mean SE %.3f kcal/mol"
              % (name, 100 * g["share"], g["samples"], g["worst_kT"], g["worst_in_se"], 100 * g["bias_within"],
                 g["worst_bias"], g["se"]))
    # Lambda's PMF, the one-way estimate at the edges, against U at the edges.
    z_lambda = []
    for _, one_way, _ in runs:
        for i, r in enumerate(one_way):
            if i == 0 or not r["SE_PMF_exponential"] > 0:
                continue
            z_lambda.append((r["PMF_exponential"] - (u(r["x_i"]) - u(one_way[0]["x_i"]))) / r["SE_PMF_exponential"])
    lam_barrier = barrier_of(edges, [u.lambda_pmf(x, spring) for x in edges], (3.1, 4.5))
    g_barrier = mean([barrier_of(centres, [r["PMF_bidirectional"] for r in rows], (3.1, 4.5)) for rows, _, _ in runs])
    u_barrier = barrier_of(centres, exact, (3.1, 4.5))
    print("     lambda's PMF (the one-way exponential average) against U at the edges: within 2 SE in %5.1f %%"
          % (100 * share_within(z_lambda)))
    print("     barrier over the first well: U %.2f kcal/mol (binned), lambda's exact PMF %.2f, G(z) bidirectional "
          "%.2f on average" % (u_barrier, lam_barrier, g_barrier))
    warned = sum("rests on fewer than" in err for _, _, err in runs)
    print("     runs whose estimate was said to rest on too few effective pulls: %d of %d" % (warned, runs_count))
    for name in ("forward", "reverse", "bidirectional"):
        report.check("pulled coordinate, %s estimate within 2 SE of U in >= 90 %% of bins" % name,
                     f[name]["share"] >= 0.90)
    report.check("and unbiased within 2 SE: the ensemble bias below 2 of a run's SE in every bin",
                 all(f[n]["worst_in_se"] < 2 for n in ("forward", "reverse", "bidirectional")))
    report.check("lambda's PMF does not cover U (below 50 % of edges within 2 SE)", share_within(z_lambda) < 0.5)
    report.check("the bidirectional SE is smaller than either direction's",
                 f["bidirectional"]["se"] < min(f["forward"]["se"], f["reverse"]["se"]))

    # High dissipation: forward pulls alone, 50 times as fast; the bins
    # past the barrier rest on a few pulls.
    fast = dict(slow, speed=5000.0, cycles=100)
    fast_runs = in_parallel(args.jobs, lambda s: pulled_run(programs, fast, spring, s, both=False),
                            range(7101, 7101 + runs_count))
    flagged_z, clear_z, warned, dissipated = [], [], 0, []
    for rows, one_way, err in fast_runs:
        warned += "the forward estimate of the pulled coordinate's PMF rests on fewer than" in err
        dissipated.append((one_way[-1]["meanWork"] - one_way[-1]["PMF_cumulant"]) / KT)
        for j, r in enumerate(rows):
            if j == 0 or not r["SE_forward"] > 0:
                continue
            z = (r["PMF_forward"] - exact[j]) / r["SE_forward"]
            (flagged_z if r["effectivePulls"] < 10 else clear_z).append(z)
    print("   %d runs of 100 forward pulls at 5000 Å/ns (dissipating %.1f kT over the range on average): the "
          "verdict (fewer than 10 effective pulls) named in %d; within 2 SE in the bins it flags %5.1f %% (%d "
          "bins), in the others %5.1f %% (%d bins)"
          % (runs_count, mean(dissipated), warned, 100 * share_within(flagged_z), len(flagged_z),
             100 * share_within(clear_z), len(clear_z)))
    report.check("at high dissipation the verdict fires in most runs", warned > runs_count // 2)
    report.check("and the bins it flags are the biased ones (coverage below 60 %, the others' above 80 %)",
                 bool(flagged_z) and share_within(flagged_z) < 0.6 and share_within(clear_z) > 0.8)


# ---------------------------------------------------------------- onewayd


def diffusion_run(programs, options, seed, start, end, bins, timestep_fs):
    with tempfile.TemporaryDirectory(prefix="pulldist-proof-") as folder:
        simulate_into(programs, folder, dict(options, **{"one-way": True}), seed)
        pulldist(programs, folder, analysis(start, end, bins, timestep_fs))
        return read_table(os.path.join(folder, "work_distributions", "diffusionProfile.txt"))


def prove_one_way_diffusion(programs, args, report):
    runs_count = 8 if args.quick else 20
    print()
    print("== D from one-way pulls: a flat landscape tilted by 0.3 kcal/mol/Å, k = 20 kcal/mol/Å² (x relaxes in the "
          "spring over tau = kT/(D k) = 30 fs), D = 1 Å²/ps = 1000 Å²/ns, 1000 pulls 2.5 -> 4.5 Å in 10 bins, each "
          "from equilibrium; lines of 2 fs in Brownian steps of 1 fs")
    print("   The first bin is left out of the coverage and shown apart: a pull that starts from equilibrium has not")
    print("   built up its lag there, and its dissipation over that bin falls short by about v tau / width.")
    print("     speed Å/ns  W_d/bin kT  resolved bins  D in the 95 % interval  median D Å²/ns  first bin: D / 1000")
    verdicts = {}
    for speed in (1000.0, 3000.0, 10000.0):
        options = {"from": 2.5, "to": 4.5, "speed": speed, "cycles": 1000, "barrier": 0, "substeps": 2,
                   "timestep": 2.0}
        runs = in_parallel(args.jobs, lambda s: diffusion_run(programs, options, s, 2.5, 4.5, 10, 2.0),
                           range(8001, 8001 + runs_count))
        resolved = [r for rows in runs for r in rows[1:] if r["resolved"] == 1]
        covered = sum(r["D_low"] <= 1000 <= r["D_high"] for r in resolved)
        ds = sorted(r["diffusion"] for r in resolved)
        first = mean([rows[0]["diffusion"] for rows in runs]) / 1000
        share = covered / len(resolved) if resolved else float("nan")
        verdicts[speed] = share
        print("     %10g  %10.2f  %6d of %4d  %10.1f %%             %8s        %.2f (v tau / width %.2f)"
              % (speed, speed * 0.2 / 1000, len(resolved), 9 * len(runs), 100 * share,
                 "%.0f" % ds[len(ds) // 2] if ds else "-", first, speed * 0.03e-3 / 0.2))
    report.check("one-way D within its 95 % interval in >= 90 % of resolved bins at low dissipation",
                 verdicts[1000.0] >= 0.90)


# ---------------------------------------------------------------- autoskip


def back_and_forth_run(programs, options, seed, extra):
    with tempfile.TemporaryDirectory(prefix="pulldist-proof-") as folder:
        simulate_into(programs, folder, options, seed)
        exact = ExactPmf(os.path.join(folder, "exactPMF.txt"))
        out = {}
        for name, arguments in extra.items():
            _, err = pulldist(programs, folder, analysis() + ["--output", name] + arguments)
            rows = read_table(os.path.join(folder, name, "work_distributions", "pmfErrorsAndFriction.txt"))
            conv = read_table(os.path.join(folder, name, "work_distributions", "pmfConvergence.txt"))
            out[name] = (rows, conv[-1], err)
        return out, exact


def bias_figures(runs, name):
    """(PMF - exact) / the quoted SE at every bin end, pooled; and the ensemble
    mean deviation at the end of the range, in kT, over the runs' mean quoted
    SE there and over its own standard error."""
    z, last, errors = [], [], []
    for out, exact in runs:
        rows = out[name][0]
        origin = exact(rows[0]["x_i"])
        error = "SE_PMF_cycles_end" if rows[0]["clusters"] >= 20 else "SE_PMF_traversals_end"
        for r in rows:
            d = r["PMF_wMean_end"] - (exact(r["x_end"]) - origin)
            z.append(d / r[error])
        last.append(rows[-1]["PMF_wMean_end"] - (exact(rows[-1]["x_end"]) - origin))
        errors.append(rows[-1][error])
    return {"share": share_within(z), "kT": mean(last) / KT, "in_se": mean(last) / mean(errors),
            "significance": mean(last) / spread_of_mean(last)}


def prove_auto_skip(programs, args, report):
    runs_count = 8 if args.quick else 20
    print()
    # A hidden coordinate that relaxes over some ten cycles (a cycle takes 21
    # ps) and is tied to x loosely, so that its fluctuations add little to
    # the scatter between cycles, while its start 20 Å off pulls x hard.
    hidden = {"hidden-coordinate": 200.0, "hidden-spring": 3.0, "hidden-coupling": 0.01}
    options = dict({"from": 2.39, "to": 7.61, "speed": 500.0, "cycles": 80, "substeps": 10}, **hidden)
    options_start = 20.0
    print("== --skip-cycles auto: runs back and forth with a slow hidden coordinate (tau %g ps, kappa %g, c %g), "
          "%d cycles at %g Å/ns" % (hidden["hidden-coordinate"], hidden["hidden-spring"],
                                    hidden["hidden-coupling"], options["cycles"], options["speed"]))
    extra = {"all": [], "auto": ["--skip-cycles", "auto"]}
    for start, label in ((options_start, "started %g Å off its equilibrium" % options_start),
                         (0.0, "started in equilibrium")):
        case = dict(options, **({"hidden-start": start} if start else {}))
        runs = in_parallel(args.jobs, lambda s: back_and_forth_run(programs, case, s, extra),
                           range(9001, 9001 + runs_count))
        skips = sorted(int(out["auto"][1]["autoSkipCycles"]) for out, _ in runs)
        print("   %s:" % label)
        for name in ("all", "auto"):
            f = bias_figures(runs, name)
            print("     %-11s within 2 SE: %5.1f %% of bin ends; ensemble bias at the end of the range %+.3f kT, "
                  "%+.2f of a run's SE (%+.1f of the ensemble's)"
                  % ("every cycle" if name == "all" else "auto", 100 * f["share"], f["kT"], f["in_se"],
                     f["significance"]))
            if start and name == "all":
                report.check("a hidden coordinate started off its equilibrium biases the PMF beyond 2 SE",
                             abs(f["in_se"]) > 2)
            if start and name == "auto":
                report.check("--skip-cycles auto removes the bias to within 2 SE", abs(f["in_se"]) <= 2)
        print("     cycles auto leaves out: median %d, from %d to %d; in %d of %d runs none"
              % (skips[len(skips) // 2], skips[0], skips[-1], skips.count(0), len(skips)))
        if not start:
            report.check("on runs in equilibrium auto leaves out few cycles (median at most 5 %% of %d)"
                         % options["cycles"], skips[len(skips) // 2] <= options["cycles"] // 20)


# ---------------------------------------------------------------- plan


def plan_of(out):
    line = [l for l in out.splitlines() if l.startswith("Plan for --target-error")][0]
    words = line.split(": ", 1)[1].split()
    return int(words[0]), float(words[words.index("at") + 1])


def planned_run(programs, base, seed, target, largest_error):
    """A run of `base` planned by --target-error, then the run it plans
    simulated with a fresh seed: the planned cycles or pulls, the planned
    speed, and the planned run's largest error over the target, as
    `largest_error` reads it from the run's work_distributions folder."""
    with tempfile.TemporaryDirectory(prefix="pulldist-proof-") as folder:
        simulate_into(programs, folder, base, seed)
        out, _ = pulldist(programs, folder, analysis() + ["--target-error", repr(target)])
        units, speed = plan_of(out)
    planned = dict(base, cycles=units, speed=speed)
    with tempfile.TemporaryDirectory(prefix="pulldist-proof-") as folder:
        simulate_into(programs, folder, planned, seed + 100000)
        pulldist(programs, folder, analysis())
        largest = largest_error(os.path.join(folder, "work_distributions"))
    return units, speed, largest / target


def largest_back_and_forth_error(results):
    """The largest SE of PMF_wMean that the run quotes, over the bins and the range's end."""
    rows = read_table(os.path.join(results, "pmfErrorsAndFriction.txt"))
    quoted = "SE_PMF_cycles" if rows[0]["clusters"] >= 20 else "SE_PMF_traversals"
    return max(max(r[quoted] for r in rows), rows[-1][quoted + "_end"])


def largest_one_way_error(results):
    """The largest SE of the forward pulls' cumulant estimate, NaN left out."""
    rows = [r for r in read_table(os.path.join(results, "pmfOneWay.txt")) if r["direction"] == "forward"]
    return max(r["SE_PMF_cumulant"] for r in rows if r["SE_PMF_cumulant"] == r["SE_PMF_cumulant"])


def planned_back_and_forth(programs, seed, target, speed=500.0):
    base = {"from": 2.39, "to": 7.61, "speed": speed, "cycles": 20, "substeps": 10}
    return planned_run(programs, base, seed, target, largest_back_and_forth_error)


def planned_one_way(programs, seed, target):
    base = {"one-way": True, "from": START, "to": END, "speed": 200.0, "cycles": 60, "substeps": 10}
    return planned_run(programs, base, seed, target, largest_one_way_error)


def prove_plan(programs, args, report):
    runs_count = 8 if args.quick else 20
    print()
    print("== --target-error: a run planned from a shorter one, simulated with the planned cycles or pulls and "
          "speed (fresh seeds), its largest SE of the PMF over the target")
    fast = functools.partial(planned_back_and_forth, speed=4000.0)
    for label, work, target in (("back and forth, 20 cycles at 500 Å/ns, target 0.05 kcal/mol",
                                 planned_back_and_forth, 0.05),
                                ("back and forth, 20 cycles at 4000 Å/ns (too fast: the plan slows down), target "
                                 "0.05 kcal/mol", fast, 0.05),
                                ("one way, 60 pulls at 200 Å/ns, target 0.05 kcal/mol", planned_one_way, 0.05)):
        results = in_parallel(args.jobs, lambda s: work(programs, s, target), range(9501, 9501 + runs_count))
        ratios = [r for _, _, r in results]
        units = sorted(u for u, _, _ in results)
        speeds = sorted(v for _, v, _ in results)
        within = sum(abs(r - 1) <= 0.2 for r in ratios) / len(ratios)
        print("   %s: planned %d (median; %d to %d) at %.4g Å/ns (median); largest SE / target %.3f on average "
              "(%.2f to %.2f), within 20 %% in %.0f %% of the runs"
              % (label, units[len(units) // 2], units[0], units[-1], speeds[len(speeds) // 2], mean(ratios),
                 min(ratios), max(ratios), 100 * within))
        report.check("%s: the planned run reaches the target within 20 %% on average" % label.split(" (")[0],
                     abs(mean(ratios) - 1) <= 0.2)


PARTS = [("pulled", prove_pulled), ("onewayd", prove_one_way_diffusion), ("autoskip", prove_auto_skip),
         ("plan", prove_plan)]


def prove(programs, args, report, only=None):
    """Every part, or those named in `only`, as bench/physicsProof.py's part "molecule"."""
    for name, part in PARTS:
        if only is None or name in only:
            part(programs, args, report)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--only", default=",".join(name for name, _ in PARTS))
    args = parser.parse_args()
    report = Report()
    prove(Programs(args.build), args, report, set(args.only.split(",")))
    print()
    print("proofMolecule: " + ("%d target(s) missed" % len(report.failed) if report.failed else "every target met"))
    return 1 if report.failed else 0


if __name__ == "__main__":
    sys.exit(main())

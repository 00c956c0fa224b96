#!/usr/bin/env python3
"""The error bars and the friction profile of pulldist, checked on simulated
pulling runs whose answer is known.

pulldist-simulate runs Brownian dynamics of a coordinate x coupled by a spring
of stiffness k to a pulling point lambda that sweeps back and forth; it writes
the exact PMF of lambda beside FR.txt. Every run here is simulated and
analysed in a scratch folder that is removed afterwards, and only the figures
are kept:

  coverage   an ensemble of independent seeded runs on the tilted double well:
             how often the exact PMF lies within two traversal-based standard
             errors of PMF_wMean, and the RMS of the normalised deviations;
             the same for the step-based errors beside them; the friction
             against the slow-limit friction of the model; then how the bias
             grows with the pulling speed and with the length of the run, and
             with the simulator's Brownian step;
  edges      runs of the same model with the lambda grid through the bin edges
             and halfway between them: where a grid point falls on an edge,
             the steps dropped there need not be the same at both ends of a
             bin, and the PMF increment over it is biased;
  diffusion  a flat landscape with constant D: D(x) = kT / gamma(x) against
             the simulator's D, at several pulling speeds and with one and ten
             Brownian steps per line;
  verdict    the same landscape at ordinary speeds and few traversals: how
             often D's 95 % interval covers the simulator's D, how many bins
             are resolved, and the friction over the range;
  memory     dynamics that remember from one bin to the next, a slow hidden
             coordinate and an underdamped x: the errors clustered on whole
             pulling cycles against the exact PMF and the scatter between
             runs, where the traversal errors fail; the bootstrap over cycles
             and the error between replicas analysed together beside them;
  oneway     one-way pulls, each from equilibrium at the start: how often the
             cumulant estimate and the exponential average lie within two
             bootstrap standard errors of the exact PMF at low dissipation;
             the bias of the exponential average against the number of pulls,
             beside what Gaussian works of the same spread give; the warnings
             where the estimates fail (few pulls, fast pulls); and on runs
             back and forth, the one-way estimates of each direction against
             the forward-and-back PMF;
  molecule   bench/proofMolecule.py: the PMF of the pulled coordinate with a
             soft spring, D from one-way pulls, --skip-cycles auto on runs
             started out of equilibrium, and a run planned by --target-error.
  biases     the biases that no error bar shows, each beside what replaces it:
             unequal speeds, lines of zero length, one-way lead-ins, the
             exponential average's error, a drifting replica, a transient,
             memory that switches on along the range (bench/proofBiases.py).

Standard library only. Run it through bench/physics-proof.sh, which builds
the programs first, or directly:
  python3 bench/physicsProof.py --build build [--jobs N] [--quick] [--only coverage,edges,diffusion,verdict,memory,oneway,molecule,biases]
                                [--before BUILD]
"""

import argparse
import bisect
import functools
import math
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

BOLTZMANN = 0.0019872041  # kcal/mol/K, as pulldist-simulate uses it
TEMPERATURE = 300.0
KT = BOLTZMANN * TEMPERATURE
print = functools.partial(print, flush=True)

# The analysed range: 25 bins of 0.2 Å over the default double well, the same
# for every coverage run; the sweep of lambda reaches half an Ångström beyond
# it at both ends, many v*tau at every speed used here.
START, END, BINS = 2.5, 7.5, 25
MARGIN = 0.5
# The fraction the example and the simulator's answers used before 0 became
# the default, compared with it on the coverage runs.
FORMER_FRACTION = 0.05
# Two-sided 95 % quantile of the normal distribution, as pulldist uses it for
# the interval of the friction and of D.
NORMAL_95 = 1.96


class Programs:
    def __init__(self, build):
        build = os.path.abspath(build)
        self.simulate = os.path.join(build, "pulldist-simulate")
        self.pulldist = os.path.join(build, "pulldist")
        for p in (self.simulate, self.pulldist):
            if not os.access(p, os.X_OK):
                sys.exit("physicsProof: %s is not built (run bench/physics-proof.sh, or give --build)" % p)


def sweep_ends(start, end, step, on_edges=False, margin=MARGIN):
    """The sweep of lambda around the analysed range. By default the points of
    lambda's grid fall halfway between bin edges (the bin width being a whole
    number of steps), so that every bin loses the two steps across its edges
    symmetrically; on_edges puts grid points on the edges instead."""
    margin_steps = round(margin / step)
    shift = 0.0 if on_edges else 0.5
    return start - (margin_steps + shift) * step, end + (margin_steps + shift) * step


def read_table(path):
    """A result table by column name: numbers as floats, a word such as a
    direction as it is."""
    with open(path) as f:
        names = f.readline().split()
        rows = []
        for line in f:
            row = {}
            for n, v in zip(names, line.split()):
                try:
                    row[n] = float(v)
                except ValueError:
                    row[n] = v
            rows.append(row)
    return rows


class ExactPmf:
    """exactPMF.txt: lambda and G(lambda), interpolated linearly (the table's
    spacing is far below the spring's thermal width, so the interpolation
    error is some 1e-5 kcal/mol)."""

    def __init__(self, path):
        self.x, self.g = [], []
        with open(path) as f:
            for line in f:
                if line.startswith("#") or not line.strip():
                    continue
                fields = line.split()
                self.x.append(float(fields[0]))
                self.g.append(float(fields[1]))

    def __call__(self, x):
        i = bisect.bisect_right(self.x, x) - 1
        i = min(max(i, 0), len(self.x) - 2)
        x0, x1 = self.x[i], self.x[i + 1]
        return self.g[i] + (x - x0) / (x1 - x0) * (self.g[i + 1] - self.g[i])


def simulate_into(programs, folder, options, seed):
    """One seeded run of pulldist-simulate with `options` into `folder`."""
    command = [programs.simulate, "--dir", folder, "--seed", str(seed)]
    for name, value in options.items():
        # An option of True is a flag (--one-way) without a value.
        command += ["--" + name] if value is True else ["--" + name, repr(value) if isinstance(value, float)
                                                         else str(value)]
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)


def one_run(programs, options, answers, seed):
    """Simulates one run, analyses it, returns the statistics file's rows and
    the exact PMF; the scratch folder is removed. With a list of answers the
    one simulated run is analysed with each, and a list of results comes back."""
    several = isinstance(answers, list)
    with tempfile.TemporaryDirectory(prefix="pulldist-proof-") as folder:
        simulate_into(programs, folder, options, seed)
        exact = ExactPmf(os.path.join(folder, "exactPMF.txt"))
        results = []
        for one in answers if several else [answers]:
            run = subprocess.run([programs.pulldist], cwd=folder, input=one.encode(), stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE)
            if run.returncode != 0:
                raise RuntimeError("pulldist failed on seed %d: %s" % (seed, run.stderr.decode(errors="replace")))
            results.append((read_table(os.path.join(folder, "work_distributions", "pmfErrorsAndFriction.txt")),
                            exact))
    return results if several else results[0]


def answers_for(start, end, bins, timestep_fs, fraction=0.0):
    # Fraction 0 for the middle stage (pulldist's default): the work
    # histograms keep their whole range, so that the mean works are those of
    # every step inside a bin.
    return "%r\n%r\n%d\n%r\n50\n20\n3\n%r\n" % (start, end, bins, timestep_fs, fraction)


def in_parallel(jobs, work, items):
    """work(item) for every item, `jobs` at a time, the results in order."""
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        return list(pool.map(work, items))


def ensemble(programs, jobs, options, answers, seeds):
    return in_parallel(jobs, lambda s: one_run(programs, options, answers, s), seeds)


def mean(values):
    return sum(values) / len(values) if values else float("nan")


def share_within(z, bound=2.0):
    return sum(abs(v) <= bound for v in z) / len(z) if z else float("nan")


def rms(values):
    return math.sqrt(sum(v * v for v in values) / len(values))


# ---------------------------------------------------------------- coverage


def coverage_figures(runs, probe=5.1):
    """Deviation of PMF_wMean from the exact PMF at every x_i but the first,
    in units of each standard error, pooled over the runs; and the bias: the
    ensemble-mean deviation, in kT and over one run's mean SE_PMF_traversals,
    at the bin where it is largest and at x = probe (just past the barrier)."""
    z_trav, z_steps = [], []
    deviations = [[] for _ in runs[0][0]]
    errors = [[] for _ in runs[0][0]]
    dissipation = []
    ratio = []
    for rows, exact in runs:
        origin = exact(rows[0]["x_i"])
        for i, r in enumerate(rows):
            dissipation.append(r["dissipatedWork"] / KT)
            if i == 0:
                continue
            d = r["PMF_wMean"] - (exact(r["x_i"]) - origin)
            z_trav.append(d / r["SE_PMF_traversals"])
            z_steps.append(d / r["SE_PMF_steps"])
            ratio.append(r["SE_PMF_traversals"] / r["SE_PMF_steps"])
            deviations[i].append(d)
            errors[i].append(r["SE_PMF_traversals"])
    first = runs[0][0]

    def bias_at(i):
        d = deviations[i]
        m = mean(d)
        noise = math.sqrt(sum((v - m) ** 2 for v in d) / (len(d) - 1) / len(d))
        return {"x": first[i]["x_i"], "kT": m / KT, "noise_kT": noise / KT, "in_se": m / mean(errors[i])}

    biases = [bias_at(i) for i in range(1, len(first))]
    probe_bin = min(range(1, len(first)), key=lambda i: abs(first[i]["x_i"] - probe))
    return {
        "share_trav": sum(abs(z) <= 2 for z in z_trav) / len(z_trav),
        "share_steps": sum(abs(z) <= 2 for z in z_steps) / len(z_steps),
        "rms_trav": rms(z_trav),
        "rms_steps": rms(z_steps),
        "error_ratio": mean(ratio),
        "largest_bias": max(biases, key=lambda b: abs(b["in_se"])),
        "probe_bias": bias_at(probe_bin),
        "dissipation_mean": mean(dissipation),
        "dissipation_max": max(dissipation),
        "traversals": min(min(r["traversalsForward"], r["traversalsReverse"]) for rows, _ in runs for r in rows),
        "samples": len(z_trav),
    }


def bias_text(b):
    return "%+.4f +- %.4f kT (%+.2f SE) at %.3g Å" % (b["kT"], b["noise_kT"], b["in_se"], b["x"])


def increment_bias(runs):
    """Per bin the ensemble-mean error of the PMF increment (F - R) / 2 over
    the bin, in kT, with its standard error, and the chi-square of these
    means against zero."""
    out = []
    chi2 = 0.0
    for j in range(len(runs[0][0]) - 1):
        values = []
        for rows, exact in runs:
            a, b = rows[j], rows[j + 1]
            values.append((b["PMF_wMean"] - a["PMF_wMean"]) - (exact(b["x_i"]) - exact(a["x_i"])))
        m = mean(values)
        s = math.sqrt(sum((v - m) ** 2 for v in values) / (len(values) - 1) / len(values))
        chi2 += (m / s) ** 2
        out.append((runs[0][0][j]["x_i"], m / KT, s / KT))
    return out, chi2


def double_well(speed, cycles, substeps, timestep_fs=10.0, on_edges=False):
    step = speed * 1e-6 * timestep_fs
    lo, hi = sweep_ends(START, END, step, on_edges)
    options = {"from": lo, "to": hi, "speed": speed, "cycles": cycles, "substeps": substeps,
               "timestep": timestep_fs}
    return options, answers_for(START, END, BINS, timestep_fs)


def relaxation_fs(spring=20.0, diffusion=1.0):
    return KT / (diffusion * spring) * 1e3


def prove_coverage(programs, args, report):
    runs_count = 12 if args.quick else 40
    speed, cycles, substeps = 500.0, 500, 10
    options, answers = double_well(speed, cycles, substeps)
    narrowed = answers_for(START, END, BINS, 10.0, FORMER_FRACTION)
    print("== Coverage: %d runs of the tilted double well (barrier 2 kcal/mol, tilt 0.3 kcal/mol/Å), k = 20 "
          "kcal/mol/Å², D = 1 Å²/ps" % runs_count)
    print("   lambda swept from %.5g to %.5g Å at %g Å/ns, %d cycles; lines of 10 fs, tau = kT/(D k) = %.1f fs; "
          "%d Brownian steps per line" % (options["from"], options["to"], speed, cycles, relaxation_fs(), substeps))
    print("   analysed %g to %g Å in %d bins; first bin left out (its PMF is 0 by definition)" % (START, END, BINS))
    both = ensemble(programs, args.jobs, options, [answers, narrowed], range(1, runs_count + 1))
    runs = [pair[0] for pair in both]
    f = coverage_figures(runs)
    print("   traversals per bin and direction: %d; dissipated work per bin: mean %.3f kT, largest %.3f kT"
          % (f["traversals"], f["dissipation_mean"], f["dissipation_max"]))
    print("   |PMF_wMean - exact| <= 2 SE_PMF_traversals: %5.1f %% of %d bins   (target >= 85 %%)"
          % (100 * f["share_trav"], f["samples"]))
    print("   |PMF_wMean - exact| <= 2 SE_PMF_steps:      %5.1f %%" % (100 * f["share_steps"]))
    print("   RMS of (PMF_wMean - exact) / SE_PMF_traversals: %.3f   (target 0.65 to 1.5)" % f["rms_trav"])
    print("   RMS of (PMF_wMean - exact) / SE_PMF_steps:      %.3f" % f["rms_steps"])
    print("   SE_PMF_traversals / SE_PMF_steps: %.2f on average" % f["error_ratio"])
    print("   bias, the ensemble mean of PMF_wMean - exact (in kT, and over one run's SE_PMF_traversals):")
    print("     largest:            " + bias_text(f["largest_bias"]))
    print("     past the barrier:   " + bias_text(f["probe_bias"]))
    report.check("coverage within 2 SE_PMF_traversals >= 85 %", f["share_trav"] >= 0.85)
    report.check("RMS of the normalised deviations within 0.65 to 1.5", 0.65 <= f["rms_trav"] <= 1.5)
    g = coverage_figures([pair[1] for pair in both])
    print("   the same runs with the former default fraction %g for the middle stage (the work range narrowed to "
          "where the counts reach %g of the peak):" % (FORMER_FRACTION, FORMER_FRACTION))
    print("     |PMF_wMean - exact| <= 2 SE_PMF_traversals: %5.1f %% (fraction 0: %.1f %%); RMS %.3f (fraction 0: "
          "%.3f)" % (100 * g["share_trav"], 100 * f["share_trav"], g["rms_trav"], f["rms_trav"]))
    print("     largest bias: " + bias_text(g["largest_bias"]))

    # The dissipated work against the linear-response friction of the
    # pulling coordinate, from the same ensemble.
    friction_check(runs, speed)

    if args.quick:
        return
    print()
    print("== Bias against speed and run length (20 runs each; shares and RMS as above; bias past the barrier "
          "as above)")
    print("   The last two rows: the simulator's own error, Brownian steps of 10 and 3.3 fs instead of 1 fs.")
    print("   speed Å/ns  cycles  Brownian fs  W_d/bin kT  share trav  share steps  RMS trav  bias past the barrier")
    for speed, cycles, per_line in ((250.0, 500, substeps), (500.0, 500, substeps), (1000.0, 500, substeps),
                                    (2000.0, 500, substeps), (4000.0, 500, substeps), (1000.0, 125, substeps),
                                    (1000.0, 2000, substeps), (2000.0, 125, substeps), (2000.0, 2000, substeps),
                                    (500.0, 500, 1), (500.0, 500, 3)):
        options, answers = double_well(speed, cycles, per_line)
        f = coverage_figures(ensemble(programs, args.jobs, options, answers, range(101, 121)))
        print("   %10g  %6d  %11.3g  %10.3f  %9.1f%%  %10.1f%%  %8.3f  %s"
              % (speed, cycles, 10.0 / per_line, f["dissipation_mean"], 100 * f["share_trav"],
                 100 * f["share_steps"], f["rms_trav"], bias_text(f["probe_bias"])))


def second_derivative(exact, x, h=0.012):
    return (exact(x + h) - 2 * exact(x) + exact(x - h)) / (h * h)


def linear_response_friction(lam, spring=20.0, diffusion=1.0, barrier=2.0, center=5.0, half_width=1.5, tilt=0.3):
    """The friction on lambda in the slow limit, (1/kT) times the integral of
    the autocorrelation of the spring force k (lambda - x) at fixed lambda, for
    overdamped x: (1 / (kT D)) * integral of Psi(x)^2 / rho(x) dx with
    Psi(x) = integral up to x of rho (f - <f>), by quadrature. In kcal/mol ps/Å²."""
    width = math.sqrt(KT / spring)
    n = 4000
    lo, hi = lam - 12 * width, lam + 12 * width
    h = (hi - lo) / n
    xs = [lo + i * h for i in range(n + 1)]

    def energy(x):
        s = (x - center) / half_width
        return barrier * (s * s - 1) ** 2 + tilt * (x - center) + 0.5 * spring * (x - lam) ** 2

    e = [energy(x) / KT for x in xs]
    least = min(e)
    rho = [math.exp(-(v - least)) for v in e]
    norm = sum(rho) * h
    rho = [r / norm for r in rho]
    mean_force = sum(r * spring * (lam - x) for r, x in zip(rho, xs)) * h
    # Far in the tails Psi is rounding noise over a vanishing rho; the
    # integrand there is of the order of rho itself and is left out.
    floor = 1e-12 * max(rho)
    psi, total = 0.0, 0.0
    for r, x in zip(rho, xs):
        psi += r * (spring * (lam - x) - mean_force) * h
        if r > floor:
            total += psi * psi / r * h
    return total / (KT * diffusion)


def friction_check(runs, speed):
    rows0, exact = runs[0]
    print("   friction per bin against the slow-limit friction of lambda (kcal/mol ps/Å²; 1 kcal/mol ns/Å² = 1e-3 "
          "of it):")
    print("       x_mid   measured (ensemble)   linear response   kT/D (1 - G''/k)^2")
    worst = 0.0
    for i in range(0, len(rows0), 4):
        values = [rows[i]["friction"] * 1e3 for rows, _ in runs]  # ns -> ps
        m = mean(values)
        s = math.sqrt(sum((v - m) ** 2 for v in values) / (len(values) - 1) / len(values))
        a, b = rows0[i]["x_i"], rows0[i]["x_i"] + (rows0[1]["x_i"] - rows0[0]["x_i"])
        points = [a + (b - a) * (k + 0.5) / 8 for k in range(8)]
        lr = mean([linear_response_friction(p) for p in points])
        approx = mean([KT * (1 - second_derivative(exact, p) / 20.0) ** 2 for p in points])
        worst = max(worst, abs(m - lr) / s)
        print("       %5.2f   %.4f +- %.4f      %.4f            %.4f" % ((a + b) / 2, m, s, lr, approx))
    print("       (largest |measured - linear response| / its noise, over the bins shown: %.1f)" % worst)


def counted_span_error(exact, lo, step, start, end, bins):
    """What the half difference of the mean works gives over each bin when
    the landscape is followed exactly, minus the PMF increment over the bin:
    the steps wholly inside a bin cover only part of it, from the first to
    the last grid point of lambda strictly inside, and their mean force,
    scaled to the whole bin, is the mean slope of G over that part. The grid
    is lambda as FR.txt writes it (lambda / 2 with six decimals) and read
    back, the bin edges start + a * size as pulldist forms them."""
    size = (end - start) / bins
    edges = [start + a * size for a in range(bins + 1)]
    grid = []
    n = 0
    while True:
        x = float("%.6f" % ((lo + n * step) / 2)) * 2
        if x > end + step:
            break
        grid.append(x)
        n += 1
    out = []
    for a, b in zip(edges, edges[1:]):
        inside = [x for x in grid if a < x < b]
        first, last = inside[0], inside[-1]
        slope = (exact(last) - exact(first)) / (last - first)
        out.append(slope * (b - a) - (exact(b) - exact(a)))
    return out


def prove_edges(programs, args, report):
    runs_count = 20 if args.quick else 80
    cycles = 200
    speed = 500.0
    step = speed * 1e-6 * 10.0
    print()
    print("== Bin edges on the lambda grid: %d runs of %d cycles at %g Å/ns, the grid through the edges and "
          "halfway between them" % (runs_count, cycles, speed))
    print("   error of the PMF increment (F - R) / 2 over each bin, ensemble mean in kT (in units of its noise),")
    print("   and the error expected from the part of the bin that the counted steps cover")
    results = {}
    for on_edges in (True, False):
        options, answers = double_well(speed, cycles, 10, on_edges=on_edges)
        runs = ensemble(programs, args.jobs, options, answers, range(1001, 1001 + runs_count))
        measured, _ = increment_bias(runs)
        expected = counted_span_error(runs[0][1], options["from"], step, START, END, BINS)
        chi2_zero = sum((m / s) ** 2 for _, m, s in measured)
        chi2_expected = sum(((m - e / KT) / s) ** 2 for (_, m, s), e in zip(measured, expected))
        results[on_edges] = (measured, expected, chi2_zero, chi2_expected)
    print("   x_i     grid on the edges: measured       expected   |  grid between edges: measured       expected")
    for (x, m1, s1), e1, (_, m2, s2), e2 in zip(results[True][0], results[True][1], results[False][0],
                                                results[False][1]):
        print("   %4.2f   %+.4f +- %.4f (%+4.1f)   %+.4f   |  %+.4f +- %.4f (%+4.1f)   %+.4f"
              % (x, m1, s1, m1 / s1, e1 / KT, m2, s2, m2 / s2, e2 / KT))
    for on_edges, name in ((True, "on the edges"), (False, "between the edges")):
        _, _, chi2_zero, chi2_expected = results[on_edges]
        print("   grid %s: chi-square of the %d means against 0: %.1f, against the expected error: %.1f"
              % (name, BINS - 1, chi2_zero, chi2_expected))


# ---------------------------------------------------------------- diffusion


def flat(speed, cycles, substeps, start, end, bins, timestep_fs=10.0, margin=MARGIN):
    step = speed * 1e-6 * timestep_fs
    lo, hi = sweep_ends(start, end, step, margin=margin)
    options = {"from": lo, "to": hi, "speed": speed, "cycles": cycles, "substeps": substeps,
               "timestep": timestep_fs, "barrier": 0, "tilt": 0}
    return options, answers_for(start, end, bins, timestep_fs)


def diffusion_figures(runs, diffusion_ps=1.0):
    """D = kT / gamma per bin against the simulator's D, run by run, and the
    deviations of gamma from kT / D over SE_friction pooled over the runs."""
    d_true = diffusion_ps * 1e3  # Å²/ns
    gamma_true = KT / d_true  # kcal/mol ns/Å²
    worst, means, errors, z, covered, resolved = [], [], [], [], [], []
    for rows, _ in runs:
        for r in rows:
            # The 95 % interval of D from that of gamma, as diffusionProfile.txt gives it.
            upper = r["friction"] + NORMAL_95 * r["SE_friction"]
            lower = r["friction"] - NORMAL_95 * r["SE_friction"]
            low = KT / upper if upper > 0 else math.nan
            high = KT / lower if lower > 0 else math.inf
            covered.append(low <= d_true <= high)
            resolved.append(r["frictionResolved"] == 1)
        ratios = [KT / r["friction"] / d_true for r in rows]
        worst.append(max(abs(q - 1) for q in ratios))
        means.append(mean(ratios) - 1)
        errors += [q - 1 for q in ratios]
        z += [(r["friction"] - gamma_true) / r["SE_friction"] for r in rows]
    every = [r for rows, _ in runs for r in rows]
    return {
        "worst": worst,
        "mean": means,
        "rms_error": rms(errors),
        "expected": mean([r["SE_friction"] / r["friction"] for r in every]),
        "rms_z": rms(z),
        "covered": sum(covered) / len(covered),
        "resolved": sum(resolved) / len(resolved),
        "dissipation": mean([r["dissipatedWork"] for r in every]) / KT,
        "traversals": min(min(r["traversalsForward"], r["traversalsReverse"]) for r in every),
    }


def prove_diffusion(programs, args, report):
    start, end, bins = 2.5, 4.5, 10
    cycles = 1000 if args.quick else 4000
    seeds = 2 if args.quick else 4
    print()
    print("== Diffusion: flat landscape, D = 1 Å²/ps = 1000 Å²/ns, k = 20 kcal/mol/Å² (tau = %.1f fs)"
          % relaxation_fs())
    print("   analysed %g to %g Å in %d bins of 0.2 Å, lambda swept beyond both ends by the margin; %d cycles; "
          "%d runs per row" % (start, end, bins, cycles, seeds))
    print("   largest and mean: of each run's D/D_sim - 1 (first run, then the largest |.| of the others); "
          "RMS: over every bin of every run")
    print("   speed Å/ns  line fs  Brownian fs  margin Å  W_d/bin kT  v*tau Å  largest |D/D_sim - 1|  mean D/D_sim - 1  "
          "RMS D/D_sim - 1  SE(D)/D  RMS z(gamma)  D resolved  95 % interval covers D_sim")
    # (speed, line length in fs, Brownian steps per line, margin): steps of
    # lambda well below the bin width, Brownian steps of 1 fs but in the one
    # row that shows the simulator's first-order step of 10 fs.
    cases = [(1500.0, 10.0, 10, MARGIN), (1500.0, 10.0, 1, MARGIN)]
    if not args.quick:
        cases += [(150.0, 10.0, 10, MARGIN), (500.0, 10.0, 10, MARGIN), (5000.0, 2.0, 2, MARGIN),
                  (15000.0, 1.0, 1, MARGIN), (30000.0, 1.0, 1, MARGIN), (15000.0, 1.0, 1, 3.0)]
    main = None
    for number, (speed, line_fs, substeps, margin) in enumerate(cases):
        options, answers = flat(speed, cycles, substeps, start, end, bins, line_fs, margin)
        runs = ensemble(programs, args.jobs, options, answers, range(2001 + 100 * number, 2001 + 100 * number + seeds))
        f = diffusion_figures(runs)
        others_worst = max(f["worst"][1:]) if seeds > 1 else float("nan")
        others_mean = max(f["mean"][1:], key=abs) if seeds > 1 else float("nan")
        print("   %10g  %7g  %11g  %8g  %10.3f  %7.3f  %9.1f%% (%5.1f%%)  %7.1f%% (%+5.1f%%)  %14.1f%%  %6.1f%%  %12.2f"
              "  %9.1f%%  %9.1f%%"
              % (speed, line_fs, line_fs / substeps, margin, f["dissipation"], speed * 1e-3 * relaxation_fs() * 1e-3,
                 100 * f["worst"][0], 100 * others_worst, 100 * f["mean"][0], 100 * others_mean,
                 100 * f["rms_error"], 100 * f["expected"], f["rms_z"], 100 * f["resolved"], 100 * f["covered"]))
        if main is None:
            main = f
    report.check("D within 15 % of the simulator's D in every bin (every run of the first row)",
                 max(main["worst"]) <= 0.15)
    report.check("mean D over the bins within 5 % (every run of the first row)", max(map(abs, main["mean"])) <= 0.05)
    report.check("D's 95 % interval covers the simulator's D in at least 85 % of the bins (first row)",
                 main["covered"] >= 0.85)


def interval_of_d(friction, se_friction):
    """The 95 % interval of D that gamma +- 1.96 SE maps to, as pulldist's
    diffusionProfile.txt gives it."""
    upper = friction + NORMAL_95 * se_friction
    lower = friction - NORMAL_95 * se_friction
    return (KT / upper if upper > 0 else math.nan), (KT / lower if lower > 0 else math.inf)


def prove_verdict(programs, args, report):
    """D's interval and verdict at ordinary speeds and few traversals, where
    the point D = kT / gamma means little: how often the interval covers the
    simulator's D, how many bins are resolved, and the friction over the range."""
    start, end, bins = 2.5, 7.5, 25
    seeds = 4 if args.quick else 10
    d_true = 1000.0  # Å²/ns
    cases = [(100.0, 40), (1000.0, 80)] if args.quick else [(100.0, 40), (100.0, 400), (1000.0, 40), (1000.0, 80),
                                                             (1000.0, 320)]
    print()
    print("== D's 95 %% interval and verdict: flat landscape, D = 1000 Å²/ns, k = 20 kcal/mol/Å², %g to %g Å in %d bins "
          "of 0.2 Å, lines of 10 fs, %d runs per row" % (start, end, bins, seeds))
    print("   speed Å/ns  traversals  D < 0  D resolved  interval covers D_sim  (in resolved bins)  "
          "range's D (95 %) covers D_sim")
    worst_cover = 1.0
    for number, (speed, cycles) in enumerate(cases):
        options, answers = flat(speed, cycles, 10, start, end, bins, 10.0)
        runs = ensemble(programs, args.jobs, options, answers, range(3001 + 100 * number, 3001 + 100 * number + seeds))
        every = [r for rows, _ in runs for r in rows]
        negative = sum(r["friction"] < 0 for r in every) / len(every)
        resolved = [r for r in every if r["frictionResolved"] == 1]
        covered = [lo <= d_true <= hi for lo, hi in (interval_of_d(r["friction"], r["SE_friction"]) for r in every)]
        covered_resolved = [lo <= d_true <= hi for lo, hi in (interval_of_d(r["friction"], r["SE_friction"])
                                                              for r in resolved)]
        range_covers = 0
        for rows, _ in runs:
            weights = [(1 / r["SE_friction"] ** 2, r["friction"]) for r in rows
                       if math.isfinite(r["SE_friction"]) and r["SE_friction"] > 0]
            total = sum(w for w, _ in weights)
            lo, hi = interval_of_d(sum(w * g for w, g in weights) / total, 1 / math.sqrt(total))
            range_covers += lo <= d_true <= hi
        share = sum(covered) / len(covered)
        worst_cover = min(worst_cover, share)
        print("   %10g  %10d  %4.0f%%  %9.1f%%  %20.1f%%  %17s  %d of %d runs"
              % (speed, cycles, 100 * negative, 100 * len(resolved) / len(every), 100 * share,
                 "%.1f%%" % (100 * sum(covered_resolved) / len(covered_resolved)) if resolved else "-",
                 range_covers, len(runs)))
    report.check("D's 95 % interval covers the simulator's D in at least 85 % of the bins at every speed",
                 worst_cover >= 0.85)


# ---------------------------------------------------------------- memory


def analyse(programs, folder, answers, arguments, tables):
    """pulldist in `folder` with `answers` and `arguments`; the tables named,
    and its standard error."""
    run = subprocess.run([programs.pulldist] + arguments, cwd=folder, input=answers.encode(),
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if run.returncode != 0:
        raise RuntimeError("pulldist failed in %s: %s" % (folder, run.stderr.decode(errors="replace")))
    result = {t: read_table(os.path.join(folder, "work_distributions", t)) for t in tables}
    return result, run.stderr.decode(errors="replace")


def replica_group(programs, options, answers, seeds, resamples):
    """The runs of `seeds`, each simulated and analysed on its own with a
    bootstrap, and all of them analysed together as replicas (--input, one
    file each); the scratch folder is removed."""
    tables = ["pmfErrorsAndFriction.txt", "pmfBootstrap.txt"]
    with tempfile.TemporaryDirectory(prefix="pulldist-proof-") as folder:
        runs = []
        for k, seed in enumerate(seeds):
            part = os.path.join(folder, "replica%d" % k)
            os.mkdir(part)
            simulate_into(programs, part, options, seed)
            boot = ["--bootstrap", str(resamples), "--seed", str(seed)]
            result, err = analyse(programs, part, answers, boot, tables)
            runs.append((result, err, ExactPmf(os.path.join(part, "exactPMF.txt"))))
        inputs = ["replica%d/FR.txt" % k for k in range(len(seeds))]
        together, _ = analyse(programs, folder, answers, ["--input"] + inputs + ["--bootstrap", str(resamples),
                                                                                 "--seed", str(seeds[0])], tables)
    return runs, together


def memory_figures(runs, column):
    """How the PMF error of `column` holds over the ensemble: the share of
    the x_i (all but the first) where the exact PMF lies within two errors,
    and per x_i the scatter of PMF_wMean between the runs over the RMS of the
    error (its mean over the x_i, and its range)."""
    within, ratios = [], []
    first = runs[0][0]["pmfErrorsAndFriction.txt"]
    for i in range(1, len(first)):
        values, squares = [], []
        for result, _, exact in runs:
            rows = result["pmfErrorsAndFriction.txt"]
            d = rows[i]["PMF_wMean"] - (exact(rows[i]["x_i"]) - exact(rows[0]["x_i"]))
            within.append(abs(d) <= 2 * rows[i][column])
            values.append(rows[i]["PMF_wMean"])
            squares.append(rows[i][column] ** 2)
        m = mean(values)
        scatter = math.sqrt(sum((v - m) ** 2 for v in values) / (len(values) - 1))
        ratios.append(scatter / math.sqrt(mean(squares)))
    return {"share": sum(within) / len(within), "ratio": mean(ratios), "lowest": min(ratios),
            "highest": max(ratios)}


def bootstrap_ratio(runs):
    """SE_PMF_bootstrap over SE_PMF_cycles, averaged over every run and x_i but the first."""
    r = []
    for result, _, _ in runs:
        cycles, boot = result["pmfErrorsAndFriction.txt"], result["pmfBootstrap.txt"]
        r += [b["SE_PMF_bootstrap"] / c["SE_PMF_cycles"] for c, b in zip(cycles[1:], boot[1:])]
    return mean(r)


def replica_ratios(groups):
    """Per group of replicas analysed together: the RMS over the x_i of
    SE_PMF_inputs over that of SE_PMF_cycles, and of the bootstrap's; averaged."""
    over_cycles, over_boot = [], []
    for _, together in groups:
        rows, boot = together["pmfErrorsAndFriction.txt"][1:], together["pmfBootstrap.txt"][1:]
        inputs = math.sqrt(mean([r["SE_PMF_inputs"] ** 2 for r in rows]))
        over_cycles.append(inputs / math.sqrt(mean([r["SE_PMF_cycles"] ** 2 for r in rows])))
        over_boot.append(inputs / math.sqrt(mean([b["SE_PMF_bootstrap"] ** 2 for b in boot])))
    return mean(over_cycles), mean(over_boot)


def memory_case(speed, margin, cycles, extra):
    """The tilted double well analysed over the coverage range, lambda's grid
    between the bin edges, swept `margin` beyond it, with lines of 10 fs in
    ten steps."""
    step = speed * 1e-6 * 10.0
    lo, hi = sweep_ends(START, END, step, margin=margin)
    options = {"from": lo, "to": hi, "speed": speed, "cycles": cycles, "substeps": 10}
    options.update(extra)
    return options, answers_for(START, END, BINS, 10.0)


def prove_memory(programs, args, report):
    runs_count = 20 if args.quick else 40
    fewer = 2 if args.quick else 1  # the quick proof's runs are half as long
    per_group = 4
    resamples = 200
    # Slow enough that PMF_wMean itself is hardly biased (at twice the speed
    # the hidden coordinate's asymmetric dissipation biases it by over one
    # standard error past the barrier), and swept some 7 v tau beyond the
    # range, where the lag of y has built up again after each turn.
    cases = [
        ("a slow hidden coordinate y, kappa/2 (y - x)^2 with kappa = 0.35 kcal/mol/Å², relaxing over 6 ps "
         "(friction about 0.6 kT/D + kappa tau = 2.7 kcal/mol ps/Å², 0.3 Å lag at 50 Å/ns)",
         memory_case(50.0, 2.0, 100 // fewer, {"hidden-coordinate": 6.0, "hidden-spring": 0.35}), "hidden"),
        ("underdamped x, 2 collisions per ps (the mass kT/(2 D) = 0.30 kcal/mol ps²/Å², oscillating in the spring "
         "over 0.77 ps)", memory_case(500.0, 1.0, 300 // fewer, {"inertia": 2.0}), "underdamped"),
    ]
    print()
    print("== Memory: errors clustered on whole pulling cycles where the system remembers; %d runs per case, in "
          "groups of %d analysed also together as replicas; bootstrap of %d resamples" % (runs_count, per_group,
                                                                                        resamples))
    print("   the tilted double well over %g to %g Å in %d bins, k = 20 kcal/mol/Å², D = 1 Å²/ps, lines of 10 fs in "
          "ten steps" % (START, END, BINS))
    print("   share: |PMF_wMean - exact| <= 2 SE over the x_i but the first; scatter/SE: per x_i the SD of PMF_wMean "
          "between the runs over the RMS of its SE, mean (lowest to highest)")
    for name, (options, answers), key in cases:
        seeds = list(range(7001 + 1000 * len(key), 7001 + 1000 * len(key) + runs_count))
        groups = [seeds[k:k + per_group] for k in range(0, runs_count, per_group)]
        done = in_parallel(args.jobs, lambda g: replica_group(programs, options, answers, g, resamples), groups)
        runs = [run for group_runs, _ in done for run in group_runs]
        print("   -- %s" % name)
        print("      lambda from %.5g to %.5g Å at %g Å/ns, %d cycles" % (options["from"], options["to"],
                                                                       options["speed"], options["cycles"]))
        dissipation = [r["dissipatedWork"] / KT for result, _, _ in runs for r in result["pmfErrorsAndFriction.txt"]]
        print("      dissipated work per bin: mean %.3f kT, largest %.3f kT" % (mean(dissipation), max(dissipation)))
        verdicts = {}
        for column in ("SE_PMF_cycles", "SE_PMF_traversals"):
            f = memory_figures(runs, column)
            holds = f["share"] >= 0.90 and 0.8 <= f["ratio"] <= 1.2
            verdicts[column] = holds
            print("      %-18s share %5.1f %%   scatter/SE %.2f (%.2f to %.2f)   %s"
                  % (column, 100 * f["share"], f["ratio"], f["lowest"], f["highest"],
                     "holds" if holds else "does not hold"))
        boot = bootstrap_ratio(runs)
        print("      SE_PMF_bootstrap / SE_PMF_cycles: %.3f on average" % boot)
        over_cycles, over_boot = replica_ratios(done)
        print("      replicas of %d analysed together: RMS SE_PMF_inputs / RMS SE_PMF_cycles %.3f, / RMS "
              "SE_PMF_bootstrap %.3f (mean of %d groups)" % (per_group, over_cycles, over_boot, len(groups)))
        warned = sum("lies apart from that of the second half" in err for _, err, _ in runs)
        print("      runs whose halves were said to differ (a run in equilibrium, so a false alarm): %d of %d"
              % (warned, len(runs)))
        report.check("%s: the cycle errors cover the exact PMF in >= 90 %% with a scatter/SE of 0.8 to 1.2" % key,
                     verdicts["SE_PMF_cycles"])
        report.check("%s: the traversal errors do not" % key, not verdicts["SE_PMF_traversals"])
        report.check("%s: the bootstrap within 10 %% of the cycle error" % key, abs(boot - 1) <= 0.10)
        # With four replicas each SE_PMF_inputs is uncertain by about 1/sqrt(2 * 3), 40 %; over the groups
        # and the bins the mean ratio is known to some 10 %.
        report.check("%s: the between-replica error within 20 %% of both" % key,
                     abs(over_cycles - 1) <= 0.2 and abs(over_boot - 1) <= 0.2)
# ---------------------------------------------------------------- one-way pulls


def read_one_way(path):
    """pmfOneWay.txt: {direction: rows at every edge, x_0 first}."""
    directions = {}
    with open(path) as f:
        names = f.readline().split()
        for line in f:
            fields = line.split()
            row = {n: (v if n == "direction" else float(v)) for n, v in zip(names, fields)}
            directions.setdefault(row["direction"], []).append(row)
    return directions


def one_way_run(programs, options, arguments, seed):
    """Simulates one run and analyses it with pulldist's `arguments`; returns
    the one-way rows, the statistics file's rows, the exact PMF and what
    pulldist said on standard error."""
    with tempfile.TemporaryDirectory(prefix="pulldist-proof-") as folder:
        simulate_into(programs, folder, options, seed)
        run = subprocess.run([programs.pulldist] + arguments, cwd=folder, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if run.returncode != 0:
            raise RuntimeError("pulldist failed on seed %d: %s" % (seed, run.stderr.decode(errors="replace")))
        rows = read_one_way(os.path.join(folder, "work_distributions", "pmfOneWay.txt"))
        statistics = read_table(os.path.join(folder, "work_distributions", "pmfErrorsAndFriction.txt"))
        return rows, statistics, ExactPmf(os.path.join(folder, "exactPMF.txt")), run.stderr.decode()


def one_way_ensemble(programs, jobs, options, arguments, seeds):
    return in_parallel(jobs, lambda s: one_way_run(programs, options, arguments, s), seeds)


def analysis(start=START, end=END, bins=BINS, timestep_fs=10.0):
    """pulldist's options for a run over start..end in bins, at 300 K; the
    one-way estimates take their default 200 resamples."""
    return ["--range", repr(start), repr(end), "--bins", str(bins), "--time-step", repr(timestep_fs),
            "--quiet", "--temperature", repr(TEMPERATURE)]


def one_way_deviations(runs, direction="forward", column="PMF_cumulant"):
    """(estimate - exact) / its bootstrap SE at every edge past the first edge
    the sweeps start from, pooled over the runs, with the mean dissipated
    work <W> - exact at each edge, in kT."""
    z, dissipation = [], []
    for rows, _, exact, _ in runs:
        r = rows[direction]
        origin = 0 if direction == "forward" else len(r) - 1
        base = exact(r[origin]["x_i"])
        for i, row in enumerate(r):
            if i == origin:
                continue
            truth = exact(row["x_i"]) - base
            z.append((row[column] - truth) / row["SE_" + column])
            dissipation.append((row["meanWork"] - truth) / KT)
    return z, dissipation


def gaussian_bias(pulls, spread_kT, trials, seed=12345):
    """The mean of -kT ln <exp(-W/kT)> over `pulls` Gaussian works of mean 0
    and SD `spread_kT` kT, less the exact 0 - spread^2/2 kT that it
    estimates: the bias of the exponential average for works of that
    spread, by Monte Carlo (in kT), and its Monte Carlo error."""
    import random
    rng = random.Random(seed)
    s = spread_kT
    values = []
    for _ in range(trials):
        # Shifted by the smallest, as pulldist sums them.
        works = [rng.gauss(0.0, s) for _ in range(pulls)]
        least = min(works)
        total = sum(math.exp(-(w - least)) for w in works)
        values.append(least - math.log(total / pulls) + s * s / 2)
    m = mean(values)
    noise = math.sqrt(sum((v - m) ** 2 for v in values) / (len(values) - 1) / len(values))
    return m, noise


def warned_from(err, words):
    """The x from which pulldist said that the forward sweeps' estimate
    named by `words` is unreliable, or None: for the cumulant estimate, where
    it and the exponential average disagree."""
    key = "the %s of the forward sweeps is unreliable from x = " % words
    if words == "cumulant estimate":
        key = "the cumulant estimate and the exponential average of the forward sweeps disagree from x = "
    at = err.find(key)
    if at < 0:
        return None
    return float(err[at + len(key):].split()[0])


def warning_figures(runs, column, words):
    """How many runs warned about the estimate, the median x from which they
    said it is unreliable, and its coverage within 2 SE of the exact PMF on
    every edge past the first, pooled over the runs."""
    warned = [x for x in (warned_from(err, words) for _, _, _, err in runs) if x is not None]
    z, _ = one_way_deviations(runs, column=column)
    middle = sorted(warned)[len(warned) // 2] if warned else None
    return len(warned), middle, share_within(z)


def prove_one_way(programs, args, report):
    runs_count = 10 if args.quick else 20
    print()
    print("== One-way pulls: independent forward pulls of lambda from 2.5 to 7.5 Å over the tilted double well, "
          "each from x drawn from its equilibrium at 2.5 Å (pulldist-simulate --one-way)")
    # Slow pulls: 100 Å/ns, 200 pulls a run, lines of 10 fs in Brownian steps
    # of 1 fs; the range starts where the pulls do.
    pulls = 200
    options = {"one-way": True, "from": START, "to": END, "speed": 100.0, "cycles": pulls, "substeps": 10}
    runs = one_way_ensemble(programs, args.jobs, options, analysis(START, END, BINS), range(3001, 3001 + runs_count))
    z_cum, dissipation = one_way_deviations(runs, column="PMF_cumulant")
    z_exp, _ = one_way_deviations(runs, column="PMF_exponential")
    print("   %d runs of %d pulls at 100 Å/ns; %d bins of 0.2 Å; dissipated work <W> - exact: mean %.3f kT, "
          "largest %.3f kT" % (runs_count, pulls, BINS, mean(dissipation), max(dissipation)))
    print("   |PMF_cumulant - exact| <= 2 SE_PMF_cumulant:       %5.1f %% of %d edges   (target >= 90 %%)"
          % (100 * share_within(z_cum), len(z_cum)))
    print("   |PMF_exponential - exact| <= 2 SE_PMF_exponential: %5.1f %%" % (100 * share_within(z_exp)))
    print("   RMS of the deviations over their SE: cumulant %.3f, exponential %.3f" % (rms(z_cum), rms(z_exp)))
    # A cumulant without its variance term is the mean work, which lies the
    # dissipated work above the PMF.
    z_mean = []
    for rows, _, exact, _ in runs:
        r = rows["forward"]
        base = exact(r[0]["x_i"])
        z_mean += [(row["meanWork"] - (exact(row["x_i"]) - base)) / row["SE_PMF_cumulant"] for row in r[1:]]
    print("   (the mean work alone, with the same errors: %.1f %%)" % (100 * share_within(z_mean)))
    warned = sum("unreliable" in err for _, _, _, err in runs)
    print("   runs with a warning that an estimate is unreliable: %d of %d" % (warned, runs_count))
    report.check("one-way cumulant within 2 SE of the exact PMF at >= 90 % of edges, dissipation below 1 kT",
                 share_within(z_cum) >= 0.90 and max(dissipation) < 1)
    report.check("the mean work alone is not", share_within(z_mean) < 0.8)

    # The bias of the exponential average against the number of pulls, on a
    # tilted flat landscape, where the works of a dragged harmonic well are
    # Gaussian at any speed, so that their spread alone sets the bias: the
    # ensemble mean of PMF_exponential - exact at the last edge beside the
    # Monte Carlo mean for Gaussian works of the pooled spread.
    print()
    counts = (10, 1000) if args.quick else (10, 30, 100, 300, 1000)
    # Runs enough that the noise of the ensemble mean does not hide the bias
    # of few pulls: the pulls of a row are at least 6000 (quick: 1000).
    least_pulls = 1000 if args.quick else 6000
    least_runs = 10 if args.quick else 40
    print("   Bias of the exponential average against the number of pulls: flat landscape tilted by 0.3 "
          "kcal/mol/Å, 2.5 to 4.5 Å in 10 bins, 1000 Å/ns, at least %d runs and %d pulls per row; at x = 4.5 Å, "
          "in kT" % (least_runs, least_pulls))
    print("     pulls   dissipated   bias of PMF_exponential        Gaussian works of that spread   "
          "bias of PMF_cumulant   warned")
    flat_options = {"one-way": True, "from": 2.5, "to": 4.5, "speed": 1000.0, "barrier": 0, "substeps": 10}
    measured = []
    for number, n in enumerate(counts):
        options = dict(flat_options, cycles=n)
        bias_runs = max(least_runs, least_pulls // n)
        seeds = range(4001 + 1000 * number, 4001 + 1000 * number + bias_runs)
        runs = one_way_ensemble(programs, args.jobs, options, analysis(2.5, 4.5, 10), seeds)
        exp_dev, cum_dev, spread, dissipated = [], [], [], []
        for rows, _, exact, _ in runs:
            last = rows["forward"][-1]
            truth = exact(last["x_i"]) - exact(rows["forward"][0]["x_i"])
            exp_dev.append((last["PMF_exponential"] - truth) / KT)
            cum_dev.append((last["PMF_cumulant"] - truth) / KT)
            spread.append(last["SD_work"] ** 2)
            dissipated.append((last["meanWork"] - truth) / KT)
        m = mean(exp_dev)
        noise = math.sqrt(sum((v - m) ** 2 for v in exp_dev) / (len(exp_dev) - 1) / len(exp_dev))
        c = mean(cum_dev)
        c_noise = math.sqrt(sum((v - c) ** 2 for v in cum_dev) / (len(cum_dev) - 1) / len(cum_dev))
        sd = math.sqrt(mean(spread)) / KT
        theory, theory_noise = gaussian_bias(n, sd, max(400, 400000 // n))
        warned = sum("exponential average of the forward sweeps is unreliable" in err for _, _, _, err in runs)
        measured.append((n, m, noise, theory, theory_noise))
        print("     %5d   %6.2f kT    %+.3f +- %.3f              %+.3f +- %.3f                  %+.3f +- %.3f"
              "      %d of %d" % (n, mean(dissipated), m, noise, theory, theory_noise, c, c_noise, warned, bias_runs))
    first, last = measured[0], measured[-1]
    shrinks = first[1] - last[1] > 3 * math.hypot(first[2], last[2])
    agrees = all(abs(m - t) <= 3 * math.hypot(e, te) for _, m, e, t, te in measured)
    report.check("the exponential average's bias shrinks from %d to %d pulls" % (first[0], last[0]), shrinks)
    report.check("and agrees with that of Gaussian works of the same spread within 3 SE at every number of pulls",
                 agrees)

    # Where the estimates fail: few pulls, fast pulls, works far from
    # Gaussian (a soft spring, with which x crosses the barrier in jumps
    # that some pulls make early and others late). Each estimate's coverage
    # on the edges from the x its warning names on, and before it.
    print()
    print("   Warnings where the estimates fail (%d runs each): runs warned, the median x they name, and the "
          "share of edges past the first within 2 SE of the exact PMF" % runs_count)
    print("     case                                      largest <W> - exact   exponential average          "
          "cumulant estimate")
    cases = [("5 pulls at 100 Å/ns", {"cycles": 5, "speed": 100.0}),
             ("200 pulls at 100 Å/ns", {"cycles": 200, "speed": 100.0}),
             ("200 pulls at 2000 Å/ns", {"cycles": 200, "speed": 2000.0}),
             ("200 pulls at 1000 Å/ns, spring k = 3", {"cycles": 200, "speed": 1000.0, "spring": 3.0})]
    if args.quick:
        cases = [cases[0], cases[2], cases[3]]
    fired = {}
    few_said = 0
    for number, (name, extra) in enumerate(cases):
        options = dict({"one-way": True, "from": START, "to": END, "substeps": 10}, **extra)
        runs = one_way_ensemble(programs, args.jobs, options, analysis(START, END, BINS),
                                range(5001 + 100 * number, 5001 + 100 * number + runs_count))
        _, dissipation = one_way_deviations(runs)
        if extra["cycles"] == 5:
            few_said = sum("rest on 5 pulls" in err for _, _, _, err in runs)
        text = []
        for column, words in (("PMF_exponential", "exponential average"), ("PMF_cumulant", "cumulant estimate")):
            warned, middle, share = warning_figures(runs, column, words)
            fired[(name, column)] = warned
            text.append("%2d from %-5s %5.1f %%" % (warned, "%.3g" % middle if middle is not None else "-",
                                                   100 * share))
        print("     %-40s  %6.2f kT              %s        %s" % (name, max(dissipation), text[0], text[1]))
    report.check("every run of 5 pulls says that its estimates rest on them",
                 few_said == runs_count)
    report.check("and in every run of fast pulls", fired[("200 pulls at 2000 Å/ns", "PMF_exponential")] == runs_count)
    # The cumulant is judged against the exponential average, whose error
    # past the barrier of the soft spring is wide: it speaks there in fewer
    # runs than a rule on the skewness did, and in far fewer runs where the
    # cumulant holds (bench/proofBiases.py counts both).
    report.check("the cumulant's warning fires where the works are far from Gaussian, in a quarter of the runs",
                 fired[("200 pulls at 1000 Å/ns, spring k = 3", "PMF_cumulant")] >= runs_count // 4)
    if not args.quick:
        report.check("no warning on slow pulls that are many",
                     fired[("200 pulls at 100 Å/ns", "PMF_exponential")] == 0
                     and fired[("200 pulls at 100 Å/ns", "PMF_cumulant")] == 0)

    # Back and forth: the one-way estimates of each direction against the
    # forward-and-back PMF, relative to the edge where that direction's
    # sweeps enter the range; the errors of the two added as if independent
    # (they come from the same works, so this is the looser test).
    print()
    cycles = 100 if args.quick else 200
    speed = 250.0
    options, _ = double_well(speed, cycles, 10)
    runs = one_way_ensemble(programs, args.jobs, options, analysis(START, END, BINS), range(6001, 6001 + runs_count))
    print("   Back and forth: %d runs of %d cycles at %g Å/ns over the double well (the coverage runs' model), "
          "one-way estimates of each direction against PMF_wMean" % (runs_count, cycles, speed))
    for direction in ("forward", "reverse"):
        for column in ("PMF_cumulant", "PMF_exponential"):
            z = []
            for rows, statistics, _, _ in runs:
                r = rows[direction]
                pmf = [s["PMF_wMean"] for s in statistics] + [statistics[-1]["PMF_wMean_end"]]
                se = [s["SE_PMF_traversals"] for s in statistics] + [statistics[-1]["SE_PMF_traversals_end"]]
                origin = 0 if direction == "forward" else len(r) - 1
                for i, row in enumerate(r):
                    if i == origin:
                        continue
                    reference = pmf[i] - pmf[origin]
                    error = math.sqrt(abs(se[i] ** 2 - se[origin] ** 2))
                    z.append((row[column] - reference) / math.hypot(row["SE_" + column], error))
            print("     %-7s %-16s within 2 combined SE of PMF_wMean: %5.1f %%, RMS %.3f"
                  % (direction, column, 100 * share_within(z), rms(z)))
            if column == "PMF_cumulant":
                report.check("%s one-way cumulant agrees with the forward-and-back PMF in >= 90 %% of edges"
                             % direction, share_within(z) >= 0.90)


class Report:
    def __init__(self):
        self.failed = []

    def check(self, what, ok):
        print("   %s: %s" % ("PASS" if ok else "FAIL", what))
        if not ok:
            self.failed.append(what)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build", help="folder with the built pulldist and pulldist-simulate")
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1), help="runs at the same time")
    parser.add_argument("--quick", action="store_true", help="fewer runs and no scans (about a minute)")
    parser.add_argument("--only", default="coverage,edges,diffusion,verdict,memory,oneway,molecule,biases",
                        help="comma-separated parts to run")
    parser.add_argument("--before", help="a build folder of an earlier pulldist, whose figures the biases part "
                        "sets beside the present ones")
    args = parser.parse_args()
    programs = Programs(args.build)
    parts = set(args.only.split(","))
    report = Report()
    # The parts in proofMolecule.py and proofBiases.py take their helpers
    # from this file, and so are imported once it is whole.
    proofs = [("coverage", prove_coverage), ("edges", prove_edges), ("diffusion", prove_diffusion),
              ("verdict", prove_verdict), ("memory", prove_memory), ("oneway", prove_one_way),
              ("molecule", lambda programs, args, report: __import__("proofMolecule").prove(programs, args, report)),
              ("biases", lambda programs, args, report: __import__("proofBiases").prove_biases(programs, args, report))]
    for name, prove in proofs:
        if name in parts:
            prove(programs, args, report)
    print()
    if report.failed:
        print("physicsProof: %d target(s) missed: %s" % (len(report.failed), "; ".join(report.failed)))
        return 1
    print("physicsProof: every target met")
    return 0


if __name__ == "__main__":
    sys.exit(main())

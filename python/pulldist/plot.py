"""pulldist's figures, one function each: every function takes the results of
read() and an optional matplotlib Axes, draws into it (a new figure when none
is given) and returns it, so that a notebook can put figures side by side.

Everything drawn is read from the files: the PMF and its errors, which error
pulldist quotes, D and its interval, the verdicts, the friction over the
range, kT and the units. Nothing of pulldist's is worked out again here;
where the files do not hold something (an older pulldist), it is not drawn and
the figure says so. The `<figure>_table` functions give the numbers a figure
shows, as the command writes them beside its pictures.
"""
import math

import numpy as np
import pandas as pd

from .tables import ResultsError, read_lines


def _pyplot():
    import matplotlib.pyplot as plt
    return plt


def _axes(ax, size=(8, 5)):
    if ax is not None:
        return ax
    _, ax = _pyplot().subplots(figsize=size)
    return ax


# ---------------------------------------------------------------- units and labels

# How the record's unit names are shown on the axes.
_SHOWN_UNITS = {"Angstrom": "Å", "Angstrom^2/ns": "Å²/ns", "Angstrom/ns": "Å/ns"}


def coordinate_unit(results, given=None):
    """The coordinate's unit on the axes: `given` (the plot's own choice), else
    the record's, else Å, the unit of pulldist's file names."""
    unit = given or results.coordinate_unit or "Angstrom"
    return _SHOWN_UNITS.get(unit, unit)


def energy_unit(results, given=None):
    """The energy unit on the axes: the record's, else `given`, else a word that
    it is not recorded."""
    return results.energy_unit or given or "energy unit not recorded"


def kT_text(results, temperature=None, unit=None):
    """kT as the files give it, with the temperature where they record it (or,
    for results without a record, as given to the plot and said to be so);
    None when the files hold no kT."""
    if results.kT is None:
        return None
    text = "kT = %.3g %s" % (results.kT, energy_unit(results, unit))
    if results.temperature is not None:
        return text + " at %g K" % results.temperature
    if temperature is not None:
        return text + "; %g K as given to the plot, not recorded by pulldist" % temperature
    return text


def bound_text(value):
    return "%.6g" % value


def _legend(ax):
    if ax.get_legend_handles_labels()[0]:
        ax.legend(fontsize=8)


def _finish_pmf_axes(ax, title, results, temperature, energy):
    """The title with the run's kT, the grid and the legend every PMF picture ends with."""
    kT = kT_text(results, temperature, energy)
    if kT:
        title += " (%s)" % kT
    ax.set_title(title, fontsize=10)
    ax.grid(alpha=0.3)
    _legend(ax)
    return ax


def _finite(values):
    return np.isfinite(np.asarray(values, dtype=float))


def errorbar(ax, xs, ys, errors, label, no_errors_label=None, **style):
    """ax.errorbar, also where every error is NaN (one pull, one cycle), which
    matplotlib refuses: then a line without bars, its label saying why."""
    errors = np.asarray(errors, dtype=float)
    if not _finite(ys).any():
        if label and style.get("fmt") != "none":
            ax.plot([], [], style.get("fmt", "-"), color=style.get("color"), label=label + " — NaN throughout in the "
                    "files (a spread needs two sweeps, traversals or cycles)")
        return None
    if not _finite(errors).any():
        style.pop("capsize", None)
        style.pop("elinewidth", None)
        if style.get("fmt") == "none":
            return None
        fmt = style.pop("fmt", "-")
        return ax.plot(xs, ys, fmt, label=label + (" — " + no_errors_label if no_errors_label and label else ""),
                       **style)
    return ax.errorbar(xs, ys, yerr=errors, label=label, **style)


def mark_points(ax, xs, ys, hollow, color, label_firm, label_hollow, **style):
    """Markers of one series: filled where the error is firm, hollow where the
    files flag it as resting on too few traversals or pulls."""
    firm = [(x, y) for x, y, h in zip(xs, ys, hollow) if not h and math.isfinite(y)]
    weak = [(x, y) for x, y, h in zip(xs, ys, hollow) if h and math.isfinite(y)]
    if firm:
        ax.plot(*zip(*firm), linestyle="none", color=color, label=label_firm, **style)
    if weak:
        ax.plot(*zip(*weak), linestyle="none", color=color, markerfacecolor="white", label=label_hollow, **style)


NO_ERRORS = "no error bars: every error in the files is NaN (a spread needs two traversals, cycles or pulls)"


# ---------------------------------------------------------------- the exact PMF

def read_exact(path):
    """A PMF to draw beside the estimates, as pulldist-simulate writes it: x
    and the PMF per line (a third column, the landscape of the pulled
    coordinate itself, where it is given), `#` lines skipped. A DataFrame
    with columns x, pmf and, where given, landscape."""
    rows = []
    for line_number, line in enumerate(read_lines(path), start=1):
        if line.startswith("#") or not line.strip():
            continue
        fields = line.split()
        if len(fields) < 2:
            raise ResultsError("%s line %d: expected the coordinate and the PMF" % (path, line_number))
        try:
            rows.append([float(f) for f in fields[:3]])
        except ValueError:
            raise ResultsError("%s line %d: %r is not a number" % (path, line_number, line.strip())) from None
    if not rows:
        raise ResultsError("%s holds no point" % path)
    width = min(len(r) for r in rows)
    names = ["x", "pmf", "landscape"][:width]
    return pd.DataFrame([r[:width] for r in rows], columns=names)


def _exact_at(exact, column, xs):
    return np.interp(np.asarray(xs, dtype=float), exact["x"], exact[column])


# ---------------------------------------------------------------- which errors

def clusters(results):
    """The clusters of whole pulling cycles the cycle errors rest on, or None."""
    e = results.errors
    if e is None or "clusters" not in e.columns or len(e) == 0:
        return None
    return int(e["clusters"].iloc[0])


def errors_text(results):
    """Which errors a figure shows, as the files say."""
    if results.error_quoted == "cycles":
        return "errors over whole pulling cycles (%s)" % _clusters_text(results)
    if results.error_quoted == "traversals":
        return "errors over traversals"
    return "errors over traversals (which error pulldist quotes is not recorded in these files)"


def _clusters_text(results):
    c = clusters(results)
    return "clusters not recorded" if c is None else "%d cluster%s" % (c, "" if c == 1 else "s")


def few_clusters_text(results):
    c = clusters(results)
    return ("errors over traversals: the errors over whole pulling cycles rest on %d cluster%s, too few for pulldist "
            "to quote them" % (c, "" if c == 1 else "s"))


def _corner(ax, text):
    ax.text(0.01, 0.99, text, transform=ax.transAxes, ha="left", va="top", fontsize=7, color="dimgrey")


# ---------------------------------------------------------------- PMF

def _column(frame, name, default=math.nan):
    return frame[name].to_numpy(dtype=float) if name in frame.columns else np.full(len(frame), default)


def pmf_table(results):
    """The PMF picture's points: x (the bin starts and, where the statistics
    file gives it, the end of the last bin), PMF_wMean and its errors,
    PMF_wMode, and whether the point's error rests on a bin of fewer than 10
    traversals (pulldist's flag)."""
    s, e = results.summary, results.errors
    if e is None:
        n = len(s)
        return pd.DataFrame({"x_i": s["x_i"], "PMF_wMean": s["PMF_wMean"], "SE_PMF_traversals": np.full(n, math.nan),
                             "SE_PMF_steps": np.full(n, math.nan), "PMF_wMode": s["PMF_wMode"],
                             "fewerThan10Traversals": np.zeros(n), "SE_PMF_cycles": np.full(n, math.nan)})
    x = list(e["x_i"])
    pmf = list(e["PMF_wMean"])
    traversals = list(_column(e, "SE_PMF_traversals"))
    steps = list(_column(e, "SE_PMF_steps"))
    cycles = list(_column(e, "SE_PMF_cycles"))
    # The summary's modal estimate crosses the same unknown increments.
    mode = [m if not math.isnan(p) else math.nan for m, p in zip(s["PMF_wMode"], pmf)]
    if "x_end" in e.columns and "PMF_wMean_end" in e.columns:
        last = e.iloc[-1]
        x.append(last["x_end"])
        pmf.append(last["PMF_wMean_end"])
        traversals.append(last.get("SE_PMF_traversals_end", math.nan))
        steps.append(last.get("SE_PMF_steps_end", math.nan))
        cycles.append(last.get("SE_PMF_cycles_end", math.nan))
        mode.append(math.nan)  # the summary has no modal increment of the last bin
    few = _column(e, "fewerThan10Traversals", 0.0)
    hollow = [float(any(few[:i] == 1)) for i in range(len(x))]
    return pd.DataFrame({"x_i": x, "PMF_wMean": pmf, "SE_PMF_traversals": traversals, "SE_PMF_steps": steps,
                         "PMF_wMode": mode, "fewerThan10Traversals": hollow, "SE_PMF_cycles": cycles})


def _stop(results):
    """The first bin without counted steps in both directions, by pulldist's
    flag, or None."""
    e = results.errors
    if e is None or "bothDirections" not in e.columns:
        return None
    where = np.flatnonzero(e["bothDirections"].to_numpy() != 1)
    return int(where[0]) if len(where) else None


def _one_sided_text(results, i):
    e = results.errors
    forward = "stepsForward" in e.columns and e["stepsForward"].iloc[i] > 0
    reverse = "stepsReverse" in e.columns and e["stepsReverse"].iloc[i] > 0
    if forward and not reverse:
        return "forward steps only"
    if reverse and not forward:
        return "reverse steps only"
    return "no counted step"


def pmf(results, exact=None, ax=None, energy=None, coordinate=None, temperature=None):
    """PMF_wMean at every bin edge with the error bar pulldist quotes (and,
    thinner, the others), PMF_wMode, and `exact` (a DataFrame of read_exact)
    shifted to 0 at the first edge."""
    ax = _axes(ax)
    p = pmf_table(results)
    xs, ys = p["x_i"].to_numpy(), p["PMF_wMean"].to_numpy()
    cu, eu = coordinate_unit(results, coordinate), energy_unit(results, energy)
    edges = results.edges
    if exact is not None:
        spacing = abs(edges[1] - edges[0]) if len(edges) > 1 else 0.0
        low, high = min(edges) - spacing, max(edges) + spacing
        shown = exact[(exact["x"] >= low) & (exact["x"] <= high)]
        if len(shown):
            shift = _exact_at(exact, "pmf", [xs[0]])[0]
            ax.plot(shown["x"], shown["pmf"] - shift, color="black", lw=1.5, label="exact PMF")
    e = results.errors
    c = clusters(results)
    if e is not None and results.error_quoted == "cycles":
        errorbar(ax, xs, ys, p["SE_PMF_cycles"], "PMF_wMean ± SE over whole pulling cycles (%s): the error "
                 "bar shown" % _clusters_text(results), NO_ERRORS, fmt="-", capsize=3, color="C0")
        errorbar(ax, xs, ys, p["SE_PMF_traversals"], "± SE over traversals (each bin and direction taken as "
                 "independent)", fmt="none", elinewidth=0.8, capsize=1.5, color="C1")
        errorbar(ax, xs, ys, p["SE_PMF_steps"], "± SE over steps (every step taken as independent)", fmt="none",
                 elinewidth=0.6, capsize=1, color="C3")
    elif e is not None:
        errorbar(ax, xs, ys, p["SE_PMF_traversals"], "PMF_wMean ± SE over traversals: the error bar shown"
                 if results.error_quoted == "traversals" else "PMF_wMean ± SE over traversals", NO_ERRORS,
                 fmt="-", capsize=3, color="C0")
        if results.error_quoted is None and c is not None:
            errorbar(ax, xs, ys, p["SE_PMF_cycles"], "± SE over whole pulling cycles (%d clusters)" % c, fmt="none",
                     elinewidth=0.8, capsize=1.5, color="C1")
        errorbar(ax, xs, ys, p["SE_PMF_steps"], "± SE over steps (every step taken as independent)", fmt="none",
                 elinewidth=0.8, capsize=1.5, color="C3")
        if results.error_quoted == "traversals" and c is not None:
            _corner(ax, few_clusters_text(results))
        elif results.error_quoted is None:
            _corner(ax, "which error pulldist quotes is not recorded in these files (no run record)")
    else:
        ax.plot(xs, ys, "-", color="C0", label="PMF_wMean (no error bars: these results have no "
                "pmfErrorsAndFriction.txt)")
    mark_points(ax, xs, ys, p["fewerThan10Traversals"] == 1, "C0", None, "error from fewer than 10 traversals",
                marker="o", ms=5)
    ax.plot(xs, p["PMF_wMode"], "s--", ms=4, color="C2", label="PMF_wMode (modal works)")
    stop = _stop(results)
    if stop is not None and stop + 1 < len(edges):
        ax.axvline(edges[stop], color="grey", ls=":", lw=1)
        ax.text(edges[stop], 0.03, " PMF stops: bin %s to %s %s has %s " % (
                bound_text(edges[stop]), bound_text(edges[stop + 1]), cu, _one_sided_text(results, stop)),
                transform=ax.get_xaxis_transform(), rotation=90, ha="right", va="bottom", fontsize=8,
                color="dimgrey")
    ax.set_xlabel("reaction coordinate (%s)" % cu)
    ax.set_ylabel("PMF (%s)" % eu)
    title = "Potential of mean force, relative to the start of the first bin"
    return _finish_pmf_axes(ax, title, results, temperature, energy)


# ---------------------------------------------------------------- friction and D

def _middles(frame, results):
    """The middle of each bin, (x_i + x_end) / 2, from the table's own x_end
    where it has one."""
    starts = frame["x_i"].to_numpy(dtype=float)
    if "x_end" in frame.columns:
        ends = frame["x_end"].to_numpy(dtype=float)
    else:
        ends = np.append(results.edges[1:len(starts)], math.nan) if not results.last_end_known else \
            results.edges[1:len(starts) + 1]
    return (starts + ends) / 2


def _range_value(results, key):
    """The friction or D over the range, as pulldist's friction table gives
    it, or None where the files do not hold it."""
    t = results.range_friction
    if t is not None and key in t.columns and len(t) == 1:
        value = float(t[key].iloc[0])
        return value if math.isfinite(value) else None
    return None


def _quoted_friction_error(results):
    e = results.errors
    if results.error_quoted == "cycles" and "SE_friction_cycles" in e.columns:
        return e["SE_friction_cycles"].to_numpy(dtype=float)
    return e["SE_friction"].to_numpy(dtype=float)


def friction_table(results):
    """The friction of each bin at its middle with the error pulldist quotes,
    the 95 % interval where the file gives it (friction_low, friction_high;
    else the bar of one quoted error), the verdict and the traversal flag."""
    e = results.errors
    gamma = e["friction"].to_numpy(dtype=float)
    se = _quoted_friction_error(results)
    if "friction_low" in e.columns and "friction_high" in e.columns:
        low, high = e["friction_low"].to_numpy(dtype=float), e["friction_high"].to_numpy(dtype=float)
    else:
        low, high = gamma - se, gamma + se
    return pd.DataFrame({"x_middle": _middles(e, results), "friction": gamma, "SE_friction": se,
                         "friction_low": low, "friction_high": high,
                         "resolved": _column(e, "frictionResolved"),
                         "fewerThan10Traversals": _column(e, "fewerThan10Traversals", 0.0)})


def diffusion_table(results):
    """D = kT/γ of each bin at its middle as diffusionProfile.txt gives it:
    D, SE_D, the 95 % interval D_low to D_high, the verdict, and the
    traversal flag of the statistics file."""
    d = results.diffusion
    few = _column(results.errors, "fewerThan10Traversals", 0.0) if results.errors is not None else \
        np.zeros(len(d))
    return pd.DataFrame({"x_middle": _middles(d, results), "D": _column(d, "diffusion"),
                         "SE_D": _column(d, "SE_diffusion"), "D_low": _column(d, "D_low"),
                         "D_high": _column(d, "D_high"), "resolved": _column(d, "resolved"),
                         "fewerThan10Traversals": few})


def _median(values):
    return float(np.median(values))


def robust_limits(centres, lows, highs, log):
    """Axis limits that hold the bulk of the bins with their intervals, so that
    no single bin sets the scale: a window of six spreads around the median
    point (the spread the larger of the points' scaled median absolute
    deviation and the median half-width of the intervals), within it the
    outermost points and interval ends, on a log axis in powers of ten. None
    when nothing finite is drawn."""
    def usable(v):
        return math.isfinite(v) and (v > 0 if log else True)
    transform = math.log10 if log else (lambda v: v)
    points = [(transform(c), transform(lo) if usable(lo) else math.nan, transform(hi) if usable(hi) else math.nan)
              for c, lo, hi in zip(centres, lows, highs) if usable(c)]
    if not points:
        return None
    middle = _median([c for c, _, _ in points])
    deviation = 1.4826 * _median([abs(c - middle) for c, _, _ in points])
    halves = [(hi - lo) / 2 for _, lo, hi in points if math.isfinite(lo) and math.isfinite(hi)]
    spread = max(deviation, _median(halves) if halves else 0.0)
    if spread == 0:
        spread = 0.1 if log else max(abs(middle), 1e-300) * 0.1
    window = (middle - 6 * spread, middle + 6 * spread)
    inside = [v for c, lo, hi in points for v in (c, lo, hi) if math.isfinite(v) and window[0] <= v <= window[1]]
    low, high = min(inside), max(inside)
    pad = 0.08 * (high - low) if high > low else spread
    low, high = low - pad, high + pad
    return (10 ** low, 10 ** high) if log else (low, high)


def _mark_beyond(ax, xs, values, limits, color):
    """A point beyond the axis drawn as a triangle on its edge, pointing away."""
    low, high = limits
    above = [x for x, v in zip(xs, values) if math.isfinite(v) and v > high]
    below = [x for x, v in zip(xs, values) if math.isfinite(v) and v < low]
    if above:
        ax.plot(above, [high] * len(above), "^", ms=7, color=color, clip_on=False, label="beyond the axis")
    if below:
        ax.plot(below, [low] * len(below), "v", ms=7, color=color, clip_on=False,
                label=None if above else "beyond the axis")


def _where(flags, series):
    return np.where(flags, series, math.nan)


def _interval_bars(ax, xs, centre, low, high, color):
    lower, upper = centre - low, high - centre
    bars = np.vstack([np.where(np.isfinite(lower), lower, 0), np.where(np.isfinite(upper), upper, 0)])
    if _finite(centre).any() and (np.isfinite(lower) | np.isfinite(upper)).any():
        ax.errorbar(xs, centre, yerr=bars, fmt="none", capsize=3, color=color)


def _points_with_intervals(ax, xs, chosen, values, low, high, few, color, label, label_few):
    """The bins of `chosen` as points with their intervals, hollow where the
    error rests on fewer than 10 traversals."""
    centre = _where(chosen, values)
    _interval_bars(ax, xs, centre, _where(chosen, low), _where(chosen, high), color)
    mark_points(ax, xs, centre, few, color, label, label_few, marker="o", ms=5)


def _profile(ax, results, table, value, log, labels, unresolved_as_bound):
    xs = table["x_middle"].to_numpy()
    values = table[value].to_numpy()
    low, high = table.iloc[:, 3].to_numpy(), table.iloc[:, 4].to_numpy()
    few = table["fewerThan10Traversals"].to_numpy() == 1
    verdict = table["resolved"].to_numpy()
    known = np.isfinite(verdict).any()
    resolved = verdict == 1 if known else np.isfinite(values)
    shown = np.where(resolved, values, low) if unresolved_as_bound else values
    unsure = ~resolved & np.isfinite(shown)
    if resolved.any():
        _points_with_intervals(ax, xs, resolved, values, low, high, few, "C0", labels["resolved"],
                               labels["resolved few"])
    if unsure.any():
        if unresolved_as_bound:
            mark_points(ax, xs, _where(unsure, shown), few, "grey", labels["bound"], labels["unresolved few"],
                        marker="^", ms=7)
        else:
            _points_with_intervals(ax, xs, unsure, values, low, high, few, "grey", labels["unresolved"],
                                   labels["unresolved few"])
    if not known and np.isfinite(values).any():
        _corner(ax, "these files hold no verdict (frictionResolved): every bin is drawn as if resolved")
    limits = robust_limits(shown, _where(resolved, low), _where(resolved, high), log=log)
    if limits is not None:
        ax.set_ylim(*limits)
        _mark_beyond(ax, xs, shown, limits, "C3")
    if not np.isfinite(shown).any():
        ax.text(0.5, 0.5, "no bin was traversed at least twice in each direction", transform=ax.transAxes,
                ha="center", va="center")
    if results.error_quoted == "traversals" and clusters(results) is not None:
        _corner(ax, few_clusters_text(results))


def friction(results, ax=None, energy=None, coordinate=None):
    """The friction coefficient γ of each bin at its middle with its interval:
    blue where pulldist's verdict says resolved, grey where not; the dashed
    line the friction over the range where the files give it."""
    ax = _axes(ax)
    if results.errors is None or "friction" not in results.errors.columns:
        raise ResultsError("these results hold no friction (no pmfErrorsAndFriction.txt)")
    t = friction_table(results)
    interval = "friction_low" in results.errors.columns
    cu, eu = coordinate_unit(results, coordinate), energy_unit(results, energy)
    ax.axhline(0, color="black", lw=0.6)
    _profile(ax, results, t, "friction", False, {
        "resolved": "resolved: friction and its %s" % ("95 % interval" if interval else "± SE"),
        "resolved few": "resolved, error from fewer than 10 traversals",
        "unresolved": "not resolved (pulldist's verdict: the 95 % interval reaches 0)",
        "unresolved few": "not resolved, fewer than 10 traversals"}, unresolved_as_bound=False)
    average = _range_value(results, "friction")
    if average is not None:
        ax.axhline(average, color="C1", ls="--", lw=1, label="over the range (weighted by 1/SE²): %.4g" % average)
    ax.set_ylabel("friction coefficient γ (%s·ns/%s²)" % (eu, cu))
    ax.set_xlabel("reaction coordinate (%s), middle of the bin" % cu)
    what = "95 % intervals" if interval else "± one standard error (the files give no 95 % interval of γ)"
    ax.set_title("Friction coefficient of the pulling coordinate, %s\n%s" % (what, errors_text(results)), fontsize=10)
    ax.grid(alpha=0.3)
    _legend(ax)
    return ax


def diffusion(results, ax=None, energy=None, coordinate=None, temperature=None):
    """D = kT/γ of each bin on a log axis as diffusionProfile.txt gives it: D
    and its 95 % interval where resolved, a grey triangle at the lower end of
    the interval where not; the dashed line D over the range where the files
    give it."""
    ax = _axes(ax)
    if results.diffusion is None:
        raise ResultsError("these results hold no diffusion profile (pulldist ran without --temperature)")
    t = diffusion_table(results)
    cu = coordinate_unit(results, coordinate)
    ax.set_yscale("log")
    _profile(ax, results, t, "D", True, {
        "resolved": "resolved: D and its 95 % interval",
        "resolved few": "resolved, error from fewer than 10 traversals",
        "bound": "not resolved: D lies above this bound (95 %)",
        "unresolved few": "not resolved, fewer than 10 traversals"}, unresolved_as_bound=True)
    average = _range_value(results, "diffusion")
    if average is not None and average > 0:
        ax.axhline(average, color="C1", ls="--", lw=1, label="over the range (weighted by 1/SE²): %.4g" % average)
    ax.set_ylabel("diffusion coefficient D = kT/γ (%s²/ns), log scale" % cu)
    ax.set_xlabel("reaction coordinate (%s), middle of the bin" % cu)
    kT = kT_text(results, temperature, energy)
    ax.set_title("Diffusion coefficient of the pulling coordinate, 95 %% intervals%s\n%s"
                 % (" (%s)" % kT if kT else "", errors_text(results)), fontsize=10)
    ax.grid(alpha=0.3, which="both")
    _legend(ax)
    return ax


# ---------------------------------------------------------------- convergence

CONVERGENCE_PARTS = [("first25", "first 25 %"), ("first50", "first 50 %"), ("first75", "first 75 %"),
                     ("all", "all cycles"), ("secondHalf", "second half")]


def _convergence_parts(results):
    c = results.convergence
    if c is None:
        raise ResultsError("these results hold no pmfConvergence.txt")
    for k, (part, label) in enumerate(CONVERGENCE_PARTS):
        if "PMF_" + part not in c.columns or not _finite(c["PMF_" + part]).any():
            continue
        style = {"fmt": "--" if part == "secondHalf" else "-", "lw": 1.5 if part == "all" else 1, "capsize": 2,
                 "color": "black" if part == "secondHalf" else "C%d" % k}
        yield part, label, c["PMF_" + part].to_numpy(), _column(c, "SE_" + part), style


def convergence(results, ax=None, energy=None, coordinate=None):
    """PMF_wMean from growing parts of the pulling cycles and from the second
    half alone, each with its error over whole cycles."""
    ax = _axes(ax)
    xs = results.convergence["x"].to_numpy() if results.convergence is not None else []
    drawn = False
    for part, label, pmf_part, se, style in _convergence_parts(results):
        drawn = True
        errorbar(ax, xs, pmf_part, se, "%s ± SE over whole cycles" % label,
                 "no error bars (fewer than two clusters)", **style)
    if not drawn:
        ax.text(0.5, 0.5, "too few pulling cycles to divide", transform=ax.transAxes, ha="center", va="center")
    ax.set_xlabel("reaction coordinate (%s)" % coordinate_unit(results, coordinate))
    ax.set_ylabel("PMF (%s)" % energy_unit(results, energy))
    ax.set_title("Convergence: PMF_wMean from parts of the pulling cycles", fontsize=10)
    ax.grid(alpha=0.3)
    _legend(ax)
    return ax


def convergence_differences(results, ax=None, energy=None, coordinate=None):
    """Each part's PMF less that of all cycles, with the part's own errors: a
    converged run keeps them within their errors of 0."""
    ax = _axes(ax)
    c = results.convergence
    whole = c["PMF_all"].to_numpy() if c is not None and "PMF_all" in c.columns else None
    for part, label, pmf_part, se, style in _convergence_parts(results):
        if part != "all" and whole is not None:
            errorbar(ax, c["x"].to_numpy(), pmf_part - whole, se, label, **style)
    ax.axhline(0, color="C3", lw=1)
    ax.set_xlabel("reaction coordinate (%s)" % coordinate_unit(results, coordinate))
    ax.set_ylabel("minus all cycles (%s)" % energy_unit(results, energy))
    ax.grid(alpha=0.3)
    return ax


# ---------------------------------------------------------------- distributions

def _bin_title(results, index, coordinate):
    edges = results.edges
    end = bound_text(edges[index + 1]) if index + 1 < len(edges) else "?"
    return "bin %d: %s to %s %s" % (index, bound_text(edges[index]), end, coordinate_unit(results, coordinate))


def work_distribution(results, index, ax=None, energy=None, coordinate=None):
    """The forward and reverse scaled-work histograms of position bin `index`."""
    ax = _axes(ax, (4.5, 3.8))
    t = results.work_distributions[index]
    drawn = False
    for x, count, label, color in ((t["wForward"], t["wForwardCount"], "forward", "C0"),
                                   (t["wReverse"], t["wReverseCount"], "reverse", "C1")):
        if count.sum() > 0:
            ax.step(x, count, where="mid", label=label, color=color)
            drawn = True
    _distribution_frame(ax, drawn, t, ("wForwardCount", "wReverseCount"))
    ax.set_title(_bin_title(results, index, coordinate), fontsize=9)
    ax.set_xlabel("scaled work (%s)" % energy_unit(results, energy))
    return ax


def one_speed(values):
    """Whether a velocity histogram's bins all lie at one velocity up to
    rounding, as constant-speed pulling gives them."""
    finite = [v for v in values if math.isfinite(v)]
    if not finite:
        return False
    return max(finite) - min(finite) <= 1e-9 * max(abs(v) for v in finite)


def velocity_distribution(results, index, ax=None, coordinate=None):
    """The forward and reverse velocity histograms of position bin `index`; a
    histogram at one speed (constant-speed pulling) as one bar with all its
    counts."""
    ax = _axes(ax, (4.5, 3.8))
    t = results.velocity_distributions[index]
    cu = coordinate_unit(results, coordinate)
    drawn = False
    for x, count, label, color in ((t["vForward"], t["vForwardCount"], "forward", "C0"),
                                   (t["vReverse"], t["vReverseCount"], "reverse", "C1")):
        x = x.to_numpy()
        total = count.sum()
        if one_speed(x):
            # Where every step had exactly the same velocity the range has no
            # width and its half-open entries count none of them.
            text = ("%s: %d at %.6g %s/ns" % (label, total, x[0], cu) if total > 0 else
                    "%s: all at %.6g %s/ns,\nnone counted (range of zero width)" % (label, x[0], cu))
            ax.bar([x[0]], [total], width=max(abs(x[0]), 1e-300) * 0.04, color=color, label=text)
            drawn = True
        elif total > 0:
            ax.step(x, count, where="mid", label=label, color=color)
            drawn = True
    _distribution_frame(ax, drawn, t, ("vForwardCount", "vReverseCount"))
    ax.set_title(_bin_title(results, index, coordinate), fontsize=9)
    ax.set_xlabel("velocity (%s/ns)" % cu)
    return ax


def _distribution_frame(ax, drawn, table, counts):
    if not drawn:
        ax.text(0.5, 0.5, "no counted steps", transform=ax.transAxes, ha="center", va="center")
    if sum(table[c].sum() for c in counts) == 0:
        ax.set_ylim(0, 1)  # counts, never below 0
    ax.set_ylabel("count")
    ax.grid(alpha=0.3)
    if drawn:
        ax.legend(fontsize=8)


# ---------------------------------------------------------------- one-way estimates

# Below this effective number of pulls pulldist calls the exponential average
# unreliable; used only for a pmfOneWay.txt without its own flag column.
_FEWEST_EFFECTIVE_PULLS = 10


def one_way_directions(results):
    """The directions of pmfOneWay.txt that hold an estimate."""
    w = results.one_way
    if w is None:
        return []
    shown = []
    for direction in ("forward", "reverse"):
        rows = w[w["direction"] == direction]
        if len(rows) and (_finite(rows["PMF_cumulant"]).any() or _finite(rows["PMF_exponential"]).any()):
            shown.append(direction)
    return shown


def _quoted_pmf_error(results):
    """The statistics file's column of the PMF error pulldist quotes, and how
    a label names that error."""
    if results.error_quoted == "cycles":
        return "SE_PMF_cycles", "over whole cycles"
    return "SE_PMF_traversals", "over traversals"


def _back_and_forth(results):
    """PMF_wMean at every edge with the error pulldist quotes, from the
    statistics file; None where the run has no forward-and-back PMF past the
    first edge."""
    e = results.errors
    if e is None or "PMF_wMean_end" not in e.columns:
        return None
    column, _ = _quoted_pmf_error(results)
    values = np.append(e["PMF_wMean"].to_numpy(dtype=float), e["PMF_wMean_end"].iloc[-1])
    errors = np.append(_column(e, column), e[column + "_end"].iloc[-1] if column + "_end" in e.columns else math.nan)
    if not _finite(values[1:]).any():
        return None
    return values, errors


def one_way_table(results):
    """The one-way picture's rows: each direction's estimates, whether the
    exponential average rests on too few effective pulls, and the
    forward-and-back PMF shifted to the edge where that direction's sweeps
    enter the range."""
    rows = []
    both = _back_and_forth(results)
    for direction in one_way_directions(results):
        w = results.one_way[results.one_way["direction"] == direction]
        n = len(w)
        origin = 0 if direction == "forward" else n - 1
        if "fewerThan10EffectivePulls" in w.columns:
            few = w["fewerThan10EffectivePulls"].to_numpy(dtype=float)
        else:
            few = (~(w["effectivePulls"].to_numpy(dtype=float) >= _FEWEST_EFFECTIVE_PULLS)).astype(float)
        reference = np.full(n, math.nan)
        spread = np.full(n, math.nan)
        if both is not None and len(both[0]) == n and math.isfinite(both[0][origin]):
            values, errors = both
            reference = values - values[origin]
            # The error between x and the entry edge, as if the bins were
            # independent: the variances from the first edge subtract.
            spread = np.sqrt(np.abs(errors ** 2 - errors[origin] ** 2))
        rows.append(pd.DataFrame({
            "x_i": w["x_i"].to_numpy(), "reverse": np.full(n, 0.0 if direction == "forward" else 1.0),
            "PMF_cumulant": w["PMF_cumulant"].to_numpy(), "SE_PMF_cumulant": w["SE_PMF_cumulant"].to_numpy(),
            "PMF_exponential": w["PMF_exponential"].to_numpy(),
            "SE_PMF_exponential": w["SE_PMF_exponential"].to_numpy(), "fewerThan10EffectivePulls": few,
            "PMF_wMean_relative": reference, "SE_PMF_wMean_relative": spread}))
    columns = ["x_i", "reverse", "PMF_cumulant", "SE_PMF_cumulant", "PMF_exponential", "SE_PMF_exponential",
               "fewerThan10EffectivePulls", "PMF_wMean_relative", "SE_PMF_wMean_relative"]
    return pd.concat(rows, ignore_index=True) if rows else pd.DataFrame(columns=columns)


def one_way(results, direction="forward", exact=None, ax=None, energy=None, coordinate=None, temperature=None):
    """The cumulant estimate and the exponential average of one direction of
    the sweeps with their bootstrap errors, relative to the edge where those
    sweeps enter the range, beside the forward-and-back PMF shifted there
    where the run has one, and `exact` relative to the same edge."""
    ax = _axes(ax)
    if direction not in one_way_directions(results):
        raise ResultsError("these results hold no one-way estimate of the %s sweeps" % direction)
    table = one_way_table(results)
    t = table[table["reverse"] == (0.0 if direction == "forward" else 1.0)]
    w = results.one_way[results.one_way["direction"] == direction]
    xs = t["x_i"].to_numpy()
    origin = 0 if direction == "forward" else len(xs) - 1
    cu, eu = coordinate_unit(results, coordinate), energy_unit(results, energy)
    if exact is not None:
        values = _exact_at(exact, "pmf", xs)
        ax.plot(xs, values - values[origin], color="black", lw=1.5, label="exact PMF")
    reference = t["PMF_wMean_relative"].to_numpy()
    if _finite(reference).any():
        spread = t["SE_PMF_wMean_relative"].to_numpy()
        ax.fill_between(xs, reference - spread, reference + spread, color="C0", alpha=0.2, lw=0)
        ax.plot(xs, reference, "-", color="C0", lw=1,
                label="forward-and-back PMF_wMean ± SE " + _quoted_pmf_error(results)[1])
    no_spread = "no error bar (one sweep gives no spread)"
    errorbar(ax, xs, t["PMF_cumulant"], t["SE_PMF_cumulant"], "cumulant ⟨W⟩ − σ²/2kT ± bootstrap SE", no_spread,
             fmt="s--", ms=4, capsize=3, color="C2")
    errorbar(ax, xs, t["PMF_exponential"], t["SE_PMF_exponential"],
             "exponential average −kT ln⟨exp(−W/kT)⟩ ± bootstrap SE", no_spread, fmt="-", capsize=3, color="C1")
    mark_points(ax, xs, t["PMF_exponential"].to_numpy(), t["fewerThan10EffectivePulls"].to_numpy() == 1, "C1", None,
                "fewer than 10 effective pulls", marker="o", ms=5)
    ax.set_xlabel("reaction coordinate (%s)" % cu)
    ax.set_ylabel("PMF (%s)" % eu)
    sweeps = int(np.nanmax(w["sweeps"].to_numpy(dtype=float)))
    title = "%s sweeps (%d), relative to x = %s" % (direction.capitalize(), sweeps, bound_text(xs[origin]))
    return _finish_pmf_axes(ax, title, results, temperature, energy)


# ---------------------------------------------------------------- the pulled coordinate

_DIRECTIONS_OF_G = (("forward", "C0", "-"), ("reverse", "C1", "-"), ("bidirectional", "C2", "-"))


def pulled_coordinate(results, exact=None, ax=None, energy=None, coordinate=None, temperature=None):
    """G(z), the PMF of the pulled coordinate z = λ − f/K (Hummer–Szabo), of
    each estimate of pmfPulledCoordinate.txt with its bootstrap error, and
    `exact`'s landscape of the coordinate (its third column) where given."""
    ax = _axes(ax)
    g = results.pulled_coordinate
    if g is None:
        raise ResultsError("these results hold no pmfPulledCoordinate.txt (pulldist ran without --spring)")
    z = g["z"].to_numpy()
    cu, eu = coordinate_unit(results, coordinate), energy_unit(results, energy)
    for name, color, fmt in _DIRECTIONS_OF_G:
        column = "PMF_" + name
        if column not in g.columns or not _finite(g[column]).any():
            continue
        errorbar(ax, z, g[column], _column(g, "SE_" + name), "G(z), %s ± bootstrap SE" % name,
                 "no error bar (too few sweeps)", fmt=fmt, capsize=3, color=color)
    if exact is not None and "landscape" in exact.columns:
        first = np.flatnonzero(np.isfinite(g[[c for c in g.columns if c.startswith("PMF_")]].to_numpy()).any(axis=1))
        if len(first):
            values = _exact_at(exact, "landscape", z)
            ax.plot(z, values - values[first[0]], color="black", lw=1.5, label="exact landscape U(z)")
    ax.set_xlabel("pulled coordinate z = λ − f/K (%s), bin centres" % cu)
    ax.set_ylabel("G(z) (%s)" % eu)
    title = "PMF of the pulled coordinate, relative to the first bin with samples"
    return _finish_pmf_axes(ax, title, results, temperature, energy)


# ---------------------------------------------------------------- the pulls

def pull_work_columns(results):
    """{edge index: column} of pullWorks.txt's works at the bin edges (columns
    W_0 ... W_B), empty when the table holds none."""
    p = results.pulls
    if p is None:
        return {}
    found = {}
    for name in p.columns:
        if name.startswith("W_") and name[2:].isdigit() and int(name[2:]) < len(results.edges):
            found[int(name[2:])] = name
    return found


def pull_works(results, ax=None, energy=None, coordinate=None):
    """The work of every sweep at every bin edge, one line a sweep, forward
    and reverse in their colours."""
    ax = _axes(ax)
    columns = pull_work_columns(results)
    if not columns:
        raise ResultsError("these results hold no works of the pulls at the bin edges (pullWorks.txt)")
    p = results.pulls
    order = sorted(columns)
    xs = results.edges[order]
    labelled = set()
    for _, row in p.iterrows():
        direction = str(row.get("direction", "forward"))
        color = "C1" if direction == "reverse" else "C0"
        label = None if direction in labelled else "%s sweeps" % direction
        labelled.add(direction)
        ax.plot(xs, [row[columns[k]] for k in order], "-", color=color, lw=0.7, alpha=0.6, label=label)
    ax.set_xlabel("reaction coordinate (%s)" % coordinate_unit(results, coordinate))
    ax.set_ylabel("work from the sweep's first edge (%s)" % energy_unit(results, energy))
    ax.set_title("Work of each sweep (%d) at the bin edges" % len(p), fontsize=10)
    ax.grid(alpha=0.3)
    _legend(ax)
    return ax

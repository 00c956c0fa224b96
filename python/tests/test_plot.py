"""pulldist.plot: every figure draws on every kind of run pulldist writes
(the example, one pull, one cycle, one-way pulls, no temperature, no run
record) and returns its Axes; what a figure shows is the files' numbers, the
error bar it calls the one shown is the one the files say pulldist quotes,
and kT and the units are the files'."""
import json
import math
import os

import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import pytest  # noqa: E402

import pulldist  # noqa: E402
from pulldist import plot  # noqa: E402
from conftest import write_record  # noqa: E402


@pytest.fixture(autouse=True)
def close_figures():
    yield
    plt.close("all")


def texts(ax):
    """Every text of an Axes: title, labels, legend entries and notes."""
    found = [ax.get_title(), ax.get_xlabel(), ax.get_ylabel()] + [t.get_text() for t in ax.texts]
    legend = ax.get_legend()
    if legend is not None:
        found += [t.get_text() for t in legend.get_texts()]
    return "\n".join(found)


def figures_of(r):
    """(name, call) of every figure the results hold."""
    calls = [("pmf", lambda ax: plot.pmf(r, ax=ax))]
    if r.errors is not None:
        calls.append(("friction", lambda ax: plot.friction(r, ax=ax)))
    if r.diffusion is not None:
        calls.append(("diffusion", lambda ax: plot.diffusion(r, ax=ax)))
    if r.convergence is not None:
        calls += [("convergence", lambda ax: plot.convergence(r, ax=ax)),
                  ("convergence_differences", lambda ax: plot.convergence_differences(r, ax=ax))]
    for i in sorted({0, len(r.summary) - 1}):
        calls += [("work %d" % i, lambda ax, i=i: plot.work_distribution(r, i, ax=ax)),
                  ("velocity %d" % i, lambda ax, i=i: plot.velocity_distribution(r, i, ax=ax))]
    for direction in plot.one_way_directions(r):
        calls.append(("one way " + direction, lambda ax, d=direction: plot.one_way(r, d, ax=ax)))
    if r.pulled_coordinate is not None:
        calls.append(("pulled coordinate", lambda ax: plot.pulled_coordinate(r, ax=ax)))
    if plot.pull_work_columns(r):
        calls.append(("pull works", lambda ax: plot.pull_works(r, ax=ax)))
    return calls


def with_new_tables(folder):
    """The example with the tables pulldist adds this round, laid out as
    planned: the PMF of the pulled coordinate and the works of the pulls."""
    r = pulldist.read(folder)
    edges = r.edges
    centres = (edges[:-1] + edges[1:]) / 2
    with open(os.path.join(folder, "work_distributions", "pmfPulledCoordinate.txt"), "w") as f:
        f.write("z  PMF_forward  SE_forward  PMF_reverse  SE_reverse  PMF_bidirectional  SE_bidirectional  samples  "
                "effectivePulls\n")
        for k, z in enumerate(centres):
            f.write("%r  %r  0.1  %r  0.1  %r  0.07  400  30\n" % (z, -0.1 * k, -0.1 * k + 0.05, -0.1 * k + 0.02))
    with open(os.path.join(folder, "work_distributions", "pullWorks.txt"), "w") as f:
        f.write("input  direction  sweep  x_start  x_end  reachedEnd  " + "  ".join("W_%d" % k for k in
                                                                                  range(len(edges))) + "\n")
        for s in range(3):
            f.write("FR.txt  forward  %d  2.5  7.5  1  " % s + "  ".join(repr(0.3 * k + s) for k in range(len(edges)))
                    + "\n")
    record = os.path.join(folder, "work_distributions", "run.json")
    if os.path.exists(record):  # listed, as a run that wrote them lists them
        with open(record) as f:
            listed = json.load(f)
        listed["files"] += [{"path": "work_distributions/pmfPulledCoordinate.txt"},
                            {"path": "work_distributions/pullWorks.txt"}]
        with open(record, "w") as f:
            json.dump(listed, f)
    return pulldist.read(folder)


@pytest.mark.parametrize("name", ["example", "one pull", "one cycle", "one way", "no temperature", "older",
                                  "four bins", "new tables"])
def test_every_figure_draws_and_returns_its_axes(folders, copy_of, name):
    r = with_new_tables(copy_of("example")) if name == "new tables" else pulldist.read(folders(name))
    drawn = figures_of(r)
    assert len(drawn) >= 5
    for figure, call in drawn:
        made = call(None)
        assert isinstance(made, matplotlib.axes.Axes), figure
        _, ax = plt.subplots()
        assert call(ax) is ax, figure
        assert ax.has_data() or ax.texts, figure  # drawn, or said why not
        plt.close("all")
    if name == "new tables":
        assert {"pulled coordinate", "pull works"} <= {f for f, _ in drawn}


def bits(values):
    return np.asarray(values, dtype=np.float64).view(np.uint64).tolist()


def test_the_numbers_drawn_are_the_files(folders):
    r = pulldist.read(folders("example"))
    e = r.errors
    p = plot.pmf_table(r)
    for column in ("PMF_wMean", "SE_PMF_traversals", "SE_PMF_steps", "SE_PMF_cycles"):
        assert bits(p[column]) == bits(list(e[column]) + [e[column + "_end"].iloc[-1]]), column
    assert bits(p["x_i"]) == bits(r.edges)
    d = plot.diffusion_table(r)
    for drawn, written in (("D", "diffusion"), ("SE_D", "SE_diffusion"), ("D_low", "D_low"), ("D_high", "D_high"),
                           ("resolved", "resolved")):
        assert bits(d[drawn]) == bits(r.diffusion[written]), drawn
    w = plot.one_way_table(r)
    assert bits(w["PMF_cumulant"]) == bits(r.one_way["PMF_cumulant"])
    assert bits(w["PMF_exponential"]) == bits(r.one_way["PMF_exponential"])
    # The reverse panel's forward-and-back PMF is shifted to the end of the range.
    reverse = w[w["reverse"] == 1]
    end = e["PMF_wMean_end"].iloc[-1]
    assert np.allclose(reverse["PMF_wMean_relative"][:-1], e["PMF_wMean"] - end, rtol=0, atol=1e-12)


def test_the_hand_made_bins_are_drawn_with_their_verdicts(folders):
    # γ = 0.02, 0.01, 0.01, NaN with errors 0.03, 0.04, 0.004, NaN: only bin 2
    # resolved (the file's verdict); bin 1 rests on 5 reverse traversals, bin 3
    # on one.
    r = pulldist.read(folders("four bins"))
    f = plot.friction_table(r)
    assert f["x_middle"].tolist() == [0.125, 0.375, 0.625, 0.875]
    assert bits(f["friction"]) == bits([0.02, 0.01, 0.01, math.nan])
    assert f["resolved"].tolist() == [0, 0, 1, 0]
    assert f["fewerThan10Traversals"].tolist() == [0, 1, 0, 1]
    ax = plot.friction(r)
    shown = texts(ax)
    for label in ("resolved: friction and its ± SE", "not resolved", "fewer than 10 traversals",
                  "(kcal/mol·ns/Å²)" if r.energy_unit else "energy unit not recorded·ns/Å²"):
        assert label in shown, label
    p = plot.pmf_table(r)
    assert bits(p["PMF_wMean"]) == bits([0, 1, 1.5, 1.25, math.nan])
    assert p["fewerThan10Traversals"].tolist() == [0, 0, 1, 1, 1]
    assert "PMF stops" not in texts(plot.pmf(r))


def test_the_pmf_stops_at_a_bin_crossed_one_way(copy_of):
    folder = copy_of("four bins")
    path = os.path.join(folder, "work_distributions", "pmfErrorsAndFriction.txt")
    with open(path) as f:
        lines = f.read().splitlines()
    # Bin 1 counted no reverse step: no PMF from its end on.
    rows = [line.split() for line in lines[1:]]
    rows[1][5] = "0"
    rows[1][16] = "0"
    for row in rows[2:]:
        row[1] = row[2] = row[3] = "nan"
    rows[1][19] = rows[1][20] = rows[1][21] = "nan"
    with open(path, "w") as f:
        f.write("\n".join([lines[0]] + ["  ".join(r) for r in rows]) + "\n")
    summary = os.path.join(folder, "work_distributions", "workPeaksAndAverages.txt")
    with open(summary) as f:
        text = f.read().replace("0.25  1   0.9", "0.25  1   0.9")
    with open(summary, "w") as f:
        f.write(text)
    r = pulldist.read(folder)
    p = plot.pmf_table(r)
    assert bits(p["PMF_wMean"]) == bits([0, 1, math.nan, math.nan, math.nan])
    assert bits(p["PMF_wMode"]) == bits([0, 0.9, math.nan, math.nan, math.nan])
    assert "PMF stops: bin 0.25 to 0.5 Å has forward steps only" in texts(plot.pmf(r))


def test_errors_that_are_all_nan_draw_lines_and_say_why(folders):
    r = pulldist.read(folders("one pull"))
    ax = plot.one_way(r, "forward")
    shown = texts(ax)
    assert "no error bar (one sweep gives no spread)" in shown
    assert "NaN throughout in the files" in shown  # the cumulant needs two pulls
    assert "errors over whole pulling cycles rest on 1 cluster," in texts(plot.pmf(r))
    r = pulldist.read(folders("one cycle"))
    assert plot.one_way_directions(r) == ["forward", "reverse"]
    for direction in ("forward", "reverse"):
        assert "no error bar" in texts(plot.one_way(r, direction))


def test_the_error_bar_called_the_one_shown_is_the_one_the_files_quote(folders, copy_of):
    example = texts(plot.pmf(pulldist.read(folders("example"))))
    assert "PMF_wMean ± SE over whole pulling cycles (80 clusters): the error bar shown" in example
    assert "± SE over traversals (each bin and direction taken as independent)" in example
    older = copy_of("no temperature")
    record = os.path.join(older, "work_distributions", "run.json")
    if os.path.exists(record):
        os.remove(record)
    unknown = texts(plot.pmf(pulldist.read(older)))  # no record, no diffusion profile: not known
    assert "the error bar shown" not in unknown and "not recorded in these files" in unknown
    folder = copy_of("no temperature")
    write_record(folder, temperature=None, kT=None, quoted="traversals")
    quoted = texts(plot.pmf(pulldist.read(folder)))
    assert "PMF_wMean ± SE over traversals: the error bar shown" in quoted
    assert "rest on 24 clusters, too few for pulldist to quote them" in quoted


def test_kT_and_units_are_the_files(folders, copy_of):
    folder = copy_of("example")
    write_record(folder, temperature=300.0, kT=2.49433878, energy_unit="kJ/mol")
    r = pulldist.read(folder)
    ax = plot.pmf(r)
    assert "kT = 2.49 kJ/mol at 300 K" in ax.get_title() and ax.get_ylabel() == "PMF (kJ/mol)"
    assert "kT = 2.49 kJ/mol at 300 K" in plot.one_way(r, "forward").get_title()
    older = pulldist.read(folders("older"))
    assert "kT = 0.596 kcal/mol; 300 K as given to the plot" in plot.pmf(older, energy="kcal/mol",
                                                                         temperature=300).get_title()
    assert "kT" not in plot.pmf(pulldist.read(folders("no temperature"))).get_title()


def test_no_single_bin_sets_the_scale():
    centres = [1000.0 + 10 * i for i in range(24)] + [5e6]
    low, high = plot.robust_limits(centres, [c / 1.2 for c in centres], [c * 1.2 for c in centres[:-1]] + [1e9],
                                   log=True)
    assert 500 < low < 1000 and 1300 < high < 2000
    low, high = plot.robust_limits([1.0, 2.0, 3.0, 1e6], [0.5, 1.5, 2.5, -1e7], [1.5, 2.5, 3.5, 1e7], log=False)
    assert -1e6 < low < 1.0 and high < 1e7
    assert plot.robust_limits([math.nan], [math.nan], [math.nan], log=True) is None


def test_results_without_the_statistics_file_draw_the_pmf_alone(copy_of):
    folder = copy_of("four bins")
    os.remove(os.path.join(folder, "work_distributions", "pmfErrorsAndFriction.txt"))
    r = pulldist.read(folder)
    assert not r.last_end_known and "last_edge" in r.unknown
    assert len(r.edges) == 4 and r.work_distributions.paths[3] == "work_distributions/Bin_0.75_to_1_Angstrom.txt"
    p = plot.pmf_table(r)
    assert bits(p["PMF_wMean"]) == bits(r.summary["PMF_wMean"])  # no error bar made up from the summary
    assert np.isnan(p["SE_PMF_steps"]).all()
    assert "no error bars: these results have no pmfErrorsAndFriction.txt" in texts(plot.pmf(r))


def test_a_statistics_file_without_its_verdict_columns_is_drawn_without_verdicts(copy_of):
    folder = copy_of("four bins")
    path = os.path.join(folder, "work_distributions", "pmfErrorsAndFriction.txt")
    with open(path) as f:
        lines = [line.split()[:15] for line in f.read().splitlines()]
    with open(path, "w") as f:
        f.write("\n".join("  ".join(line) for line in lines) + "\n")
    r = pulldist.read(folder)
    assert np.isnan(plot.friction_table(r)["resolved"]).all()
    assert "hold no verdict" in texts(plot.friction(r))
    assert len(plot.pmf_table(r)) == 4  # no end of the last bin

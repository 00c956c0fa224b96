"""pulldist-plot: pulldist's figures as PNG and SVG pictures, with the numbers
each shows in a .txt table beside it, through the functions of pulldist.plot.

The options are parsed before numpy, pandas or matplotlib is imported, so that
--help needs none of them; without them the command runs again under the first
python3 that has them, or says in one line what to install.
"""
import argparse
import math
import os
import shutil
import signal
import subprocess
import sys
import warnings

from .layout import RECORD, WORK

DESCRIPTION = """Draw pulldist's results: the PMF with its error bars, the friction or
diffusion profile along the coordinate, the convergence over the pulling
cycles, the forward and reverse work and velocity distributions of chosen
position bins, the one-way estimates, and, where the run has them, the PMF of
the pulled coordinate and the works of the pulls.

Run it in the folder where pulldist ran (or give --results). Temperature, kT
and units are those of pulldist's run record; a --temperature or
--energy-unit that differs from them is refused. Drawing needs numpy, pandas
and matplotlib; --help needs nothing beyond Python 3.

Pictures (PNG and SVG) and the numbers they show (.txt) go to --out:
  pmf        PMF_wMean with the error bar pulldist quotes (over whole pulling
             cycles from enough clusters on, else over traversals) and,
             thinner, the others; PMF_wMode. The PMF stops before a bin
             without steps in both directions; points whose error rests on
             fewer than 10 traversals are hollow
  friction   the friction coefficient of the pulling coordinate with its
             interval (when pulldist ran without --temperature)
  diffusion  D = kT / friction on a log axis with its 95 % interval where the
             friction is resolved, a lower bound where it is not (when
             pulldist ran with --temperature)
  convergence  PMF_wMean from the first 25, 50, 75 and 100 % of the pulling
             cycles and from the second half, with their errors
  work_distributions, velocity_distributions   histograms of chosen bins
  pmf_one_way  the one-way estimates of each direction of the sweeps, the
             cumulant and the exponential average with their bootstrap
             errors, beside the forward-and-back PMF where the run has one
             (when pulldist ran with --temperature)
  pmf_pulled_coordinate  G(z), the PMF of the pulled coordinate (when pulldist
             ran with --spring)
  pull_works the work of every pull at the bin edges (pullWorks.txt)
Pictures of these names in --out that this run does not draw (of an earlier
run) are removed with the new ones put in place.
"""

# Every picture the command can draw: those of an earlier run that this run
# does not draw are removed, so that --out never mixes two runs.
PICTURES = ("pmf", "friction", "diffusion", "convergence", "work_distributions", "velocity_distributions",
            "pmf_one_way", "pmf_pulled_coordinate", "pull_works")
EXTENSIONS = ("png", "svg", "txt")

# Set in the environment of the interpreter the command hands itself over
# to, so that it never hands over twice.
HANDED_OVER = "PULLDIST_PLOT_HANDED_OVER"
NEEDED = ("numpy", "pandas", "matplotlib")
INSTALL_HINT = ("install them: as root on Debian, apt-get install python3-numpy python3-pandas python3-matplotlib "
                "(for /usr/bin/python3); elsewhere, python3 -m pip install numpy pandas matplotlib")


class Refusal(Exception):
    """A problem with the user's input: one line, exit status 1."""


def positive_temperature(text):
    try:
        value = float(text)
    except ValueError:
        value = math.nan
    if not (value > 0 and math.isfinite(value)):
        raise argparse.ArgumentTypeError("expected a temperature in K above 0, got %r" % text)
    return value


def parser():
    p = argparse.ArgumentParser(prog="pulldist-plot", description=DESCRIPTION,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--results", default=".", metavar="DIR", help="folder where pulldist ran (default: .)")
    p.add_argument("--exact", metavar="FILE", help="exact PMF to overlay, as pulldist-simulate writes it")
    p.add_argument("--bins", metavar="I,J,...", help="position bins whose distributions to show, as indices from 0 "
                   "(default: the first, middle and last)")
    p.add_argument("--out", default="plots", metavar="DIR", help="folder for the pictures (default: plots)")
    p.add_argument("--energy-unit", choices=("kcal/mol", "kJ/mol"), metavar="UNIT",
                   help="energy unit of the works, kcal/mol or kJ/mol: must be the run record's; labels the axes "
                        "of results without one (default there: kcal/mol)")
    p.add_argument("--coordinate-unit", metavar="UNIT",
                   help="unit of the reaction coordinate, for the axes (default: the run record's, else Å); "
                        "pulldist-convert prints it")
    p.add_argument("--temperature", type=positive_temperature, metavar="K",
                   help="temperature in K: must be the one pulldist ran at (the run record's); for results "
                        "without a record it is stated beside the kT of diffusionProfile.txt as the plot's own")
    return p


# ---------------------------------------------------------------- the interpreter

def _interpreters():
    """python3 interpreters that may have what drawing needs, each once."""
    found, seen = [], set()
    for candidate in (shutil.which("python3"), "/usr/bin/python3", "/usr/local/bin/python3"):
        if not candidate or not os.access(candidate, os.X_OK):
            continue
        real = os.path.realpath(candidate)
        if real not in seen:
            seen.add(real)
            found.append(candidate)
    return found


def _has_modules(python):
    try:
        return subprocess.run([python, "-c", "import " + ", ".join(NEEDED)], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0
    except OSError:
        return False


def ensure_modules(script):
    """numpy, pandas and matplotlib importable here, or the command runs again
    as `script` under the first python3 that has them; when none has, one
    line says what to install."""
    try:
        for name in NEEDED:
            __import__(name)
        return
    except ImportError as e:
        missing = e.name or "a module"
    tried = [sys.executable]
    if not os.environ.get(HANDED_OVER):
        for python in _interpreters():
            # The same interpreter too: started with -S, or another
            # PYTHONPATH, it may lack what it has when started plainly.
            if os.path.realpath(python) != os.path.realpath(sys.executable):
                tried.append(python)
            if _has_modules(python):
                sys.stdout.flush()
                os.environ[HANDED_OVER] = "1"
                os.execv(python, [python, os.path.abspath(script)] + sys.argv[1:])
    sys.exit("pulldist-plot: no python3 with numpy, pandas and matplotlib found (tried %s; %s lacks %s); %s"
             % (", ".join(tried), sys.executable, missing, INSTALL_HINT))


def load_pyplot():
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    # Text stays text in the SVG files, so that they can be edited and searched.
    plt.rcParams["svg.fonttype"] = "none"
    return plt


# ---------------------------------------------------------------- what to draw

def chosen_bins(text, count):
    if text is None:
        return sorted({0, count // 2, count - 1})
    try:
        chosen = [int(b) for b in text.split(",")]
    except ValueError:
        raise argparse.ArgumentTypeError("--bins takes indices of position bins from 0, such as 0,5,9; got %r"
                                         % text) from None
    bad = [b for b in chosen if not 0 <= b < count]
    if bad:
        raise argparse.ArgumentTypeError("--bins %s: there are %d position bins, numbered 0 to %d"
                                         % (",".join(map(str, bad)), count, count - 1))
    return chosen


def check_units(args, results):
    """An explicit --temperature or --energy-unit that the files contradict is
    refused: a picture may not state a kT its numbers were not computed
    with."""
    record = results.path(RECORD)
    if args.energy_unit and results.energy_unit and args.energy_unit != results.energy_unit:
        raise Refusal("--energy-unit %s: the results are in %s (%s); leave --energy-unit out"
                      % (args.energy_unit, results.energy_unit, record))
    if args.temperature is None:
        return
    if results.record is not None:
        if results.temperature is None:
            raise Refusal("--temperature %g: pulldist ran without --temperature (%s), so its files hold no kT and "
                          "no D; run pulldist again with --temperature %g" % (args.temperature, record,
                                                                              args.temperature))
        if args.temperature != results.temperature:
            raise Refusal("--temperature %g: the results were computed at %g K (kT = %.6g %s, %s); leave "
                          "--temperature out" % (args.temperature, results.temperature, results.kT,
                                                 results.energy_unit, record))
    elif results.kT is None:
        raise Refusal("--temperature %g: these results hold no kT (%s is missing: pulldist ran without "
                      "--temperature), so no D can be drawn from them; run pulldist again with --temperature %g"
                      % (args.temperature, results.path(WORK + "/diffusionProfile.txt"),
                         args.temperature))


def read_everything(args, p):
    """The results, the exact PMF and the distributions of the chosen bins,
    all read and checked before anything is drawn, so that a bad file leaves
    no half set of pictures; and the list of every file read."""
    from . import plot as figures
    from .results import read
    from .tables import ResultsError
    try:
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            results = read(args.results)
        for w in caught:
            print("pulldist-plot: warning: %s" % w.message, file=sys.stderr)
        try:
            chosen = chosen_bins(args.bins, len(results.summary))
        except argparse.ArgumentTypeError as e:
            p.error(str(e))
        check_units(args, results)
        exact = None
        if args.exact:
            try:
                exact = figures.read_exact(args.exact)
            except ResultsError as e:
                raise Refusal("--exact: %s" % e) from None
        for index in chosen:
            results.work_distributions[index]
            results.velocity_distributions[index]
    except ResultsError as e:
        raise Refusal(str(e)) from None
    read_files = [results.path(path) for path in results.files.values()]
    if results.record is not None:
        read_files.append(results.path(RECORD))
    for index in chosen:
        read_files += [results.path(results.work_distributions.paths[index]),
                       results.path(results.velocity_distributions.paths[index])]
    if args.exact:
        read_files.append(args.exact)
    return results, exact, chosen, read_files


def pictures_of(results):
    from . import plot as figures
    names = ["pmf"]
    if results.errors is not None:
        names.append("diffusion" if results.diffusion is not None else "friction")
    if results.convergence is not None:
        names.append("convergence")
    names += ["work_distributions", "velocity_distributions"]
    if figures.one_way_directions(results):
        names.append("pmf_one_way")
    if results.pulled_coordinate is not None:
        names.append("pmf_pulled_coordinate")
    if figures.pull_work_columns(results):
        names.append("pull_works")
    return names


def with_tables(name):
    return name not in ("work_distributions", "velocity_distributions", "pull_works")


# ---------------------------------------------------------------- drawing

class Drawing:
    def __init__(self, plt, staged, out, args, results, exact):
        self.plt, self.staged, self.out = plt, staged, out
        self.args, self.results, self.exact = args, results, exact
        self.units = {"energy": args.energy_unit or "kcal/mol", "coordinate": args.coordinate_unit}
        if results.record is not None:
            self.units["energy"] = None  # the record's

    def save(self, fig, name):
        paths = []
        for ext in ("png", "svg"):
            path = os.path.join(self.out, name + "." + ext)
            paths.append(self.staged.write(path, "wb", lambda f: fig.savefig(
                f, format=ext, dpi=150 if ext == "png" else None, bbox_inches="tight")))
        self.plt.close(fig)
        return paths

    def table(self, name, frame):
        def write(f):
            f.write("  ".join(frame.columns) + "\n")
            for row in frame.itertuples(index=False):
                f.write("  ".join(number_text(v) for v in row) + "\n")
        return [self.staged.write(os.path.join(self.out, name + ".txt"), "w", write)]

    def draw(self, name, chosen):
        from . import plot as figures
        r, u, t = self.results, self.units, self.args.temperature
        if name == "pmf":
            fig, ax = self.plt.subplots(figsize=(8, 5))
            figures.pmf(r, self.exact, ax, u["energy"], u["coordinate"], t)
            return self.save(fig, name) + self.table(name, figures.pmf_table(r))
        if name in ("friction", "diffusion"):
            fig, ax = self.plt.subplots(figsize=(8, 5))
            if name == "friction":
                figures.friction(r, ax, u["energy"], u["coordinate"])
                return self.save(fig, name) + self.table(name, figures.friction_table(r))
            figures.diffusion(r, ax, u["energy"], u["coordinate"], t)
            return self.save(fig, name) + self.table(name, figures.diffusion_table(r))
        if name == "convergence":
            fig, (top, bottom) = self.plt.subplots(2, 1, figsize=(8, 7), sharex=True,
                                                   gridspec_kw={"height_ratios": [3, 2]})
            figures.convergence(r, top, u["energy"], u["coordinate"])
            figures.convergence_differences(r, bottom, u["energy"], u["coordinate"])
            top.set_xlabel("")
            return self.save(fig, name) + self.table(name, r.convergence)
        if name in ("work_distributions", "velocity_distributions"):
            fig, axes = self.plt.subplots(1, len(chosen), figsize=(4.5 * len(chosen), 3.8), squeeze=False)
            spikes = False
            for ax, index in zip(axes[0], chosen):
                if name == "work_distributions":
                    figures.work_distribution(r, index, ax, u["energy"], u["coordinate"])
                else:
                    figures.velocity_distribution(r, index, ax, u["coordinate"])
                    table = r.velocity_distributions[index]
                    spikes = spikes or figures.one_speed(table["vForward"]) or figures.one_speed(table["vReverse"])
            if spikes:
                fig.text(0.5, -0.02, "Bars: every step of the direction moves at one speed up to the rounding of the "
                         "log, as in constant-speed pulling, so the histogram is one spike.\nSteps on the upper end of "
                         "such a range are not counted in it; no statistic uses the velocity histograms, so nothing "
                         "is lost.", ha="center", va="top", fontsize=8)
            return self.save(fig, name)
        if name == "pmf_one_way":
            directions = figures.one_way_directions(r)
            fig, axes = self.plt.subplots(1, len(directions), figsize=(8 * len(directions), 5), squeeze=False)
            for ax, direction in zip(axes[0], directions):
                figures.one_way(r, direction, self.exact, ax, u["energy"], u["coordinate"], t)
            return self.save(fig, name) + self.table(name, figures.one_way_table(r))
        if name == "pmf_pulled_coordinate":
            fig, ax = self.plt.subplots(figsize=(8, 5))
            figures.pulled_coordinate(r, self.exact, ax, u["energy"], u["coordinate"], t)
            return self.save(fig, name) + self.table(name, r.pulled_coordinate)
        fig, ax = self.plt.subplots(figsize=(8, 5))
        figures.pull_works(r, ax, u["energy"], u["coordinate"])
        return self.save(fig, name)


def number_text(value):
    """The shortest text that reads back to the same double; nan, inf, -inf."""
    value = float(value)
    if math.isnan(value):
        return "nan"
    if math.isinf(value):
        return "inf" if value > 0 else "-inf"
    return repr(value)


def outputs(out, names):
    paths = []
    for name in names:
        paths += [os.path.join(out, name + "." + ext) for ext in ("png", "svg")]
        if with_tables(name):
            paths.append(os.path.join(out, name + ".txt"))
    return paths


def earlier_pictures(out, names):
    """This command's pictures in `out` that this run does not draw."""
    left = []
    for name in PICTURES:
        for ext in EXTENSIONS:
            path = os.path.join(out, name + "." + ext)
            drawn = name in names and (ext != "txt" or with_tables(name))
            if not drawn and os.path.lexists(path) and not os.path.isdir(path):
                left.append(path)
    return left


def main(script=None):
    from .output_guard import GuardError, StagedFiles, Stopped, output_among_inputs, remove_dead_temporaries, \
        stop_on_signals
    p = parser()
    args = p.parse_args()
    ensure_modules(script or sys.argv[0])
    stop_on_signals()
    staged = StagedFiles("picture", "pictures")
    written = []
    try:
        results, exact, chosen, read_files = read_everything(args, p)
        names = pictures_of(results)
        removed = earlier_pictures(args.out, names)
        planned = outputs(args.out, names)
        # A folder in the way is found before anything is drawn (the commit
        # checks again).
        for path in planned:
            staged.refuse_folder_at(path)
        clash = output_among_inputs(planned + removed, read_files)
        if clash is not None:
            output, read_file = clash
            what = "--exact %s" % read_file if args.exact and read_file == args.exact else read_file
            raise Refusal("%s is %s, a file this plot would replace; choose another --out" % (what, output))
        plt = load_pyplot()
        try:
            os.makedirs(args.out, exist_ok=True)
        except OSError as e:
            raise Refusal("--out: cannot make the folder %s: %s" % (args.out, e.strerror)) from None
        remove_dead_temporaries(args.out)
        drawing = Drawing(plt, staged, args.out, args, results, exact)
        from .tables import ResultsError
        for name in names:
            try:
                written += drawing.draw(name, chosen)
            except ResultsError as e:
                raise Refusal(str(e)) from None
        for path in removed:
            staged.remove_with_commit(path)
        staged.commit()
    except (Refusal, GuardError) as refusal:
        staged.discard()
        sys.exit("pulldist-plot: %s" % refusal)
    except (KeyboardInterrupt, Stopped) as stop:
        staged.discard()
        number = stop.number if isinstance(stop, Stopped) else signal.SIGINT
        # A stop that came during the renames waited for them.
        outcome = ("every picture of this run was already in place" if staged.in_place else
                   "pictures not yet in place were removed, earlier pictures are as they were")
        sys.stderr.write("pulldist-plot: stopped by %s; %s\n" % (signal.Signals(number).name, outcome))
        sys.exit(128 + number)
    finally:
        staged.discard()
    for path in written:
        print(path)

"""read(): a pulldist result folder as pandas tables with their units.

Every table of layout.TABLES that the folder holds becomes a DataFrame
attribute (None where the run wrote none), with `attrs` holding the
temperature, kT, the energy and coordinate units, the units of its columns
and its source file. The run record is checked against the folder: a result
file it does not list comes from another run and is left out, by name, so
that two runs' files never mix; without a record the tables are checked
against each other (the same bins, the same edges, the same PMF).
"""
import math
import os
import warnings
from collections.abc import Sequence

import numpy as np
import pandas as pd

from . import bin_files, record as run_record
from .layout import DISTRIBUTIONS, RECORD, TABLES, VELOCITY, WORK
from .tables import ResultsError, read_table


class ForeignFileWarning(UserWarning):
    """A file in the result folder that the run record does not list: a file
    of an earlier run, left out."""


def _same(a, b):
    return a == b or (math.isnan(a) and math.isnan(b))


def _same_column(values, expected):
    return len(values) == len(expected) and all(_same(float(a), float(b)) for a, b in zip(values, expected))


class Distributions(Sequence):
    """The distribution files of one kind (work or velocity), one DataFrame per
    position bin, read when first asked for."""

    def __init__(self, results, kind, paths):
        self._results = results
        self.kind = kind
        self.paths = paths  # below the result folder, bin by bin
        self._read = {}

    def __len__(self):
        return len(self.paths)

    def __getitem__(self, i):
        if isinstance(i, slice):
            return [self[k] for k in range(*i.indices(len(self)))]
        if i < 0:
            i += len(self)
        if not 0 <= i < len(self):
            raise IndexError("bin %d: there are %d position bins" % (i, len(self)))
        if i not in self._read:
            if self.paths[i] is None:
                folder = self._results.path(DISTRIBUTIONS[self.kind])
                why = ("the run record lists none" if self._results.record is not None else
                       "no file there is named for its edges (without a run record, files are found by the edges "
                       "their names give, which for bins narrower than that rounding do not tell them apart)")
                raise ResultsError("%s holds no distribution file of bin %d (from %r): %s"
                                   % (folder, i, float(self._results.edges[i]), why))
            path = self._results.path(self.paths[i])
            if not os.path.isfile(path):
                raise ResultsError("%s not found: the %s distribution file of bin %d is missing"
                                   % (path, self.kind, i))
            table = read_table(path)
            self._results._label(table, self.paths[i])
            table.attrs["bin"] = i
            table.attrs["start"] = float(self._results.edges[i])
            if i + 1 < len(self._results.edges):
                table.attrs["end"] = float(self._results.edges[i + 1])
            self._read[i] = table
        return self._read[i]


class Results:
    """One run's results. Tables are attributes named as in layout.TABLES;
    `record` is the run record (a dict) or None; `unknown` says what the
    folder cannot tell and why."""

    def __init__(self, folder, strict=False):
        self.folder = folder
        self.record = run_record.load(folder)
        self.files = {}  # attribute -> path below the folder, of every table read
        self.left_out = []  # files in the folder that the run record does not list
        self.unknown = {}
        listed = run_record.listed_files(self.record) if self.record is not None else None
        if listed is not None:
            self._check_listing(listed, strict)
        for table in TABLES:
            setattr(self, table.attribute, None)
            path = os.path.normpath(table.path)
            if listed is not None and path not in listed:
                continue
            if not os.path.isfile(self.path(table.path)):
                if listed is not None:
                    raise ResultsError("%s not found, though the run record lists it" % self.path(table.path))
                continue
            frame = read_table(self.path(table.path), table.text)
            missing = [c for c in table.required if c not in frame.columns]
            if missing:
                raise ResultsError("%s: the header lacks the column%s %s" % (self.path(table.path),
                                                                          "s" if len(missing) > 1 else "",
                                                                          ", ".join(missing)))
            setattr(self, table.attribute, frame)
            self.files[table.attribute] = table.path
        if self.summary is None:
            raise ResultsError("%s not found; run pulldist there first, or name the folder where it ran"
                               % self.path(WORK + "/workPeaksAndAverages.txt"))
        if len(self.summary) == 0:
            raise ResultsError("%s holds no position bin" % self.path(WORK + "/workPeaksAndAverages.txt"))
        self._settle_units()
        self._find_edges()
        self._check_rows()
        self._find_distributions(listed)
        for attribute, path in self.files.items():
            self._label(getattr(self, attribute), path)

    # ------------------------------------------------------------ paths

    def path(self, relative):
        """A file of the folder, as messages name it."""
        return os.path.normpath(os.path.join(self.folder, relative))

    # ------------------------------------------------------------ the record

    def _check_listing(self, listed, strict):
        """Names every file of the result folders that the record does not list."""
        for folder in (WORK, VELOCITY):
            try:
                names = sorted(os.listdir(self.path(folder)))
            except OSError:
                continue
            for name in names:
                relative = os.path.normpath(os.path.join(folder, name))
                if name.startswith(".") or relative in listed or relative == os.path.normpath(RECORD):
                    continue
                if os.path.isfile(self.path(relative)):
                    self.left_out.append(relative)
        if not self.left_out:
            return
        shown = ", ".join(self.path(p) for p in self.left_out[:5])
        more = " and %d more" % (len(self.left_out) - 5) if len(self.left_out) > 5 else ""
        message = ("%d file%s in %s that the run record %s does not list, so not of this run: %s%s"
                   % (len(self.left_out), "s" if len(self.left_out) > 1 else "", self.path("."),
                      self.path(RECORD), shown, more))
        if strict:
            raise ResultsError(message)
        warnings.warn(message + "; left out", ForeignFileWarning, stacklevel=4)

    def _settle_units(self):
        """Temperature, kT and units: the record's, or what the files hold."""
        r = self.record
        if r is not None:
            self.temperature = r.get("temperature")
            self.kT = r.get("kT")
            self.energy_unit = r.get("energyUnit")
            self.coordinate_unit = r.get("coordinateUnit")
            self.error_quoted = run_record.error_quoted(r, WORK + "/pmfErrorsAndFriction.txt")
            if self.error_quoted is None and self.errors is not None:
                self.unknown["error_quoted"] = ("the run record has no errorsQuoted entry for PMF_wMean of "
                                                "pmfErrorsAndFriction.txt")
            return
        older = "no run record (%s): results of an older pulldist" % self.path(RECORD)
        self.temperature = None
        self.energy_unit = None
        self.coordinate_unit = None
        self.unknown["temperature"] = older + ", whose files do not hold the temperature"
        self.unknown["energy_unit"] = older + ", whose files do not name the energy unit"
        self.unknown["coordinate_unit"] = older + ", whose files do not name the coordinate's unit"
        self.kT = None
        self.error_quoted = None
        d = self.diffusion
        if d is not None and "kT" in d.columns and len(d) > 0:
            values = set(float(v) for v in d["kT"])
            if len(values) != 1:
                raise ResultsError("%s: the kT column holds %d different values" % (self.path(self.files["diffusion"]),
                                                                                     len(values)))
            self.kT = values.pop()
        else:
            self.unknown["kT"] = older + " without diffusionProfile.txt (pulldist ran without --temperature)"
        if d is not None and "errorOverCycles" in d.columns and len(d) > 0:
            self.error_quoted = "cycles" if float(d["errorOverCycles"].iloc[0]) == 1 else "traversals"
        else:
            self.unknown["error_quoted"] = (older + " without the errorOverCycles column of diffusionProfile.txt: "
                                            "which error pulldist quotes is not recorded")

    def _label(self, table, relative):
        units = {}
        if self.record is not None:
            entry = run_record.listed_files(self.record).get(os.path.normpath(relative))
            if entry is not None:
                units = run_record.column_units(self.record, entry)
        table.attrs.update({"temperature": self.temperature, "kT": self.kT, "energy_unit": self.energy_unit,
                            "coordinate_unit": self.coordinate_unit, "units": units,
                            "source": self.path(relative)})

    # ------------------------------------------------------------ bins and edges

    def _find_edges(self):
        """The bin edges, pulldist's own to the bit: the record's, else the
        summary's starts and the statistics file's end of the last bin."""
        starts = [float(v) for v in self.summary["x_i"]]
        end = None
        e = self.errors
        if e is not None and "x_end" in e.columns:
            ends = [float(v) for v in e["x_end"]]
            if len(ends) == len(starts):
                for i in range(len(starts) - 1):
                    if not _same(ends[i], starts[i + 1]):
                        raise ResultsError(
                            "%s: x_end of bin %d is %r but the summary's next bin starts at %r: the two files come "
                            "from different runs; run pulldist again" % (self.path(self.files["errors"]), i, ends[i],
                                                                         starts[i + 1]))
                end = ends[-1]
        bins = (self.record or {}).get("bins") or {}
        if end is None and "end" in bins:
            end = float(bins["end"])
        self.last_end_known = end is not None
        self.edges = np.array(starts + ([end] if end is not None else []), dtype=np.float64)
        if end is None:
            self.unknown["last_edge"] = ("%s has no x_end and there is no run record: the end of the last bin is "
                                         "not recorded" % (self.path(WORK + "/pmfErrorsAndFriction.txt")))

    def _check_rows(self):
        """Every table's rows at the bins or edges of the summary: a table of
        another run is refused by name."""
        summary_path = self.path(WORK + "/workPeaksAndAverages.txt")
        starts = self.summary["x_i"]
        for table in TABLES:
            frame = getattr(self, table.attribute)
            if frame is None or table.rows is None or table.attribute == "summary":
                continue
            path = self.path(table.path)
            if table.x not in frame.columns:
                raise ResultsError("%s: the header lacks the column %s" % (path, table.x))
            if table.rows == "bins":
                if len(frame) != len(starts):
                    raise ResultsError("%s has %d rows but %s has %d: the two files come from different runs; run "
                                       "pulldist again" % (path, len(frame), summary_path, len(starts)))
                for i, (a, b) in enumerate(zip(frame[table.x], starts)):
                    if not _same(float(a), float(b)):
                        raise ResultsError("%s: %s of bin %d is %r but the summary's is %r: the two files come from "
                                           "different runs; run pulldist again" % (path, table.x, i, a, b))
            elif self.last_end_known:
                blocks = ([frame[frame["direction"] == d] for d in frame["direction"].unique()]
                          if table.rows == "edges each direction" else [frame])
                for block in blocks:
                    if not _same_column(block[table.x], self.edges):
                        raise ResultsError("%s: its rows are not at the %d bin edges of %s: the files come from "
                                           "different runs; run pulldist again" % (path, len(self.edges),
                                                                                   summary_path))
        e = self.errors
        if e is not None and "PMF_wMean" in e.columns:
            # Past a bin without steps in both directions the statistics file
            # has no PMF where the summary goes on.
            for i, (a, b) in enumerate(zip(e["PMF_wMean"], self.summary["PMF_wMean"])):
                if not math.isnan(a) and not _same(float(a), float(b)):
                    raise ResultsError("%s: PMF_wMean of bin %d is %r but the summary's is %r: the two files come "
                                       "from different runs; run pulldist again"
                                       % (self.path(self.files["errors"]), i, a, b))

    def _find_distributions(self, listed):
        bins = len(self.summary)
        self.distribution_files = {}
        for kind, folder in DISTRIBUTIONS.items():
            found = bin_files.from_record(listed, folder, bins) if listed is not None else None
            if found is None:
                if listed is not None:
                    names = [os.path.basename(p) for p in listed if os.path.dirname(p) == folder]
                else:
                    try:
                        names = os.listdir(self.path(folder))
                    except OSError:
                        names = []
                by_name = bin_files.by_names(names, list(self.edges), self.last_end_known, self.path(folder))
                found = {i: os.path.join(folder, n) for i, n in by_name.items()}
            # A missing file is an error only when its bin is read.
            self.distribution_files[kind] = [found.get(i) for i in range(bins)]
        self.work_distributions = Distributions(self, "work", self.distribution_files["work"])
        self.velocity_distributions = Distributions(self, "velocity", self.distribution_files["velocity"])
        ends = list(self.edges[1:]) + ([] if self.last_end_known else [math.nan])
        self.bins = pd.DataFrame({"start": self.edges[:bins], "end": np.array(ends[:bins], dtype=np.float64),
                                  "work_file": self.distribution_files["work"],
                                  "velocity_file": self.distribution_files["velocity"]})

    def __repr__(self):
        tables = ", ".join(a for a in self.files)
        return "<pulldist results of %s: %d bins; %s>" % (self.folder, len(self.summary), tables)


def read(folder=".", strict=False):
    """The results of the pulldist run in `folder` (its --output root).

    A file of the result folders that the run record does not list is left
    out with a ForeignFileWarning naming it (with strict=True, a
    ResultsError). Raises ResultsError for a missing, malformed or mismatched
    file."""
    return Results(folder, strict=strict)

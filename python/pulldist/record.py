"""The run record, work_distributions/run.json: how a result folder was made.

pulldist writes it with the results (program, version, options, inputs,
temperature, kT, units, bin edges, seed, which error each file quotes, and
every file written with its columns and their units). A folder of an older
pulldist has none; what the record would say is then taken from the files
where they hold it, and the rest is listed as unknown, with the reason.
"""
import json
import os

from .layout import RECORD
from .tables import ResultsError

RECORD_FORMAT = "pulldist-run-record"


def load(folder):
    """The record as a dict, or None for a folder without one."""
    path = os.path.join(folder, RECORD)
    if not os.path.isfile(path):
        return None
    try:
        with open(path, encoding="utf-8") as f:
            record = json.load(f)
    except OSError as e:
        raise ResultsError("cannot read %s: %s" % (path, e.strerror)) from None
    except ValueError as e:
        raise ResultsError("%s is not a run record: %s" % (path, e)) from None
    if not isinstance(record, dict) or record.get("format") != RECORD_FORMAT:
        raise ResultsError("%s is not a run record: it lacks \"format\": \"%s\"" % (path, RECORD_FORMAT))
    return record


def listed_files(record):
    """{path below the folder: its entry} of every file the run wrote."""
    entries = record.get("files") or []
    return {os.path.normpath(e["path"]): e for e in entries if isinstance(e, dict) and "path" in e}


def column_units(record, entry):
    """{column: unit} of one file's entry in the record: those of the layout
    it names."""
    columns = (record.get("layouts") or {}).get(entry.get("layout"), [])
    return {c["name"]: c.get("unit") for c in columns if isinstance(c, dict) and "name" in c}


# The error columns of the PMF, by the unit they count.
_PMF_ERRORS = {"SE_PMF_cycles": "cycles", "SE_PMF_traversals": "traversals"}


def error_quoted(record, path, column="PMF_wMean"):
    """'cycles' or 'traversals': the error pulldist quotes for `column` of the
    file at `path` (below the result folder), or None when the record does
    not say. The record lists {file, column, error, over} entries."""
    quoted = (record or {}).get("errorsQuoted") or []
    for entry in quoted:
        if not isinstance(entry, dict) or entry.get("column") != column:
            continue
        if os.path.normpath(str(entry.get("file", ""))) == os.path.normpath(path):
            return _PMF_ERRORS.get(entry.get("error"))
    return None

"""The text tables pulldist writes, read into columns of exact numbers.

Every result file is a header line of column names and rows of numbers
separated by white space. Numbers are read with Python's float(), which rounds
correctly as pulldist's own strtod does, so every value is the file's number
to the bit: `nan` and `-nan` (its sign kept), `inf` and `-inf` included.
"""
import numpy as np
import pandas as pd


class ResultsError(Exception):
    """A result folder that cannot be read as one run: a missing, malformed or
    mismatched file. The message names the file and what was expected."""


def _number(text, path, line):
    try:
        return float(text)
    except ValueError:
        raise ResultsError("%s line %d: %r is not a number" % (path, line, text)) from None


def _is_number(text):
    try:
        float(text)
    except ValueError:
        return False
    return True


def read_lines(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read().splitlines()
    except OSError as e:
        raise ResultsError("cannot read %s: %s" % (path, e.strerror)) from None


def read_table(path, text_columns=(), columns=None):
    """The table at `path` as a DataFrame with the header's column names.

    Columns named in `text_columns` hold text; the string "auto" makes every
    column whose fields are not all numbers a text column (for tables whose
    layout may grow). With `columns`, every row must have that many fields;
    otherwise as many as the header names."""
    lines = read_lines(path)
    if not lines:
        raise ResultsError("%s is empty; expected a header line and rows of numbers" % path)
    header = lines[0].split()
    if len(set(header)) != len(header):
        raise ResultsError("%s: the header names a column twice: %s" % (path, " ".join(header)))
    width = columns if columns is not None else len(header)
    rows = []
    for line_number, line in enumerate(lines[1:], start=2):
        fields = line.split()
        if not fields:
            continue
        if len(fields) != width:
            raise ResultsError("%s line %d: expected %d columns, found %d" % (path, line_number, width, len(fields)))
        rows.append((line_number, fields))
    names = header if len(header) == width else ["column%d" % (k + 1) for k in range(width)]
    data = {}
    for k, name in enumerate(names):
        values = [fields[k] for _, fields in rows]
        as_text = name in text_columns or (text_columns == "auto" and not all(_is_number(v) for v in values))
        if as_text:
            data[name] = pd.array(values, dtype=object) if values else pd.array([], dtype=object)
        else:
            data[name] = np.array([_number(v, path, n) for v, (n, _) in zip(values, rows)], dtype=np.float64)
    return pd.DataFrame(data, columns=names)

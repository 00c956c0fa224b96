"""Which distribution file belongs to which position bin.

The run record lists every file the run wrote; an entry of a distribution
file that carries its bin ("bin", with "start" and "end") is taken as it
says. Without that (a record without those keys, or a folder of an older
pulldist without a record) the names are read back, never made: a file
`Bin_<start>_to_<end>_Angstrom[_<i>].txt` belongs to the bin whose edges its
two numbers lie nearest to, each within a quarter of the bin's width (an index
after the end names the bin itself), so that a neighbour's name is never
taken. A bin with two files equally near is refused by name rather than
guessed; files of an earlier run with other bins lie farther from this run's
edges than its own files, which are this run's edges rounded. Bins narrower
than the rounding of their names (a width far below the sixth digit) are not
found this way: only a run record tells their files.
"""
import math
import os
import re

from .tables import ResultsError

NAME = re.compile(r"^Bin_(?P<start>[^_]+)_to_(?P<end>[^_]+)_Angstrom(?:_(?P<index>\d+))?\.txt$")


def parse_name(name):
    """(start, end, index or None) of a distribution file's name, or None."""
    m = NAME.match(name)
    if not m:
        return None
    try:
        start, end = float(m.group("start")), float(m.group("end"))
    except ValueError:
        return None
    if not (math.isfinite(start) and math.isfinite(end)):
        return None
    return start, end, int(m.group("index")) if m.group("index") else None


def from_record(listed, folder_name, bins):
    """{bin: path below the result folder} from record entries that name
    their bin, or None when the entries do not."""
    found = {}
    for path, entry in listed.items():
        if os.path.dirname(path) != folder_name or "bin" not in entry:
            continue
        found[int(entry["bin"])] = path
    if not found:
        return None
    missing = [i for i in range(bins) if i not in found]
    if missing:
        raise ResultsError("the run record lists no %s file of bin %d" % (folder_name, missing[0]))
    return found


def by_names(names, edges, last_end_known, folder):
    """{bin: file name} among `names` for the bins of `edges` (the bin starts
    and, where `last_end_known`, the end of the last bin). `folder` names the
    folder in messages."""
    bins = len(edges) - 1 if last_end_known else len(edges)
    parsed = [(n, parse_name(n)) for n in sorted(names)]
    parsed = [(n, p) for n, p in parsed if p is not None]
    found = {}
    for i in range(bins):
        start = edges[i]
        end = edges[i + 1] if i + 1 < len(edges) else None
        width = abs(end - start) if end is not None else (abs(edges[i] - edges[i - 1]) if i > 0 else math.inf)
        candidates = []
        for name, (s, e, index) in parsed:
            if index is not None:
                if index == i:
                    candidates.append((0.0, name))
                continue
            distance = abs(s - start) + (abs(e - end) if end is not None else 0.0)
            if abs(s - start) < width / 4 and (end is None or abs(e - end) < width / 4):
                candidates.append((distance, name))
        candidates.sort()
        if not candidates:
            continue
        if len(candidates) > 1 and candidates[0][0] == candidates[1][0]:
            tied = [n for d, n in candidates if d == candidates[0][0]]
            raise ResultsError(
                "%s holds %d files equally near bin %d (%r to %s): %s; the results do not record which is this "
                "run's: remove those of earlier runs"
                % (folder, len(tied), i, start, "%r" % end if end is not None else "its unrecorded end",
                   ", ".join(tied)))
        found[i] = candidates[0][1]
    return found

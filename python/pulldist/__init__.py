"""pulldist's results in Python: read(folder) gives one pandas DataFrame per
result table with its units, run(...) runs the installed pulldist and reads
what it wrote, and pulldist.plot draws each figure into a matplotlib Axes.

numpy and pandas are imported on first use, so that the plotting command can
print its help and find an interpreter that has them without either."""
import importlib

__version__ = "1.0.0"

_LAZY = {
    "read": ("results", "read"),
    "Results": ("results", "Results"),
    "ForeignFileWarning": ("results", "ForeignFileWarning"),
    "ResultsError": ("tables", "ResultsError"),
    "run": ("running", "run"),
    "PulldistError": ("running", "PulldistError"),
}

__all__ = sorted(_LAZY) + ["plot"]


def __getattr__(name):
    if name == "plot":
        return importlib.import_module(".plot", __name__)
    if name in _LAZY:
        module, attribute = _LAZY[name]
        return getattr(importlib.import_module("." + module, __name__), attribute)
    raise AttributeError("module 'pulldist' has no attribute %r" % name)

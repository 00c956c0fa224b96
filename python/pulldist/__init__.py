"""pulldist's results in Python: read(folder) gives one pandas DataFrame per
result table with its units, run(...) runs the installed pulldist and reads
what it wrote, and pulldist.plot draws each figure into a matplotlib Axes.

numpy and pandas are imported on first use, so that the plotting command can
print its help and find an interpreter that has them without either."""
import importlib

__version__ = "1.1.0"

_LAZY = {
    "read": ("results", "read"),
    "Results": ("results", "Results"),
    "ForeignFileWarning": ("results", "ForeignFileWarning"),
    "ResultsError": ("tables", "ResultsError"),
    "run": ("running", "run"),
    "PulldistError": ("running", "PulldistError"),
}

__all__ = sorted(_LAZY) + ["plot"]


def _module(name):
    try:
        return importlib.import_module("." + name, __name__)
    except ModuleNotFoundError as e:
        if e.name not in ("numpy", "pandas", "matplotlib"):
            raise
        import sys
        raise ModuleNotFoundError(
            "pulldist needs numpy and pandas (and matplotlib for pulldist.plot); this python3 (%s) lacks %s: "
            "install them for it (python3 -m pip install numpy pandas matplotlib), or use one that has them, such "
            "as Debian's /usr/bin/python3 after apt-get install python3-numpy python3-pandas python3-matplotlib"
            % (sys.executable, e.name), name=e.name) from None


def __getattr__(name):
    if name == "plot":
        return _module("plot")
    if name in _LAZY:
        module, attribute = _LAZY[name]
        return getattr(_module(module), attribute)
    raise AttributeError("module 'pulldist' has no attribute %r" % name)

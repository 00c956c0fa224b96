"""run(): pulldist on a log, from Python, through its command line.

The command line stays the one way in: each keyword becomes the option of
that name (underscores as hyphens), and pulldist itself checks every value.
"""
import os
import shutil
import subprocess
import warnings

from .results import read


class PulldistError(Exception):
    """pulldist ended with a non-zero exit status: `message` is what it said on
    standard error, `status` its exit status, `command` what was run."""

    def __init__(self, message, status, command):
        Exception.__init__(self, "%s (exit status %d)" % (message, status))
        self.message = message
        self.status = status
        self.command = command


class PulldistWarning(UserWarning):
    """A warning pulldist printed on standard error during a run that
    succeeded."""


def _program(executable):
    if executable is not None:
        return executable
    found = os.environ.get("PULLDIST") or shutil.which("pulldist")
    if not found:
        raise FileNotFoundError("pulldist is not on PATH: install it (cmake --install), or give executable= or the "
                                "PULLDIST environment variable")
    return found


def options(**settings):
    """The command-line words of keyword options: True is a flag, False and
    None leave the option out, a list or tuple gives one word per value
    (fractions, which pulldist takes as one comma-separated word, excepted)."""
    words = []
    for name, value in settings.items():
        if value is None or value is False:
            continue
        option = "--" + name.replace("_", "-")
        if value is True:
            words.append(option)
        elif isinstance(value, (list, tuple)):
            if name == "fractions":
                words += [option, ",".join(str(v) for v in value)]
            else:
                words += [option] + [str(v) for v in value]
        else:
            words += [option, str(value)]
    return words


def run(input=None, output=None, executable=None, cwd=None, **settings):
    """Runs pulldist with the options given as keywords and returns read() of
    its output folder. For example

        run(input="FR.txt", output="results", range=(2.5, 7.5), bins=25,
            time_step=20, temperature=300)

    Standard input is empty, so every answer not given takes its default or,
    for the range, the bins and the time step, is an error. Raises
    PulldistError with pulldist's message and exit status on failure; the
    warnings of a run that succeeded are given as PulldistWarning."""
    settings = dict(settings)
    settings.setdefault("quiet", True)
    if input is not None:
        settings["input"] = list(input) if isinstance(input, (list, tuple)) else [input]
    if output is not None:
        settings["output"] = output
    command = [_program(executable)] + options(**settings)
    done = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          cwd=cwd, text=True)
    said = done.stderr.strip()
    if done.returncode != 0:
        raise PulldistError(said or "pulldist failed without a message", done.returncode, command)
    for line in said.splitlines():
        warnings.warn(line, PulldistWarning, stacklevel=2)
    folder = output if output is not None else "."
    if cwd is not None and not os.path.isabs(folder):
        folder = os.path.join(cwd, folder)
    results = read(folder)
    results.stdout = done.stdout
    return results

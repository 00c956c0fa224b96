"""pulldist-plot's command, run in this process: every picture of every kind
of run written and listed, never a traceback; a file it would write that is
one it reads (--exact included) refused with nothing written; kT, temperature
and units that the files contradict refused; its pictures of an earlier run
that this run does not draw removed with the commit."""
import os
import signal
import sys

import pytest

from pulldist import plot_command
from conftest import write_record


@pytest.fixture
def command(monkeypatch, capsys):
    """Runs pulldist-plot with `arguments` in `folder`: (status, stdout, stderr)."""
    handlers = {n: signal.getsignal(n) for n in (signal.SIGTERM, signal.SIGHUP)}

    def run(folder, *arguments):
        monkeypatch.chdir(folder)
        monkeypatch.setattr(sys, "argv", ["pulldist-plot"] + list(arguments))
        status = 0
        try:
            plot_command.main()
        except SystemExit as e:
            status = e.code if isinstance(e.code, int) else 1
            if not isinstance(e.code, int) and e.code is not None:
                sys.stderr.write(str(e.code) + "\n")
        out, err = capsys.readouterr()
        return status, out, err

    yield run
    for number, handler in handlers.items():
        signal.signal(number, handler)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


# One pull (one-way only, every error NaN), one cycle (one sweep each way) and
# a run without a temperature; the hand-made four bins, without convergence
# or one-way files, are drawn by the tests below, and a full run end to end by
# tests/plotToolTest.cpp.
EVERY = {
    "one pull": ["pmf", "diffusion", "convergence", "work_distributions", "velocity_distributions", "pmf_one_way",
                 "pull_works"],
    "one cycle": ["pmf", "diffusion", "convergence", "work_distributions", "velocity_distributions", "pmf_one_way",
                  "pull_works"],
    "no temperature": ["pmf", "friction", "convergence", "work_distributions", "velocity_distributions",
                       "pull_works"],
}


@pytest.mark.parametrize("name", sorted(EVERY))
def test_every_picture_of_every_run_is_written_and_listed(copy_of, command, name):
    folder = copy_of(name)
    exact = ["--exact", "exactPMF.txt"] if os.path.exists(os.path.join(folder, "exactPMF.txt")) else []
    status, out, err = command(folder, *exact, "--out", "pictures")
    assert status == 0, err
    assert "Traceback" not in err
    listed = out.split()
    for picture in EVERY[name]:
        width, height = png_size(os.path.join(folder, "pictures", picture + ".png"))
        assert width > 600 and height > 300, picture
        with open(os.path.join(folder, "pictures", picture + ".svg")) as f:
            assert "<svg" in f.read(), picture
        assert "pictures/%s.png" % picture in listed and "pictures/%s.svg" % picture in listed
    assert sorted(n[:-4] for n in os.listdir(os.path.join(folder, "pictures")) if n.endswith(".png")) == \
        sorted(EVERY[name])


def test_a_file_it_would_write_that_it_reads_is_refused(copy_of, command):
    folder = copy_of("example")
    os.makedirs(os.path.join(folder, "reference"))
    with open(os.path.join(folder, "reference", "pmf.txt"), "w") as f:
        f.write("2.5 0\n7.5 1\n")
    os.symlink("reference/pmf.txt", os.path.join(folder, "link.txt"))
    os.link(os.path.join(folder, "reference", "pmf.txt"), os.path.join(folder, "hard.txt"))
    for exact, out in [("reference/pmf.txt", "reference"), ("./reference/pmf.txt", "reference/"),
                       ("link.txt", "reference"), ("hard.txt", "reference")]:
        status, out_text, err = command(folder, "--exact", exact, "--out", out)
        assert status == 1, (exact, err)
        assert err.count("\n") == 1 and "a file this plot would replace" in err and exact in err, err
        assert out_text == ""
        assert sorted(os.listdir(os.path.join(folder, "reference"))) == ["pmf.txt"]
        with open(os.path.join(folder, "reference", "pmf.txt")) as f:
            assert f.read() == "2.5 0\n7.5 1\n"


@pytest.mark.parametrize("arguments, status, message", [
    (["--temperature", "350"], 1, "--temperature 350: the results were computed at 300 K (kT = 0.596161 kcal/mol"),
    (["--energy-unit", "kJ/mol"], 1, "--energy-unit kJ/mol: the results are in kcal/mol"),
    (["--temperature", "300", "--energy-unit", "kcal/mol"], 0, ""),
    (["--bins", "4"], 2, "--bins 4: there are 4 position bins, numbered 0 to 3"),
    (["--bins", "first"], 2, "--bins takes indices"),
    (["--temperature", "warm"], 2, "--temperature: expected a temperature in K above 0"),
    (["--exact", "nowhere.txt"], 1, "--exact: cannot read nowhere.txt"),
])
def test_options_the_files_contradict_are_refused(copy_of, command, arguments, status, message):
    folder = copy_of("four bins")
    write_record(folder, temperature=300.0, kT=0.59616123)
    got, out, err = command(folder, *arguments, "--out", "pictures")
    assert got == status, err
    assert message in err
    if status:
        assert not os.path.exists(os.path.join(folder, "pictures", "pmf.png"))


def test_a_temperature_for_results_without_kT_is_refused(folders, command):
    status, _, err = command(folders("no temperature"), "--temperature", "300", "--out", "never")
    assert status == 1 and "hold no kT" in err and "run pulldist again with --temperature 300" in err


def test_pictures_of_an_earlier_run_that_this_run_does_not_draw_are_removed(copy_of, command):
    folder = copy_of("four bins")
    pictures = os.path.join(folder, "pictures")
    os.makedirs(pictures)
    # An earlier analysis at a temperature, and a file of the user's.
    for name in ("diffusion.png", "diffusion.svg", "diffusion.txt", "pmf_one_way.png", "pmf_one_way.txt", "notes.txt"):
        with open(os.path.join(pictures, name), "w") as f:
            f.write("earlier\n")
    status, out, err = command(folder, "--out", "pictures")
    assert status == 0, err
    left = sorted(os.listdir(pictures))
    assert "friction.png" in left and "notes.txt" in left
    for gone in ("diffusion.png", "diffusion.svg", "diffusion.txt", "pmf_one_way.png", "pmf_one_way.txt"):
        assert gone not in left, gone
    assert not [n for n in left if n.startswith(".pulldist-tmp-")]


def test_pictures_are_put_in_place_all_together_or_not_at_all(copy_of, command):
    folder = copy_of("four bins")
    pictures = os.path.join(folder, "pictures")
    os.makedirs(pictures)
    with open(os.path.join(folder, "precious.txt"), "w") as f:
        f.write("keep me\n")
    os.symlink("../precious.txt", os.path.join(pictures, "pmf.txt"))
    status, _, err = command(folder, "--out", "pictures")
    assert status == 0, err
    assert not os.path.islink(os.path.join(pictures, "pmf.txt"))
    with open(os.path.join(folder, "precious.txt")) as f:
        assert f.read() == "keep me\n"
    before = {n: os.stat(os.path.join(pictures, n)).st_ino for n in os.listdir(pictures)}
    os.remove(os.path.join(pictures, "friction.png"))
    os.mkdir(os.path.join(pictures, "friction.png"))
    del before["friction.png"]
    status, out, err = command(folder, "--out", "pictures")
    assert status == 1 and out == ""
    assert err == ("pulldist-plot: cannot put pictures/friction.png in place: a folder of that name is in the way; "
                   "no picture of this run was put in place, earlier pictures are as they were\n")
    after = {n: os.stat(os.path.join(pictures, n)).st_ino for n in os.listdir(pictures) if n != "friction.png"}
    assert after == before


@pytest.mark.parametrize("number", [signal.SIGTERM, signal.SIGHUP, signal.SIGINT])
def test_a_stop_signal_removes_the_temporaries_and_keeps_the_earlier_pictures(copy_of, command, monkeypatch, number):
    folder = copy_of("four bins")
    pictures = os.path.join(folder, "pictures")
    os.makedirs(pictures)
    with open(os.path.join(pictures, "pmf.png"), "w") as f:
        f.write("earlier\n")
    drawn = plot_command.Drawing.draw

    def draw_then_stop(self, name, chosen):
        written = drawn(self, name, chosen)
        os.kill(os.getpid(), number)  # after the first picture's temporaries exist
        return written

    monkeypatch.setattr(plot_command.Drawing, "draw", draw_then_stop)
    if number == signal.SIGINT:
        previous = signal.signal(signal.SIGINT, signal.default_int_handler)
    status, out, err = command(folder, "--out", "pictures")
    if number == signal.SIGINT:
        signal.signal(signal.SIGINT, previous)
    assert status == 128 + number
    assert err == ("pulldist-plot: stopped by %s; pictures not yet in place were removed, earlier pictures are as "
                   "they were\n" % signal.Signals(number).name)
    assert os.listdir(pictures) == ["pmf.png"]
    with open(os.path.join(pictures, "pmf.png")) as f:
        assert f.read() == "earlier\n"


def test_the_man_page_lists_exactly_the_options_the_command_takes():
    """The OPTIONS section of man/pulldist-plot.1 and the parser drift apart
    silently otherwise: each .TP entry's first word must be an option the
    parser takes, and every option the parser takes must have an entry."""
    import re
    from conftest import CLONE
    with open(os.path.join(CLONE, "man", "pulldist-plot.1"), encoding="utf-8") as f:
        page = f.read()
    section = page.split(".SH OPTIONS", 1)[1].split("\n.SH ", 1)[0]
    entries = re.findall(r"^\.TP\n\.B[IR]? (\S+)", section, flags=re.M)
    in_page = {entry.replace("\\-", "-") for entry in entries}
    in_parser = {s for action in plot_command.parser()._actions for s in action.option_strings
                 if s.startswith("--")}
    assert in_page == in_parser

"""pulldist.read() on folders pulldist made: every table the file's numbers to
the bit (against the C library's strtod, the reading pulldist's own files
are defined by), the units and their source in attrs, files of another run
named and left out, mixed or broken folders refused by name, and the
distribution files of every bin found without making their names."""
import ctypes
import os
import shutil
import struct
import subprocess

import numpy as np
import pytest

import pulldist
from pulldist.layout import TABLES
from conftest import EXAMPLES, PULLDIST, run, write_record

_libc = ctypes.CDLL(None)
_libc.strtod.restype = ctypes.c_double
_libc.strtod.argtypes = [ctypes.c_char_p, ctypes.c_void_p]


def bits(value):
    return struct.pack("<d", value)


def expect_file(frame, path):
    """Every row and column of `frame` is the file's text: numbers bit for bit
    as strtod reads them (nan's sign included), text as it stands."""
    with open(path) as f:
        lines = [line.split() for line in f.read().splitlines()]
    header, rows = lines[0], [r for r in lines[1:] if r]
    assert list(frame.columns) == header, path
    assert len(frame) == len(rows), path
    for k, name in enumerate(header):
        column = frame[name].tolist()
        for i, row in enumerate(rows):
            if frame[name].dtype == object:
                assert column[i] == row[k], (path, i, name)
            else:
                assert bits(column[i]) == bits(_libc.strtod(row[k].encode(), None)), (path, i, name, row[k])


RUNS = ["example", "one pull", "one cycle", "one way", "no temperature", "older", "four bins"]


@pytest.mark.parametrize("name", RUNS)
def test_every_table_equals_its_file_to_the_bit(folders, name):
    folder = folders(name)
    r = pulldist.read(folder)
    written = {t.attribute for t in TABLES if os.path.isfile(os.path.join(folder, t.path))}
    assert set(r.files) == written
    for attribute, path in r.files.items():
        expect_file(getattr(r, attribute), os.path.join(folder, path))
    for kind in (r.work_distributions, r.velocity_distributions):
        assert len(kind) == len(r.summary)
        for i in range(len(kind)):
            expect_file(kind[i], os.path.join(folder, kind.paths[i]))
    # The edges are the summary's starts and the statistics file's end.
    assert [bits(v) for v in r.edges[:-1]] == [bits(v) for v in r.summary["x_i"]]
    assert bits(r.edges[-1]) == bits(r.errors["x_end"].iloc[-1])


def test_attrs_say_temperature_kT_units_and_source(folders, copy_of):
    older = pulldist.read(folders("older"))
    for attribute, path in older.files.items():
        attrs = getattr(older, attribute).attrs
        assert attrs["source"] == os.path.join(folders("older"), path)
        # Without a record kT is diffusionProfile.txt's, and what cannot be
        # known is said.
        assert attrs["kT"] == 0.59616123 and attrs["temperature"] is None and attrs["energy_unit"] is None
    assert "older pulldist" in older.unknown["temperature"]
    assert older.error_quoted == "cycles"  # diffusionProfile.txt's errorOverCycles
    cold = pulldist.read(folders("no temperature"))
    assert cold.kT is None and cold.temperature is None
    if cold.record is None:
        assert "without --temperature" in cold.unknown["kT"] and cold.error_quoted is None
    else:  # 24 clusters: pulldist quotes the cycle errors, and says so
        assert "kT" not in cold.unknown and cold.error_quoted == "cycles"

    folder = copy_of("example")
    record = write_record(folder, temperature=300.0, kT=0.59616123)
    r = pulldist.read(folder)
    assert r.record == record
    assert (r.temperature, r.kT, r.energy_unit, r.coordinate_unit) == (300.0, 0.59616123, "kcal/mol", "Angstrom")
    assert r.errors.attrs["units"]["PMF_wMean"] == "kcal/mol"
    assert r.work_distributions[0].attrs["temperature"] == 300.0
    assert r.work_distributions[0].attrs["bin"] == 0


def test_a_file_the_record_does_not_list_is_named_and_left_out(copy_of):
    folder = copy_of("example")
    write_record(folder, leave_out=("work_distributions/diffusionProfile.txt",))
    with open(os.path.join(folder, "work_distributions", "Bin_9_to_9.2_Angstrom.txt"), "w") as f:
        f.write("left by an earlier run\n")
    with pytest.warns(pulldist.ForeignFileWarning) as caught:
        r = pulldist.read(folder)
    message = str(caught[0].message)
    assert "2 files" in message and "diffusionProfile.txt" in message and "Bin_9_to_9.2_Angstrom.txt" in message
    assert r.diffusion is None and "diffusion" not in r.files
    with pytest.raises(pulldist.ResultsError, match="does not list"):
        pulldist.read(folder, strict=True)
    os.remove(os.path.join(folder, "work_distributions", "pmfConvergence.txt"))
    with pytest.raises(pulldist.ResultsError, match="pmfConvergence.txt not found, though the run record lists it"), \
            pytest.warns(pulldist.ForeignFileWarning):
        pulldist.read(folder, strict=False)


def sed(folder, script, path):
    subprocess.run(["sed", "-i", script, os.path.join(folder, path)], check=True)


ERRORS = "work_distributions/pmfErrorsAndFriction.txt"


@pytest.mark.parametrize("change, message", [
    (("s/^0.5 /0.55 /", ERRORS), "pmfErrorsAndFriction.txt: x_i of bin 2 is 0.55 but the summary's is 0.5"),
    (("s/^0.25  1 /0.25  1.1 /", ERRORS), "PMF_wMean of bin 1 is 1.1 but the summary's is 1.0"),
    (("$d", ERRORS), "has 3 rows but"),
    (("2s/  0.25  1  0.25  0.75$/  0.2500001  1  0.25  0.75/", ERRORS),
     "x_end of bin 0 is 0.2500001 but the summary's next bin starts at 0.25"),
    (("3s/ 6$//", "velocity_distributions/Bin_0_to_0.25_Angstrom.txt"), "line 3: expected 6 columns, found 5"),
    (("2s/^1 /one /", "work_distributions/Bin_0_to_0.25_Angstrom.txt"), "line 2: 'one' is not a number"),
    (("1s/ friction / gamma /", ERRORS), "pmfErrorsAndFriction.txt: the header lacks the column friction"),
])
def test_a_folder_whose_files_do_not_agree_is_refused_by_name(copy_of, change, message):
    folder = copy_of("four bins")
    sed(folder, change[0], change[1])
    with pytest.raises(pulldist.ResultsError, match=message.replace("(", r"\(").replace(")", r"\)")):
        r = pulldist.read(folder)
        r.work_distributions[0], r.velocity_distributions[0]


def test_tables_at_other_edges_are_refused(copy_of):
    for name, text, message in [
        ("pmfConvergence.txt", "x  PMF_first25  SE_first25  PMF_first50  SE_first50  PMF_first75  SE_first75  PMF_all  "
         "SE_all  PMF_secondHalf  SE_secondHalf\n0  0  0  0  0  0  0  0  0  0  0\n0.5  1  1  1  1  1  1  1  1  1  1\n",
         "pmfConvergence.txt: its rows are not at the 5 bin edges"),
        ("pmfConvergence.txt", "x  PMF_all\n0  0\n", "pmfConvergence.txt: the header lacks the columns PMF_first25"),
        ("pmfOneWay.txt", "x_i  direction  sweeps  meanWork  SD_work  PMF_cumulant  SE_PMF_cumulant  PMF_exponential  "
         "SE_PMF_exponential  effectivePulls\n0  forward  1  0  0  0  0  0  0  1\n",
         "pmfOneWay.txt: its rows are not at the 5"),
        ("pmfByInput.txt", "y  PMF_input1\n0  0\n", "pmfByInput.txt: the header lacks the column x"),
    ]:
        folder = copy_of("four bins")
        with open(os.path.join(folder, "work_distributions", name), "w") as f:
            f.write(text)
        with pytest.raises(pulldist.ResultsError, match=message):
            pulldist.read(folder)
        shutil.rmtree(folder)


def test_no_summary_is_refused(tmp_path):
    with pytest.raises(pulldist.ResultsError, match="workPeaksAndAverages.txt not found"):
        pulldist.read(str(tmp_path))


# Ranges whose file names need every rule of pulldist's names: a width that is
# no binary fraction, a downward range through 0, exponent forms, a last edge
# at the rounding point of its 6 digits, a single bin; and bins that share a
# 6-digit name (all, or two groups) or need 17 digits, whose names, without a
# run record, do not tell them apart.
RANGES = [("2.5 7.5 25", True), ("0.5 -1 3", True), ("1e-05 4e-05 3", True), ("-2.5 7.500005 60", True),
          ("3 4 1", True), ("1 1.0000003 3", False), ("1.000004 1.000006 5", False), ("1 1.000000000000003 3", False)]


@pytest.mark.parametrize("answers, names_tell", RANGES)
def test_every_bin_file_found_is_that_bins_own(tmp_path, answers, names_tell):
    start, end, bins = answers.split()
    start, end, bins = float(start), float(end), int(bins)
    width = (end - start) / bins
    # Two steps in every bin, a quarter of its width each, whose forces make
    # scaled works (work over the step's length in bin widths) of i + 1 and
    # i + 1.5: they tell the bin of a file whatever its name.
    lines = ["%.17g %.17g %.17g 0 0 0" % (start + (i + a) * width, start + (i + a + 0.25) * width,
                                         (i + 1 + b) / abs(width))
             for i in range(bins) for a, b in ((0.125, 0), (0.5, 0.5))]
    (tmp_path / "FR.txt").write_text("\n".join(lines) + "\n")
    run([PULLDIST, "--quiet"], str(tmp_path), answers + " 10 3 2 3 0\n")
    r = pulldist.read(str(tmp_path))
    listed_bins = r.record is not None and any("bin" in e for e in r.record.get("files", []))
    for kind, folder in ((r.work_distributions, "work_distributions"),
                         (r.velocity_distributions, "velocity_distributions")):
        found = [p for p in kind.paths if p is not None]
        assert len(set(found)) == len(found)
        if names_tell or listed_bins:
            assert len(found) == bins
    for i in range(bins):
        try:
            table = r.work_distributions[i]
        except pulldist.ResultsError as e:
            assert not names_tell and not listed_bins, e
            assert "bin %d" % i in str(e) and "run record" in str(e)
            continue
        if abs(width) < 1e-12 * max(abs(start), abs(end)):
            continue  # steps a few rounding steps long land where their rounding puts them
        counts = table["wForwardCount"] + table["wReverseCount"]
        midpoints = np.where(table["wForwardCount"] > 0, table["wForward"], table["wReverse"])
        assert counts.sum() > 0, (i, r.work_distributions.paths[i])
        centre = float((counts * midpoints).sum() / counts.sum())
        assert i + 0.5 <= abs(centre) <= i + 2, (i, r.work_distributions.paths[i], centre)


def test_a_file_of_another_run_is_never_taken_for_a_bin(copy_of):
    folder = copy_of("four bins")
    for stale in ("Bin_0_to_0.5_Angstrom.txt", "Bin_0.25_to_0.75_Angstrom.txt"):
        for sub in ("work_distributions", "velocity_distributions"):
            with open(os.path.join(folder, sub, stale), "w") as f:
                f.write("left by an earlier run\n")
    r = pulldist.read(folder)
    assert [os.path.basename(p) for p in r.work_distributions.paths] == [
        "Bin_0_to_0.25_Angstrom.txt", "Bin_0.25_to_0.5_Angstrom.txt", "Bin_0.5_to_0.75_Angstrom.txt",
        "Bin_0.75_to_1_Angstrom.txt"]
    os.remove(os.path.join(folder, "velocity_distributions", "Bin_0.25_to_0.5_Angstrom.txt"))
    r = pulldist.read(folder)
    r.velocity_distributions[0]
    with pytest.raises(pulldist.ResultsError, match="holds no distribution file of bin 1"):
        r.velocity_distributions[1]


def test_without_the_end_of_the_last_bin_two_candidates_are_refused(tmp_path):
    (tmp_path / "FR.txt").write_text("3.25 3.5 1 0 0 0\n")
    run([PULLDIST, "--quiet"], str(tmp_path), "3 4 1 10 3 2 3 0\n")
    (tmp_path / "work_distributions" / "Bin_3_to_5_Angstrom.txt").write_text("left by an earlier run\n")
    record = tmp_path / "work_distributions" / "run.json"
    if record.exists():
        with pytest.warns(pulldist.ForeignFileWarning, match="Bin_3_to_5_Angstrom.txt"):
            assert pulldist.read(str(tmp_path)).work_distributions.paths == [
                "work_distributions/Bin_3_to_4_Angstrom.txt"]
        os.remove(record)  # as an older pulldist left it
    assert pulldist.read(str(tmp_path)).work_distributions.paths == ["work_distributions/Bin_3_to_4_Angstrom.txt"]
    os.remove(tmp_path / ERRORS)
    with pytest.raises(pulldist.ResultsError, match="Bin_3_to_4_Angstrom.txt, Bin_3_to_5_Angstrom.txt"):
        pulldist.read(str(tmp_path))


def test_run_gives_the_results_or_pulldists_message_and_status(tmp_path, monkeypatch):
    shutil.copy(os.path.join(EXAMPLES, "FR.txt"), tmp_path)
    monkeypatch.setenv("PULLDIST", PULLDIST)
    r = pulldist.run(input=str(tmp_path / "FR.txt"), output=str(tmp_path / "out"), range=(2.5, 7.5), bins=25,
                     time_step=20, temperature=300, fractions=[0])
    assert np.array_equal(r.errors["x_i"], pulldist.read(str(tmp_path / "out")).errors["x_i"])
    assert r.diffusion is not None and r.kT == 0.59616123
    with pytest.raises(pulldist.PulldistError) as failed:
        pulldist.run(input=str(tmp_path / "FR.txt"), output=str(tmp_path / "bad"), range=(2.5, 7.5), bins=0,
                     time_step=20)
    assert failed.value.status == 2
    assert "--bins" in failed.value.message
    assert failed.value.command[0] == PULLDIST

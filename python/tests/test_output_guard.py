"""The output guard's rules, as pulldist's result files follow them: all or
none put in place (removals included) and every earlier file back after a
failure at any rename; temporaries of dead runs removed, of living ones kept;
an output that is one of the inputs found whatever the spelling or link."""
import os
import socket
import subprocess

import pytest

from pulldist import output_guard
from pulldist.output_guard import GuardError, StagedFiles


def contents(folder):
    return {n: open(os.path.join(folder, n)).read() for n in sorted(os.listdir(folder))}


def staged_run(folder):
    """Two new files over two earlier ones, one new name, one removal."""
    for name, text in (("a.txt", "old a"), ("b.txt", "old b"), ("gone.txt", "old gone")):
        with open(os.path.join(folder, name), "w") as f:
            f.write(text)
    staged = StagedFiles("picture", "pictures")
    for name in ("a.txt", "b.txt", "new.txt"):
        staged.write(os.path.join(folder, name), "w", lambda f, n=name: f.write("new " + n))
    staged.remove_with_commit(os.path.join(folder, "gone.txt"))
    return staged


def test_everything_goes_in_together(tmp_path):
    staged = staged_run(str(tmp_path))
    staged.commit()
    assert contents(str(tmp_path)) == {"a.txt": "new a.txt", "b.txt": "new b.txt", "new.txt": "new new.txt"}


@pytest.mark.parametrize("failing", [1, 2, 3])
def test_a_rename_that_fails_puts_every_earlier_file_back(tmp_path, monkeypatch, failing):
    staged = staged_run(str(tmp_path))
    before = contents(str(tmp_path))
    real = os.rename
    calls = []

    def rename(a, b):
        # Renames of temporaries over their names, counted; the failing one refused.
        if os.path.basename(a).startswith(output_guard.TEMPORARY_PREFIX) and "removed" not in a and \
                not a.endswith(tuple(".old%s" % s for s in ("", "1"))):
            calls.append(b)
            if len(calls) == failing:
                raise PermissionError(1, "Operation not permitted")
        return real(a, b)

    monkeypatch.setattr(os, "rename", rename)
    with pytest.raises(GuardError, match="no picture of this run was put in place, earlier pictures are as they were"):
        staged.commit()
    monkeypatch.setattr(os, "rename", real)
    staged.discard()
    assert {n: t for n, t in contents(str(tmp_path)).items()} == {n: t for n, t in before.items()
                                                                  if not n.startswith(".")}


def test_temporaries_of_dead_runs_are_removed_and_of_living_ones_kept(tmp_path):
    dead = subprocess.Popen(["true"])
    dead.wait()
    names = [".pulldist-tmp-%d-0" % dead.pid, ".pulldist-tmp-%d-3.old" % dead.pid, ".pulldist-tmp-%d-1" % os.getpid(),
             ".pulldist-tmp-x-1", "keep.txt"]
    for name in names:
        (tmp_path / name).write_text("")
    output_guard.remove_dead_temporaries(str(tmp_path))
    assert sorted(os.listdir(tmp_path)) == sorted(names[2:])


def test_an_output_that_is_an_input_is_found_whatever_its_spelling(tmp_path):
    (tmp_path / "out").mkdir()
    (tmp_path / "out" / "pmf.txt").write_text("x")
    (tmp_path / "other.txt").write_text("y")
    os.symlink("out/pmf.txt", str(tmp_path / "link.txt"))
    os.link(str(tmp_path / "out" / "pmf.txt"), str(tmp_path / "hard.txt"))
    output = str(tmp_path / "out" / "pmf.txt")
    for given in ("out/pmf.txt", "./out/../out/pmf.txt", "link.txt", "hard.txt"):
        found = output_guard.output_among_inputs([output], [str(tmp_path / given)])
        assert found == (output, str(tmp_path / given)), given
    assert output_guard.output_among_inputs([output], [str(tmp_path / "other.txt")]) is None
    # A new name is compared by its path.
    assert output_guard.output_among_inputs([str(tmp_path / "out" / "new.txt")],
                                            [str(tmp_path / "out" / "new.txt")]) is not None


@pytest.mark.parametrize("kind", ["folder", "fifo", "socket"])
def test_a_name_that_cannot_take_a_file_is_refused_and_left_as_it_is(tmp_path, kind):
    # As the programs' own guard: a folder, FIFO or socket at a picture's name
    # is no earlier picture to replace.
    name = str(tmp_path / "pmf.png")
    if kind == "folder":
        os.mkdir(name)
    elif kind == "fifo":
        os.mkfifo(name)
    else:
        server = socket.socket(socket.AF_UNIX)
        server.bind(name)
    staged = output_guard.StagedFiles("picture", "pictures")
    with pytest.raises(output_guard.GuardError, match="of that name is in the way; no picture of this run"):
        staged.write(name, "w", lambda f: f.write("x"))
    staged.discard()
    assert os.path.lexists(name)
    assert sorted(os.listdir(tmp_path)) == ["pmf.png"]

"""Files written all or none, by the rules of pulldist's own result files.

Each file goes to a temporary `.pulldist-tmp-<process>-<n>` of its own,
created exclusively in the folder of its final name (so an existing name, a
symbolic link included, is never opened), and the temporaries are renamed
over their final names only when all are complete. Before the first rename
every earlier file is kept under a second name beside it (a hard link; moved
aside where the file system has none), so that a rename that fails puts every
earlier file back and removes the new ones. Files that a run removes (its own
files of an earlier run that it does not write again) go with the renames,
all or none. The stop signals wait during the renames; SIGINT, SIGTERM and
SIGHUP remove the temporaries, and one ignored when the program started
stays ignored. A later run removes the temporaries of a run that no longer
lives, whichever of pulldist's programs left them.
"""
import errno
import os
import signal
import stat

TEMPORARY_PREFIX = ".pulldist-tmp-"
STOP_SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)


class GuardError(Exception):
    """A file that could not be written or put in place: one line naming it."""


class Stopped(Exception):
    """A stop signal (SIGTERM, SIGHUP) arrived; the exit status is 128 + its
    number."""

    def __init__(self, number):
        Exception.__init__(self, number)
        self.number = number


def _raise_stopped(number, frame):
    raise Stopped(number)


def stop_on_signals():
    """SIGTERM and SIGHUP end the program the way SIGINT does (through the
    removal of its temporaries); a signal ignored at the start stays ignored,
    as Python leaves SIGINT then."""
    for number in (signal.SIGTERM, signal.SIGHUP):
        if signal.getsignal(number) != signal.SIG_IGN:
            signal.signal(number, _raise_stopped)


def owner_of(name):
    """The process number in a temporary's name, or 0 when it holds none."""
    digits = name[len(TEMPORARY_PREFIX):].split("-", 1)
    if len(digits) != 2 or not digits[0].isdigit() or len(digits[0]) > 9:
        return 0
    return int(digits[0])


def lives(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    return True


def remove_dead_temporaries(folder):
    """The temporaries (and kept earlier files) that a run which no longer
    lives left in `folder`; those of a living process are left alone."""
    try:
        names = os.listdir(folder)
    except OSError:
        return
    for name in names:
        if not name.startswith(TEMPORARY_PREFIX):
            continue
        owner = owner_of(name)
        if owner > 0 and not lives(owner):
            try:
                os.unlink(os.path.join(folder, name))
            except OSError:
                pass


def _identity(path, follow):
    try:
        st = os.stat(path) if follow else os.lstat(path)
    except OSError:
        return None
    return st.st_dev, st.st_ino


def output_among_inputs(outputs, inputs):
    """The first (output, input) pair that are one file: the same path once
    every symbolic link of the input is resolved (the output's own name is
    replaced, never followed), or the same device and inode (a hard link).
    None when every output is apart from every input."""
    read = []
    for path in inputs:
        read.append((path, os.path.realpath(path), _identity(path, follow=True)))
    for output in outputs:
        where = os.path.join(os.path.realpath(os.path.dirname(output) or "."), os.path.basename(output))
        identity = _identity(output, follow=False)
        for path, real, input_identity in read:
            if where == real or (identity is not None and identity == input_identity):
                return output, path
    return None


class StagedFiles:
    """The files of one run of a program, put in place all together."""

    def __init__(self, file="file", files="files"):
        # How failures name what is written: "no picture of this run was put
        # in place, earlier pictures are as they were".
        self.files = files
        self.nothing_changed = "no %s of this run was put in place, earlier %s are as they were" % (file, files)
        self.pending = []  # (temporary, final), in the order they were made
        self.removals = []  # final names to remove with the renames
        self.made = 0
        self.in_place = False

    def open(self, path, mode):
        # What stands at the name decides, as the programs' C++ guard does:
        # nothing, a regular file or a symbolic link (replaced, its target never
        # opened) takes the file; a folder, FIFO, device or socket is refused
        # and left as it is.
        in_the_way = _in_the_way(path)
        if in_the_way:
            raise GuardError("cannot write %s: %s of that name is in the way; %s"
                             % (path, in_the_way, self.nothing_changed))
        folder = os.path.dirname(path) or "."
        while True:
            temporary = os.path.join(folder, "%s%d-%d" % (TEMPORARY_PREFIX, os.getpid(), self.made))
            self.made += 1
            try:
                fd = os.open(temporary, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW | os.O_CLOEXEC, 0o666)
                break
            except FileExistsError:
                continue
            except OSError as e:
                raise GuardError("cannot create a file in %s for %s: %s; %s"
                                 % (folder, path, e.strerror, self.nothing_changed)) from None
        self.pending.append((temporary, path))
        return os.fdopen(fd, mode)

    def write(self, path, mode, what):
        """Calls what(file) on a new temporary for `path`; a failure to write
        (a full disk, a file size limit) is one line naming the file."""
        try:
            with self.open(path, mode) as f:
                what(f)
        except OSError as e:
            raise GuardError("cannot write %s: %s; %s" % (path, e.strerror or e, self.nothing_changed)) from None
        return path

    def remove_with_commit(self, path):
        """`path` goes with the renames: removed when they all succeed, kept
        when any fails."""
        self.removals.append(path)

    def discard(self):
        for temporary, _ in self.pending:
            try:
                os.unlink(temporary)
            except OSError:
                pass
        self.pending = []

    def refuse_folder_at(self, final):
        """A folder at a final name cannot be renamed over: refused before any
        rename, so that nothing is put in place."""
        if os.path.isdir(final) and not os.path.islink(final):
            raise GuardError("cannot put %s in place: a folder of that name is in the way; %s"
                             % (final, self.nothing_changed))

    def commit(self):
        """Every temporary over its final name and every removal done, or none."""
        for _, final in self.pending:
            self.refuse_folder_at(final)
        held = signal.pthread_sigmask(signal.SIG_BLOCK, STOP_SIGNALS)
        try:
            kept = []  # (name it is kept under, "linked" or "moved") or None, per pending file
            for temporary, final in self.pending:
                try:
                    kept.append(_keep_earlier(temporary, final))
                except OSError as e:
                    self._undo(kept, [], 0, "cannot put %s in place: %s" % (final, e.strerror))
            aside = []  # (final, the name it was moved to), per removal done
            for k, final in enumerate(self.removals):
                hidden = os.path.join(os.path.dirname(final) or ".",
                                      "%s%d-removed-%d" % (TEMPORARY_PREFIX, os.getpid(), k))
                try:
                    os.rename(final, hidden)
                    aside.append((final, hidden))
                except FileNotFoundError:
                    continue
                except OSError as e:
                    self._undo(kept, aside, 0, "cannot remove %s: %s" % (final, e.strerror))
            for done, (temporary, final) in enumerate(self.pending):
                try:
                    os.rename(temporary, final)
                except OSError as e:
                    self._undo(kept, aside, done, "cannot put %s in place: %s" % (final, e.strerror))
            for k in kept:
                if k is not None:
                    os.unlink(k[0])
            for _, hidden in aside:
                os.unlink(hidden)
            self.pending = []
            self.in_place = True
        finally:
            signal.pthread_sigmask(signal.SIG_SETMASK, held)

    def _undo(self, kept, aside, replaced, failure):
        """After a failure: the earlier files back, the removed ones too, the
        new files of names that had none removed (the first `replaced` went
        in), and the error."""
        not_undone = []
        for index, k in enumerate(kept):
            final = self.pending[index][1]
            try:
                if k is not None and (k[1] == "moved" or index < replaced):
                    os.rename(k[0], final)
                elif k is not None:
                    os.unlink(k[0])
                elif index < replaced:
                    os.unlink(final)
            except OSError as e:
                if k is None:
                    not_undone.append("the new %s could not be removed (%s)" % (final, e.strerror))
                else:
                    not_undone.append("the earlier %s could not be put back (%s): it is kept as %s"
                                      % (final, e.strerror, k[0]))
        for final, hidden in aside:
            try:
                os.rename(hidden, final)
            except OSError as e:
                not_undone.append("the earlier %s could not be put back (%s): it is kept as %s"
                                  % (final, e.strerror, hidden))
        if not_undone:
            raise GuardError("%s; earlier %s were put back, except: %s" % (failure, self.files, "; ".join(not_undone)))
        raise GuardError("%s; %s" % (failure, self.nothing_changed))


def _in_the_way(path):
    """What at `path` cannot be replaced by a file ("a folder", "a FIFO", ...),
    or None."""
    try:
        st = os.lstat(path)
    except FileNotFoundError:
        return None
    kinds = [(stat.S_ISDIR, "a folder"), (stat.S_ISFIFO, "a FIFO"), (stat.S_ISCHR, "a character device"),
             (stat.S_ISBLK, "a block device"), (stat.S_ISSOCK, "a socket")]
    for test, name in kinds:
        if test(st.st_mode):
            return name
    return None


def _without_hard_links(error):
    return error in (errno.EPERM, errno.EOPNOTSUPP, errno.ENOSYS, errno.EMLINK)


def _keep_earlier(temporary, final):
    """The file at `final`, if any, under a second name beside the temporary:
    (that name, how), or None when there is none. A symbolic link is kept as
    the link itself, its target never touched."""
    attempt = 0
    while True:
        name = temporary + ".old" + (str(attempt) if attempt else "")
        attempt += 1
        try:
            os.link(final, name, follow_symlinks=False)
            return name, "linked"
        except FileNotFoundError:
            return None
        except FileExistsError:
            continue
        except OSError as e:
            if not _without_hard_links(e.errno):
                raise
            if os.path.lexists(name):
                continue
        os.rename(final, name)
        return name, "moved"

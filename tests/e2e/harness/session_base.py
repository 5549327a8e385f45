"""What every private session of the end-to-end tests does alike.

A session (xsession.XSession, wlsession.WaylandSession) lives in a temporary
folder of its own, serves the update page the program reads at start on a
loopback port, and ends its processes newest first, the program before them
all. Every session offers:

    env                   the environment its programs run with
    tmp                   its folder, removed at the end
    program               the program once start_zelcap() has run
    run(*args)            a tool run to its end; its output, or an error
    run_ok(*args)         whether a tool succeeded
    wait_for(condition)   the condition's first true value, or a timeout
    windows()             a row per window (the session's own Window tuple)
    windows_titled(t)     the rows whose title is t
    log()                 what the program has written so far

At its end the session fails the test if a program built with
AddressSanitizer or UBSan reported an error: each such program in the
session writes its reports into the session's folder (log_path below), the
program proper, later starts and the launcher alike, whatever became of its
own output.
"""

import collections
import glob
import os
import shutil
import signal
import subprocess
import tempfile
import time

from . import update_page as update_server

# What the sanitizers print at the head of a report. UBSan's reports are
# single lines "file:line:col: runtime error: ...".
SANITIZER_MARKERS = (
    "ERROR: AddressSanitizer",
    "ERROR: LeakSanitizer",
    "runtime error:",
)
# Options of the sanitizers that the run gives (scripts/run-tests.sh on the
# sanitized build), passed on with the session's log_path added.
SANITIZER_VARIABLES = ("ASAN_OPTIONS", "UBSAN_OPTIONS")
SANITIZER_LOG = "sanitizer"

# A window's place and size on the desktop, in the session's pixels.
Rect = collections.namedtuple("Rect", "x y width height")


def processes_running(command, environment):
    """Process ids of the live processes (zombies left out) whose command
    line is `command` and whose environment holds every "NAME=value" entry
    of `environment`: a program's helper found from outside, as the
    session it serves sees it."""
    wanted = [entry.encode() for entry in environment]
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                line = f.read().split(b"\0")[:-1]
            with open(f"/proc/{pid}/environ", "rb") as f:
                entries = f.read().split(b"\0")
            with open(f"/proc/{pid}/stat", "rb") as f:
                ended = f.read().rsplit(b")", 1)[1].split()[0] == b"Z"
        except OSError:
            continue
        if (
            [part.decode(errors="replace") for part in line] == list(command)
            and not ended
            and all(entry in entries for entry in wanted)
        ):
            found.append(int(pid))
    return found


def sanitizer_reports(text):
    """The lines of `text` that start a sanitizer's report."""
    return [line for line in text.splitlines() if any(m in line for m in SANITIZER_MARKERS)]


class Session:
    PREFIX = "zelcap-"
    # Whether every process is started in a process group of its own, which
    # it then takes with it when it ends (a bus and what it started), even
    # when it ended first.
    OWN_GROUPS = False

    def __init__(self):
        self.tmp = None
        self.env = None
        self.program = None
        self._procs = []
        self._logs = []
        self._server = None

    # ----- lifecycle -------------------------------------------------------
    def __enter__(self):
        self.tmp = tempfile.mkdtemp(prefix=self.PREFIX)
        try:
            self._start()
        except Exception:
            self.__exit__(None, None, None)
            raise
        return self

    def _start(self):
        raise NotImplementedError

    def __exit__(self, *exc):
        self._end_processes()
        self._after_processes()
        for log in self._logs:
            log.close()
        self._logs = []
        update_server.stop(self._server)
        self._server = None
        reports = self._sanitizer_findings() if self.tmp else ""
        # A process of the session's group still on its way out (a sound
        # client of gnome-shell's) wrote into the folder after it was
        # removed once.
        for _ in range(5):
            if not self.tmp or not os.path.exists(self.tmp):
                break
            shutil.rmtree(self.tmp, ignore_errors=True)
            time.sleep(0.2)
        if reports:
            raise AssertionError(f"a sanitizer reported an error:\n{reports}")
        return False

    def _after_processes(self):
        """What a session undoes once its processes have ended."""

    def _end_processes(self):
        """Ends the program, then the session's processes, newest first."""
        for proc in ([self.program] if self.program else []) + list(reversed(self._procs)):
            if self.OWN_GROUPS or proc.poll() is None:
                self._signal(proc, signal.SIGTERM)
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    self._signal(proc, signal.SIGKILL)
                    proc.wait()
            if proc.stdout:
                proc.stdout.close()

    def _signal(self, proc, number):
        try:
            if self.OWN_GROUPS:
                os.killpg(proc.pid, number)
            else:
                proc.send_signal(number)
        except ProcessLookupError:
            pass

    def _serve_update_page(self, page=update_server.UPDATE_PAGE):
        """Serves the page the program's start-up version check reads;
        returns the environment entry that points the program at it."""
        self._server = update_server.serve(page)
        port = self._server.server_address[1]
        # Test-only: where the program reads the published version.
        return {"ZELCAP_UPDATE_URL": f"http://127.0.0.1:{port}/version.html"}

    # ----- sanitizers -------------------------------------------------------
    def sanitizer_env(self):
        """The sanitizers' options as this run gives them, each with its
        reports sent to files in the session's folder."""
        path = os.path.join(self.tmp, SANITIZER_LOG)
        env = {}
        for name in SANITIZER_VARIABLES:
            given = os.environ.get(name, "")
            env[name] = f"{given}:log_path={path}" if given else f"log_path={path}"
        return env

    def _sanitizer_findings(self):
        found = []
        for path in sorted(glob.glob(os.path.join(self.tmp, SANITIZER_LOG + ".*"))):
            with open(path, errors="replace") as f:
                text = f.read().strip()
            if text:
                found.append(f"--- {os.path.basename(path)}\n{text}")
        if os.path.exists(self.log_path):
            lines = sanitizer_reports(self.log())
            if lines:
                found.append("--- the program's output\n" + "\n".join(lines))
        return "\n".join(found)

    # ----- running things --------------------------------------------------
    def _command(self, args):
        """The command line that runs `args` in the session."""
        return list(args)

    def run(self, *args, check=True, timeout=30, input=None):
        result = subprocess.run(
            self._command(args),
            env=self.env,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            timeout=timeout,
            input=input,
            cwd=self.tmp,
        )
        if check and result.returncode != 0:
            raise RuntimeError(f"{args} failed: {result.stderr.decode(errors='replace')}")
        return result.stdout

    def run_ok(self, *args):
        return (
            subprocess.run(
                self._command(args),
                env=self.env,
                stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL,
                cwd=self.tmp,
            ).returncode
            == 0
        )

    def wait_for(self, condition, timeout=10.0, what="condition", interval=0.05, alive=None):
        """Polls `condition` until it returns something true, and returns
        that; fails after `timeout` seconds, or as soon as the process
        `alive` has ended."""
        deadline = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if alive is not None and alive.poll() is not None:
                raise AssertionError(f"{what} ended early")
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {what}")
            time.sleep(interval)

    # ----- the program -----------------------------------------------------
    @property
    def log_path(self):
        """Where the program's output goes."""
        return os.path.join(self.tmp, "zelcap.log")

    def _open_log(self, name):
        log = open(os.path.join(self.tmp, name), "wb")
        self._logs.append(log)
        return log

    def log(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode(errors="replace")

    # ----- looking from outside -------------------------------------------
    def windows(self):
        raise NotImplementedError

    def windows_titled(self, title):
        return [w for w in self.windows() if w.title == title]

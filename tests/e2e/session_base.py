"""What every private session of the end-to-end tests does alike: a
temporary folder for its life, and its processes ended newest first, the
program before them all."""

import os
import signal
import subprocess
import tempfile


class Session:
    PREFIX = "zelcap-"
    # Whether every process is started in a process group of its own, which
    # it then takes with it when it ends (a bus and what it started), even
    # when it ended first.
    OWN_GROUPS = False

    def __init__(self):
        self.tmp = None
        self.program = None
        self._procs = []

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

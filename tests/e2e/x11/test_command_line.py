"""The command line of the real program, with no display at all: --help,
--version and a mistyped option must answer on a bare terminal."""

import os
import subprocess
import unittest

from harness.session_base import sanitizer_reports
from harness.xsession import X11TestCase


class CommandLineTest(X11TestCase):
    OWN_SESSIONS = True

    def run_zelcap(self, *options):
        env = {
            k: v
            for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")
        }
        result = subprocess.run(
            [os.environ["ZELCAP_BIN"], *options],
            env=env,
            capture_output=True,
            text=True,
            timeout=30,
        )
        # A sanitized build reports on its standard error.
        self.assertEqual(sanitizer_reports(result.stderr), [], result.stderr)
        return result

    def test_version_prints_name_and_version(self):
        result = self.run_zelcap("--version")
        self.assertEqual(
            (result.returncode, result.stdout, result.stderr), (0, "zelcap 1.0.0\n", "")
        )

    def test_help_prints_usage(self):
        result = self.run_zelcap("--help")
        self.assertEqual(result.returncode, 0)
        self.assertTrue(result.stdout.startswith("Usage: zelcap [options]\n"), result.stdout)
        self.assertIn("--version", result.stdout)

    def test_unknown_option_fails_with_status_2(self):
        result = self.run_zelcap("--bogus")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stdout, "")
        self.assertIn("Unknown option 'bogus'", result.stderr)


if __name__ == "__main__":
    unittest.main()

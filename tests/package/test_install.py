"""Installing and packaging, checked on the real build: the install rules into
a temporary prefix, the desktop entry and AppStream validators, the .deb's
contents and control fields, lintian, and the unpacked program itself.
Nothing is installed on this machine: every tree lives in a temporary folder."""

import os
import shutil
import stat
import subprocess
import tempfile
import unittest

BUILD = os.environ["ZELCAP_BUILD_DIR"]
CMAKE = os.environ.get("ZELCAP_CMAKE", "cmake")
CPACK = os.environ.get("ZELCAP_CPACK", "cpack")
APP_ID = "io.github.zelcap.Zelcap"
ICON_SIZES = (16, 32, 48, 64, 128, 256)

# Every file the install rules put under the prefix, and nothing else.
INSTALLED_FILES = sorted(
    [
        "bin/zelcap",
        "libexec/zelcap/zelcap-app",
        "libexec/zelcap/zelcap-fetch",
        "libexec/zelcap/zelcap-ocr",
        f"share/applications/{APP_ID}.desktop",
        f"share/applications/{APP_ID}.Program.desktop",
        f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
        *[f"share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in ICON_SIZES],
        f"share/metainfo/{APP_ID}.metainfo.xml",
        "share/man/man1/zelcap.1.gz",
        "share/doc/zelcap/copyright",
        "share/doc/zelcap/changelog.gz",
    ]
)


def run(*command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=300, **kwargs)


def files_under(root):
    found = []
    for folder, _, names in os.walk(root):
        found += [os.path.relpath(os.path.join(folder, name), root) for name in names]
    return sorted(found)


def desktop_groups(path):
    """{group: {key: value}} of a desktop entry file."""
    groups, current = {}, None
    with open(path, encoding="utf-8") as entry:
        for line in entry.read().splitlines():
            if line.startswith("[") and line.endswith("]"):
                current = groups.setdefault(line[1:-1], {})
            elif "=" in line and current is not None:
                key, value = line.split("=", 1)
                current[key] = value
    return groups


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="zelcap-install-")
        cls.prefix = os.path.join(cls.tmp, "prefix")
        installed = run(CMAKE, "--install", BUILD, "--prefix", cls.prefix)
        assert installed.returncode == 0, installed.stderr

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def test_install_tree_holds_exactly_the_expected_files(self):
        self.assertEqual(files_under(self.prefix), INSTALLED_FILES)

    def test_desktop_entry_passes_the_validator_and_names_installed_files(self):
        path = os.path.join(self.prefix, "share/applications", f"{APP_ID}.desktop")
        checked = run("desktop-file-validate", path)
        # Silence is success: the validator prints errors, warnings and hints.
        self.assertEqual((checked.returncode, checked.stdout + checked.stderr), (0, ""))
        groups = desktop_groups(path)
        entry = groups["Desktop Entry"]
        # Every command the menu offers runs the installed program.
        commands = [entry["Exec"]] + [
            groups[f"Desktop Action {action}"]["Exec"]
            for action in entry["Actions"].rstrip(";").split(";")
        ]
        self.assertEqual(commands, ["zelcap", "zelcap --capture"])
        self.assertTrue(os.path.exists(os.path.join(self.prefix, "bin", "zelcap")))
        self.assertTrue(
            os.path.exists(
                os.path.join(
                    self.prefix, "share/icons/hicolor/scalable/apps", entry["Icon"] + ".svg"
                )
            )
        )

    def test_program_entry_names_the_installed_program_for_kwins_screenshots(self):
        # KWin lends its screenshot interface by the asking process's
        # executable, which is the program proper, not the launcher.
        path = os.path.join(self.prefix, "share/applications", f"{APP_ID}.Program.desktop")
        checked = run("desktop-file-validate", path)
        self.assertEqual((checked.returncode, checked.stdout + checked.stderr), (0, ""))
        entry = desktop_groups(path)["Desktop Entry"]
        self.assertEqual(entry["Exec"], os.path.join(self.prefix, "libexec/zelcap/zelcap-app"))
        self.assertEqual(entry["NoDisplay"], "true")
        main = desktop_groups(os.path.join(self.prefix, "share/applications", f"{APP_ID}.desktop"))[
            "Desktop Entry"
        ]
        for each in (entry, main):
            self.assertEqual(each["X-KDE-DBUS-Restricted-Interfaces"], "org.kde.KWin.ScreenShot2")

    def test_metainfo_passes_the_validator(self):
        path = os.path.join(self.prefix, "share/metainfo", f"{APP_ID}.metainfo.xml")
        checked = run("appstreamcli", "validate", "--no-net", "--no-color", path)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        # Warnings and infos do not fail the validator; they fail this test.
        problems = [line for line in checked.stdout.splitlines() if line[:2] in ("E:", "W:", "I:")]
        self.assertEqual(problems, [])
        with open(path, encoding="utf-8") as metainfo:
            self.assertIn(
                f'<launchable type="desktop-id">{APP_ID}.desktop</launchable>', metainfo.read()
            )

    def test_icons_are_pngs_of_their_size(self):
        for size in ICON_SIZES:
            path = os.path.join(self.prefix, f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png")
            described = run("identify", "-format", "%m %w %h", path)
            self.assertEqual(described.stdout, f"PNG {size} {size}", path)

    def test_man_page_renders_without_warnings(self):
        path = os.path.join(self.prefix, "share/man/man1/zelcap.1.gz")
        rendered = run(
            "man",
            "--warnings",
            "-l",
            path,
            env={**os.environ, "MANWIDTH": "80", "MAN_KEEP_STDERR": "1"},
        )
        self.assertEqual((rendered.returncode, rendered.stderr), (0, ""))
        for section in ("OPTIONS", "--capture", "--version", "Home", "FILES"):
            self.assertIn(section, rendered.stdout)


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="zelcap-package-")
        out = os.path.join(cls.tmp, "out")
        packed = run(CPACK, "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", out)
        assert packed.returncode == 0, packed.stdout + packed.stderr
        arch = run("dpkg", "--print-architecture").stdout.strip()
        cls.deb = os.path.join(out, f"zelcap_1.0.0_{arch}.deb")
        assert os.path.exists(cls.deb), os.listdir(out)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def field(self, name):
        return run("dpkg-deb", "--field", self.deb, name).stdout.strip()

    def test_contents_are_the_install_tree_under_usr_owned_by_root(self):
        listing = run("dpkg-deb", "--contents", self.deb).stdout.splitlines()
        files = {}
        for line in listing:
            mode, owner, _, _, _, path = line.split(None, 5)
            if not mode.startswith("d"):
                files[path.removeprefix("./usr/")] = (mode, owner)
        self.assertEqual(sorted(files), INSTALLED_FILES)
        for path, (mode, owner) in files.items():
            self.assertEqual(owner, "root/root", path)
            executable = path in (
                "bin/zelcap",
                "libexec/zelcap/zelcap-app",
                "libexec/zelcap/zelcap-fetch",
                "libexec/zelcap/zelcap-ocr",
            )
            self.assertEqual(mode, "-rwxr-xr-x" if executable else "-rw-r--r--", path)

    def test_control_fields(self):
        depends = self.field("Depends")
        # From dpkg-shlibdeps: what the program links, with versions.
        for library in ("libc6 (>=", "libqt6widgets6 (>=", "libqt6network6 (>=", "libzstd1 (>="):
            self.assertIn(library, depends)
        # Plugins Qt loads at run time, which dpkg-shlibdeps cannot see.
        for plugins in ("qt6-image-formats-plugins", "qt6-wayland"):
            self.assertIn(plugins, depends)
        # The interface is Chinese: Qt's dialogs need a CJK face, any of them.
        self.assertIn("fonts-noto-cjk | fonts-wqy-microhei", depends)
        # What serves a copy once the program has quit.
        self.assertIn("xclip", depends)
        self.assertIn("wl-clipboard", depends)
        recommends = self.field("Recommends")
        self.assertIn("trayer", recommends)
        self.assertEqual(self.field("Section"), "graphics")

    def test_unpacked_program_runs_from_its_own_files(self):
        root = os.path.join(self.tmp, "root")
        unpacked = run("dpkg-deb", "-x", self.deb, root)
        self.assertEqual(unpacked.returncode, 0, unpacked.stderr)
        program = os.path.join(root, "usr/bin/zelcap")
        self.assertTrue(os.stat(program).st_mode & stat.S_IXUSR)
        # The launcher hands --version to the program proper it finds in the
        # unpacked tree, not to the one in the build folder.
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        result = run(program, "--version", env=env, cwd=root)
        self.assertEqual((result.returncode, result.stdout), (0, "zelcap 1.0.0\n"), result.stderr)
        copyright_file = os.path.join(root, "usr/share/doc/zelcap/copyright")
        with open(copyright_file, encoding="utf-8") as text:
            self.assertIn("License: GPL-3.0-or-later", text.read())

    def test_lintian_reports_no_errors(self):
        checked = run("lintian", "--fail-on", "error", "--tag-display-limit", "0", self.deb)
        errors = [line for line in checked.stdout.splitlines() if line.startswith("E:")]
        self.assertEqual((checked.returncode, errors), (0, []), checked.stdout + checked.stderr)


if __name__ == "__main__":
    unittest.main()

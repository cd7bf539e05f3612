#!/usr/bin/env python3
"""scripts/qmllint.py's baseline rule over a folder of tiny QML files: the check fails on a warning of a kind
that matters beyond the baseline, and --update only lowers counts and removes rows."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts", "qmllint.py")
BUILD = os.environ["KESTRELIO_BUILD_DIR"]

CLEAN = "import QtQuick\nItem {}\n"
ONE_UNQUALIFIED = "import QtQuick\nItem { width: shellWidth }\n"
TWO_UNQUALIFIED = "import QtQuick\nItem { width: shellWidth; height: shellHeight }\n"
UNTYPED_FUNCTION = "import QtQuick\nItem { function twice(value) { return value * 2 } }\n"
# Only a binding the compiler cannot compile.
UNCOMPILED_BINDING = "import QtQuick\nItem { property var values: [1, 2]; width: values.length }\n"
HEADER = "# a fixture baseline\n"


def baseline_text(rows):
    return HEADER + "".join(f"{name}\t{kind}\t{count}\n" for name, kind, count in rows)


def rows_of(text):
    return [tuple(line.split("\t")[:2]) + (int(line.split("\t")[2]),)
            for line in text.splitlines() if line and not line.startswith("#")]


class QmllintBaseline(unittest.TestCase):
    def run_script(self, files, rows, *arguments):
        """Lints files ({name: text}) against a baseline of rows; answers the exit code and the baseline after."""
        with tempfile.TemporaryDirectory() as folder:
            sources = os.path.join(folder, "module")
            for name, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(sources, name)), exist_ok=True)
                with open(os.path.join(sources, name), "w", encoding="utf-8") as out:
                    out.write(text)
            baseline = os.path.join(folder, "baseline.txt")
            with open(baseline, "w", encoding="utf-8") as out:
                out.write(baseline_text(rows))
            run = subprocess.run([sys.executable, SCRIPT, "--build", BUILD, "--sources", sources,
                                  "--baseline", baseline, *arguments],
                                 capture_output=True, text=True, check=False)
            with open(baseline, encoding="utf-8") as written:
                return run.returncode, written.read(), run.stdout

    def test_check(self):
        cases = [
            ("a clean new file passes", {"ui/New.qml": CLEAN}, [], 0),
            ("a new file with an unqualified access fails", {"ui/New.qml": ONE_UNQUALIFIED}, [], 1),
            ("a new file with an untyped function fails", {"ui/New.qml": UNTYPED_FUNCTION}, [], 1),
            ("a count at the baseline passes", {"ui/Old.qml": TWO_UNQUALIFIED},
             [("ui/Old.qml", "unqualified", 2)], 0),
            ("a raised count fails", {"ui/Old.qml": TWO_UNQUALIFIED}, [("ui/Old.qml", "unqualified", 1)], 1),
            ("a count below the baseline passes", {"ui/Old.qml": ONE_UNQUALIFIED},
             [("ui/Old.qml", "unqualified", 2)], 0),
            ("the compiler's kinds are not held", {"ui/Old.qml": TWO_UNQUALIFIED, "ui/New.qml": UNCOMPILED_BINDING},
             [("ui/Old.qml", "unqualified", 2)], 0),
        ]
        for description, files, rows, expected in cases:
            with self.subTest(description):
                code, after, output = self.run_script(files, rows)
                self.assertEqual(code, expected, output)
                self.assertEqual(after, baseline_text(rows), "the check wrote the baseline")

    def test_update_refuses_to_add_or_raise(self):
        cases = [
            ("a row of a new file", {"ui/New.qml": ONE_UNQUALIFIED, "ui/Old.qml": CLEAN},
             [("ui/Old.qml", "untyped-function", 1)]),
            ("a raised count", {"ui/Old.qml": TWO_UNQUALIFIED}, [("ui/Old.qml", "unqualified", 1)]),
            ("a new kind of a named file", {"ui/Old.qml": UNTYPED_FUNCTION},
             [("ui/Old.qml", "unqualified", 3)]),
        ]
        for description, files, rows in cases:
            with self.subTest(description):
                code, after, output = self.run_script(files, rows, "--update")
                self.assertEqual(code, 1, output)
                self.assertEqual(after, baseline_text(rows), "the refused update changed the baseline")

    def test_update_lowers_counts_and_removes_rows(self):
        files = {"ui/Lowered.qml": ONE_UNQUALIFIED, "ui/Fixed.qml": CLEAN, "ui/Clean.qml": CLEAN,
                 "ui/Split.qml": UNCOMPILED_BINDING}
        rows = [("ui/Fixed.qml", "untyped-function", 4), ("ui/Lowered.qml", "unqualified", 2),
                ("ui/Removed.qml", "other", 1)]
        code, after, output = self.run_script(files, rows, "--update")
        self.assertEqual(code, 0, output)
        # A new file enters with the compiler's rows only.
        self.assertEqual(rows_of(after), [("ui/Lowered.qml", "binding-not-compiled", 1),
                                          ("ui/Lowered.qml", "unqualified", 1),
                                          ("ui/Split.qml", "binding-not-compiled", 1)])
        code, _, output = self.run_script(files, rows_of(after))
        self.assertEqual(code, 0, output)


if __name__ == "__main__":
    unittest.main()

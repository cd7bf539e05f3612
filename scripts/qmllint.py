#!/usr/bin/env python3
"""Runs qmllint over the UI module's QML files and compares its warnings with the baseline.

The baseline counts the warnings of each file by kind, without line numbers, so that an edit elsewhere in
a file leaves it valid. Of the kinds that matter (unqualified, untyped-function, missing-property, other) a
count never rises, and a file the baseline does not name has none. The compiler's kinds
(function-not-compiled, binding-not-compiled) are Qt 6.4's limits: they are recorded, not held, since typing
a function may turn an untyped one into one the compiler cannot compile. --update writes the current counts
once warnings were fixed; it refuses to raise a count or add a row of the kinds that matter, so a new file
enters the baseline with compiler rows only. --counts prints the totals by kind.
"""

import argparse
import collections
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MODULE = os.path.join(ROOT, "qt", "qml", "com", "orvendale", "components")
BASELINE = os.path.join(MODULE, "qmllint-baseline.txt")
QMLLINT_CANDIDATES = ["/usr/lib/qt6/bin/qmllint", "qmllint6", "qmllint"]

# The kinds by the start of qmllint's message; every other warning is of the kind "other".
KINDS = [
    ("unqualified", re.compile(r"^Unqualified access")),
    ("untyped-function", re.compile(r"^Functions without type annotations won't be compiled")),
    ("function-not-compiled", re.compile(r"^Could not compile function")),
    ("binding-not-compiled", re.compile(r"^Could not compile binding")),
    ("missing-property", re.compile(r'^Property "[^"]*" not found on type')),
]


COMPILER_KINDS = {"function-not-compiled", "binding-not-compiled"}


def kind_of(message):
    for kind, pattern in KINDS:
        if pattern.search(message):
            return kind
    return "other"


def module_files(sources):
    found = []
    for folder, _, names in os.walk(sources):
        for name in names:
            if name.endswith(".qml"):
                found.append(os.path.relpath(os.path.join(folder, name), sources))
    return sorted(found)


def qmllint_program():
    for candidate in QMLLINT_CANDIDATES:
        if os.path.isabs(candidate) and os.access(candidate, os.X_OK):
            return candidate
        for folder in os.environ.get("PATH", "").split(os.pathsep):
            path = os.path.join(folder, candidate)
            if os.access(path, os.X_OK):
                return path
    sys.exit("qmllint: no qmllint found (qt6-declarative-dev)")


# qmllint 6.4 crashes now and then on these (a segmentation fault, no report): each is linted on its own, and run
# again when it crashed. Its compiler pass reads memory it never wrote, so whether it crashes depends on the
# process's memory layout (from none to every run of a dozen, by the size of the environment alone): each run
# after a crash gets an environment of another size.
CRASHING_FILES = ["ui/Onboarding.qml"]
CRASH_RETRIES = 40


def lint_files(imports, sources, names):
    with tempfile.NamedTemporaryFile(suffix=".json") as report:
        for attempt in range(CRASH_RETRIES):
            environment = dict(os.environ, QMLLINT_LAYOUT_PADDING="x" * (attempt * 40))
            # qmllint answers non-zero whenever it warns; the report says what.
            run = subprocess.run([qmllint_program(), "--compiler", "warning", "-I", imports, "--json", report.name]
                                 + [os.path.join(sources, name) for name in names],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=environment, check=False)
            if run.returncode >= 0:
                break
        try:
            return json.load(open(report.name, encoding="utf-8")).get("files", [])
        except json.JSONDecodeError:
            sys.exit("qmllint: qmllint wrote no report")


def lint(build, sources):
    imports = os.path.join(build, "qml")
    if not os.path.isfile(os.path.join(imports, "com", "orvendale", "components", "qmldir")):
        sys.exit(f"qmllint: {imports} holds no built UI module; build first")
    files = module_files(sources)
    alone = [name for name in files if name in CRASHING_FILES]
    results = lint_files(imports, sources, [name for name in files if name not in alone])
    for name in alone:
        results += lint_files(imports, sources, [name])
    counts = collections.Counter()
    for result in results:
        name = os.path.relpath(result["filename"], sources)
        for warning in result.get("warnings", []):
            if warning.get("type") in ("warning", "critical"):
                counts[(name, kind_of(warning["message"]))] += 1
    return counts


def read_baseline(path):
    counts = collections.Counter()
    if not os.path.exists(path):
        return counts
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if not line or line.startswith("#"):
            continue
        name, kind, count = line.split("\t")
        counts[(name, kind)] = int(count)
    return counts


def write_baseline(path, counts):
    with open(path, "w", encoding="utf-8") as out:
        out.write("# qmllint's warnings in the UI module by file and kind; beside the compiler's, they may only shrink.\n")
        out.write("# Refresh with: scripts/qmllint.py --update\n")
        for (name, kind), count in sorted(counts.items()):
            if count:
                out.write(f"{name}\t{kind}\t{count}\n")


def totals(counts):
    by_kind = collections.Counter()
    for (_, kind), count in counts.items():
        by_kind[kind] += count
    return by_kind


def beyond_baseline(counts, baseline):
    """The counts of the kinds that matter above the baseline's (zero for a row it lacks), as (key, count, allowed)."""
    return sorted((key, count, baseline[key]) for key, count in counts.items()
                  if key[1] not in COMPILER_KINDS and count > baseline[key])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.environ.get("KESTRELIO_BUILD_DIR", os.path.join(ROOT, "build")))
    parser.add_argument("--update", action="store_true", help="write the current counts as the baseline")
    parser.add_argument("--counts", action="store_true", help="print the totals by kind")
    parser.add_argument("--sources", default=MODULE,
                        help="lint another copy of the module's folder (an older commit's, to compare)")
    parser.add_argument("--baseline", help="the baseline of that folder (the module's own by default)")
    options = parser.parse_args()
    if options.update and os.path.abspath(options.sources) != MODULE and not options.baseline:
        parser.error("--update writes the baseline of the module's own folder, or the one --baseline names")
    baseline_path = os.path.abspath(options.baseline) if options.baseline else BASELINE

    counts = lint(os.path.abspath(options.build), os.path.abspath(options.sources))
    if options.counts:
        for kind, count in sorted(totals(counts).items()):
            print(f"{kind}\t{count}")

    baseline = read_baseline(baseline_path)
    grown = beyond_baseline(counts, baseline)
    for (name, kind), count, allowed in grown:
        print(f"qmllint: {name}: {count} {kind} warnings, the baseline allows {allowed}")
    if grown:
        print("qmllint: fix the new warnings (qmllint -I <build>/qml <file> shows them)")
        if options.update:
            print("qmllint: --update only lowers counts; the baseline is unchanged")
        return 1
    if options.update:
        write_baseline(baseline_path, counts)
        print(f"qmllint: baseline written, {sum(counts.values())} warnings")
        return 0
    shrunk = sum(1 for key, allowed in baseline.items()
                 if key[1] not in COMPILER_KINDS and counts[key] < allowed)
    if shrunk:
        print(f"qmllint: {shrunk} baseline counts can shrink: run scripts/qmllint.py --update")
    print(f"qmllint: {sum(counts.values())} warnings, none beyond the baseline")
    return 0


if __name__ == "__main__":
    sys.exit(main())

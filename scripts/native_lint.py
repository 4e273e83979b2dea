#!/usr/bin/env python3
"""The lint settings (.clang-tidy) on every native source of a configured build.

The build is a unity build, so its compile_commands.json lists the batches, not the files.
Each batch is linted once: the system headers behind it (GTK, WebKit, the JSON library) are
walked once per batch instead of once per file, which is most of the lint's cost. The batched
sources are reported as the headers of the batch.

One check looks only at the file being linted, never at what it includes: unused
using-declarations. It runs a second time, file by file, on the sources that have any
using-declaration, with the flags of their batch.

Any warning fails: this clang-tidy's runner cannot make warnings errors itself.
  scripts/native_lint.py BUILD_DIR [JOBS]
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OWN = re.compile(r"^" + re.escape(ROOT) + r"/(src|manifest|tools|tests/native)/.*\.cpp$")
# What the lint reports beyond the file linted: the program's own headers and, inside a batch,
# its own sources (tests/native's helper headers stay out, as they always have).
HEADERS = "^" + re.escape(ROOT) + r"/((src|manifest|tools)/.*|tests/native/[^/]*\.cpp)$"
UNITY = re.compile(r"/Unity/unity_[0-9]+_cxx\.cxx$")
INCLUDE = re.compile(r'^#include "([^"]+)"$', re.M)
# A using-declaration (not a using-directive, not an alias), possibly across lines.
USING_DECL = re.compile(r"\busing\s+(?!namespace\b)(?:typename\s+)?[\w:]*::")
FINDING = re.compile(r"(warning|error):")
ESCAPES = re.compile(r"\x1b\[[0-9;]*m")


def run_tidy(build: str, jobs: str, files_regex: str, extra: list[str]) -> tuple[int, list[str]]:
    proc = subprocess.run(
        ["run-clang-tidy", "-quiet", "-p", build, "-j", jobs, *extra, files_regex],
        stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT,
        text=True,
        errors="replace",
        check=False,
    )
    lines = [ESCAPES.sub("", line) for line in proc.stdout.splitlines()]
    return proc.returncode, lines


def main() -> int:
    build = os.path.abspath(sys.argv[1])
    jobs = sys.argv[2] if len(sys.argv) > 2 else "2"
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        database = json.load(f)
    with open(os.path.join(ROOT, ".clang-tidy"), encoding="utf-8") as f:
        config = f.read()

    # A batch whose sources an earlier one already holds is the same code built again for
    # another program (the release and the test program): each source is linted once.
    batches = []
    seen: set[str] = set()
    per_file = []
    for entry in (e for e in database if UNITY.search(e["file"])):
        with open(entry["file"], encoding="utf-8") as f:
            sources = INCLUDE.findall(f.read())
        if seen.issuperset(sources):
            continue
        seen.update(sources)
        batches.append(entry)
        for source in sources:
            if not OWN.match(source):
                continue
            with open(source, encoding="utf-8") as f:
                if not USING_DECL.search(f.read()):
                    continue
            command = entry["command"].replace(entry["file"], source)
            per_file.append({"directory": entry["directory"], "command": command, "file": source})

    findings: list[str] = []
    failed = False
    started = time.monotonic()
    if batches:
        chosen = "|".join(re.escape(e["file"]) for e in batches)
        rc, lines = run_tidy(
            build, jobs, f"^({chosen})$", [f"-config={config}", f"-header-filter={HEADERS}"]
        )
        failed |= rc != 0
        # The batch files hold only includes of sources; their own findings are about that.
        findings += [l for l in lines if FINDING.search(l) and not UNITY.search(l.split(":")[0])]
    else:
        rc, lines = run_tidy(build, jobs, OWN.pattern, [])
        failed |= rc != 0
        findings += [l for l in lines if FINDING.search(l)]

    batched = time.monotonic() - started
    if per_file:
        with tempfile.TemporaryDirectory() as single:
            with open(os.path.join(single, "compile_commands.json"), "w", encoding="utf-8") as f:
                json.dump(per_file, f)
            rc, lines = run_tidy(
                single, jobs, OWN.pattern, [f"-config={config}", "-checks=-*,misc-unused-using-decls"]
            )
        failed |= rc != 0
        findings += [l for l in lines if FINDING.search(l)]

    unique = sorted(set(findings))
    for line in unique:
        print(line)
    alone = time.monotonic() - started - batched
    print(
        f"native lint: {len(batches)} batches in {batched:.0f} s, {len(per_file)} files alone in "
        f"{alone:.0f} s, {len(unique)} findings"
    )
    return 1 if failed or unique else 0


if __name__ == "__main__":
    sys.exit(main())

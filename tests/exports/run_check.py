#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Runs the export check on the fixture library: with its installed header alone the check must
# fail and name exactly what leaked; with the internal header counted as installed, only the
# function outside the namespace.
import subprocess
import sys

check, library, public, internal = sys.argv[1:5]
LEAKED = {"Zorvan::Leaked::run()", "Zorvan::Eval::steps()", "Zorvan::Eval::Compiler::compile()",
          "outsideHelper()"}

run = subprocess.run([sys.executable, check, "--headers", public, library],
                     capture_output=True, text=True)
named = {line.strip() for line in run.stdout.splitlines() if line.startswith("  ")}
if run.returncode != 1 or named != LEAKED:
    sys.exit("with the installed header alone: exit %d, named %s, expected %s\n%s%s"
             % (run.returncode, sorted(named), sorted(LEAKED), run.stdout, run.stderr))

# Declared in a header, the namespace's classes pass; a function outside the namespace is
# never part of the interface.
run = subprocess.run([sys.executable, check, "--headers", public, "--headers", internal, library],
                     capture_output=True, text=True)
named = {line.strip() for line in run.stdout.splitlines() if line.startswith("  ")}
if run.returncode != 1 or named != {"outsideHelper()"}:
    sys.exit("with every header: exit %d, named %s\n%s%s" % (run.returncode, sorted(named), run.stdout, run.stderr))
print("the export check names what leaked, and once declared only what lies outside the namespace")

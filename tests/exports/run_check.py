#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Runs the export check on the fixture library: with its installed header alone the check must
# fail and name exactly what leaked; with the internal header counted as installed, only the
# function outside the namespace; and a header whose public declarations take classes that no
# header defines must be named with those classes.
import subprocess
import sys

check, library, public, internal, leaky = sys.argv[1:6]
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
# A public or protected declaration that takes or returns a class no installed header defines.
run = subprocess.run([sys.executable, check, "--headers", public, "--headers", internal, "--headers", leaky,
                      library], capture_output=True, text=True)
lines = [line for line in run.stdout.splitlines() if "public declarations" in line]
if run.returncode != 1 or len(lines) != 1 or not lines[0].startswith(leaky) \
        or not lines[0].endswith(": Backend, Engine"):
    sys.exit("with a leaky header: exit %d\n%s%s" % (run.returncode, run.stdout, run.stderr))
print("the export check names what leaked, and once declared only what lies outside the namespace")

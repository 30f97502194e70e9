# SPDX-License-Identifier: MIT
# Fails when an ELF file under PREFIX holds the build folder's path, as UTF-8 or UTF-16 text,
# outside its debug information (which names the sources by design).
import pathlib
import subprocess
import sys
import tempfile

build, prefix = sys.argv[1], sys.argv[2]
needles = (build.encode(), build.encode("utf-16-le"))
for path in pathlib.Path(prefix).rglob("*"):
    if not path.is_file() or path.is_symlink() or path.read_bytes()[:4] != b"\x7fELF":
        continue
    with tempfile.NamedTemporaryFile() as stripped:
        subprocess.run(["objcopy", "--strip-debug", str(path), stripped.name], check=True)
        data = pathlib.Path(stripped.name).read_bytes()
    if any(needle in data for needle in needles):
        sys.exit(f"{path} holds the build path {build}")

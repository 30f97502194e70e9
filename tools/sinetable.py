#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Prints the table of sin(j*pi/128), j = 0..255, as double-double pairs (hi, lo) in C++ hex
literals, for engine/trigonometry.cpp. Needs mpmath."""
from mpmath import mp, mpf, sin, pi

mp.prec = 300
rows = []
for j in range(256):
    v = sin(j * pi / 128)
    if j % 128 == 0:
        v = mpf(0)
    hi = float(v)
    lo = float(v - hi)
    rows.append("    {%s, %s}, // %d" % (hi.hex(), lo.hex(), j))
print("\n".join(rows))

# SPDX-License-Identifier: MIT
# check_picture.py PICTURE CURVES SURFACES
# Fails unless the picture holds at least CURVES distinct saturated colours of thin lines and,
# when SURFACES > 0, a large saturated area in its right half (a surface in the 3D view).
import sys

from PIL import Image

picture, curves, surfaces = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
image = Image.open(picture).convert("RGB")
width, height = image.size
pixels = image.load()


def saturated(rgb):
    return max(rgb) - min(rgb) > 90


hues = {}
right = 0
for y in range(height):
    for x in range(width):
        rgb = pixels[x, y]
        if saturated(rgb):
            key = tuple(c // 48 for c in rgb)
            hues[key] = hues.get(key, 0) + 1
            if x > width * 2 // 3:
                right += 1
colours = [key for key, count in hues.items() if count >= 150]
if len(colours) < curves:
    sys.exit(f"{picture}: {len(colours)} colours of curves, expected {curves}: {sorted(hues.items(), key=lambda kv: -kv[1])[:8]}")
if surfaces and right < width * height // 40:
    sys.exit(f"{picture}: {right} coloured pixels in the 3D view, expected a surface")

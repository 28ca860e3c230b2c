"""Reads every PNG that png_sweep wrote with Pillow, an independent decoder, and
compares it pixel for pixel with the pixels it was written from.

Usage: /usr/bin/python3 pillow_png_check.py DIR    (exit status 1 on any difference)
Each "NAME.SETTING.png" is checked against "NAME.WxH.argb" (premultiplied A, R, G, B):
Pillow's straight R, G, B, A must equal round(c × 255 / a) (halves up, clamped; all
zero where a = 0), and premultiplying it again must give the written pixels back.
"""
import glob
import os
import sys

import numpy as np
from PIL import Image

DIR = sys.argv[1]


def expected_straight(argb):
    a = argb[..., 0].astype(np.int64)
    out = np.zeros(argb.shape[:2] + (4,), np.int64)
    safe = np.where(a == 0, 1, a)
    for c in range(3):
        v = (argb[..., c + 1].astype(np.int64) * 255 + safe // 2) // safe
        out[..., c] = np.where(a == 0, 0, np.minimum(v, 255))
    out[..., 3] = a
    return out


def main():
    failures = checked = 0
    for raw in sorted(glob.glob(os.path.join(DIR, "*.argb"))):
        name, size, _ = os.path.basename(raw).rsplit(".", 2)
        w, h = (int(v) for v in size.split("x"))
        argb = np.fromfile(raw, np.uint8).reshape(h, w, 4)
        straight = expected_straight(argb)
        for png in sorted(glob.glob(os.path.join(DIR, name + ".*.png"))):
            checked += 1
            with Image.open(png) as im:
                ok_header = im.mode == "RGBA" and im.size == (w, h) and im.info.get("srgb") == 0
                rgba = np.asarray(im.convert("RGBA")).astype(np.int64)
            back = np.zeros_like(rgba)
            back[..., 0] = rgba[..., 3]
            for c in range(3):
                back[..., c + 1] = (rgba[..., c] * rgba[..., 3] + 127) // 255
            if not ok_header or rgba.shape != straight.shape or not (rgba == straight).all() or not (back == argb).all():
                failures += 1
                where = np.argwhere((rgba != straight).any(axis=-1)) if rgba.shape == straight.shape else []
                first = f" first difference at (x, y) = {tuple(where[0][::-1])}" if len(where) else ""
                print(f"DIFFERS: {os.path.basename(png)} (mode {im.mode}, size {im.size}){first}")
    print(f"{checked} files checked against {len(glob.glob(os.path.join(DIR, '*.argb')))} pictures; {failures} differ")
    return 1 if failures or not checked else 0


sys.exit(main())

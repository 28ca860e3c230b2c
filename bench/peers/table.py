"""Judges the reductions and prints the comparison table.

Usage: /usr/bin/python3 table.py DIR RESULTS.jsonl...
A measurement found in several files (rounds) counts with its fastest time.
Quality of a reduction: the 1-pixel checkerboard must come out uniform grey (every
colour byte within ±2 of 127.5, alpha 255), and the photo's PSNR is taken against a
reduction computed in double precision with a Lanczos-3 filter. A setting that fails
the checkerboard does not count as a peer's time for that row.
"""
import collections
import glob
import json
import math
import os
import sys

import numpy as np

DIR = sys.argv[1]
PEERS = ["pillow", "opencv", "vips", "pixman", "cairo", "libpng", "lcms2"]
NAMES = {"pillow": "Pillow", "opencv": "OpenCV", "vips": "libvips", "pixman": "pixman", "cairo": "cairo",
         "libpng": "libpng", "lcms2": "lcms2"}
# row, label, limit row (physical limit), target text, target ratio, compared with
ROWS = [
    ("decode256", "PNG decode 256² (premultiplied)", None, "≤ 1.1 × libpng", 1.1, "libpng"),
    ("decodeTagged4096", "JPEG decode 4096², Display P3 → sRGB", "decodeUntagged4096", "≤ 1.3 × untagged", 1.3, "limit"),
    ("decodeAdobeRGB4096", "JPEG decode 4096², Adobe RGB (1998)-compatible → sRGB", None,
     "≤ 1.0 × fastest, ΔE76 ≤ 1", 1.0, None),
    ("reduce256to128", "setSize: 256→128", None, "≤ 1.0 × fastest", 1.0, None),
    ("reduce4096to2048", "setSize: 4096→2048", None, "≤ 1.0 × fastest", 1.0, None),
    ("firstReduce4096to2048", "setSize: 4096→2048, first call of a fresh process (90th percentile)", None,
     "≤ 1.3 × OpenCV", 1.3, "opencv"),
    ("reduce4096to1000", "setSize: 4096→1000", None, "≤ 1.0 × fastest", 1.0, None),
    ("enlarge1000to4096", "setSize: 1000→4096", None, "≤ 1.0 × fastest", 1.0, None),
    ("fit4096in1000x600", "setSizeFittingFrame: 4096² in 1000×600", None, "≤ 1.0 × fastest", 1.0, None),
    ("rotate45", "rotate: 45°, 4096²", None, "≤ 1.0 × fastest", 1.0, None),
    ("crop2048", "cropFrame: 2048² of 4096²", "cropRowMoves", "≤ 1.0 × fastest peer's crop", 1.0, None),
    ("cropEllipse4096", "cropTopEllipse: 4096²", None, "≤ 1.0 × cairo", 1.0, "cairo"),
    ("drawScaled256to128", "drawImage:inRect: 256→128", None, "≤ 1.0 × cairo", 1.0, "cairo"),
    ("fillEllipse4096", "drawEllipseInFrame:color: 4096²", None, "≤ 1.0 × cairo", 1.0, "cairo"),
    ("invert4096", "invertColors 4096²", "memcpy64MiB", "≤ 1.0 × memcpy", 1.0, "limit"),
    ("brightness4096", "setBrightness: 4096²", "memcpy64MiB", "≤ 2.0 × memcpy", 2.0, "limit"),
    ("quality4096", "setQuality: 0.5, 4096²", None, "≤ 1.0 × fastest", 1.0, None),
    ("copy4096", "copyWithZone 4096²", "memcpy64MiB", "—", None, "limit"),
    ("photoJPEG", "18-MP JPEG photo into a rep (imageBitmapRepWithImage)", "photoJPEG:libjpeg-turbo",
     "≤ 1.1 × libjpeg-turbo", 1.1, "limit"),
    ("encode256", "PNG encode 256² icon", None, "≤ 1.0 × fastest, bytes ≤ 1.1 × smallest", 1.0, None),
    ("mainJob", "main job, on disk with flushes (2 PNG in, 4 PNG out)", None, "≤ 0.25 × Pillow, bytes ≤ 1.15 ×", 0.25,
     "pillow"),
]
JUDGED = {"reduce256to128": (256, 128), "reduce4096to2048": (4096, 2048), "reduce4096to1000": (4096, 1000)}


def lanczos3(x):
    x = np.abs(x)
    return np.where(x < 3, np.sinc(x) * np.sinc(x / 3), 0.0)


def axis_weights(n, m):
    """Indices and weights (m × taps) of a Lanczos-3 reduction of n samples to m."""
    scale = n / m
    support = 3 * scale
    centres = (np.arange(m) + 0.5) * scale
    first = np.floor(centres - support).astype(int)
    taps = int(math.ceil(2 * support)) + 2
    idx = first[:, None] + np.arange(taps)[None, :]
    w = lanczos3((idx + 0.5 - centres[:, None]) / scale)
    w /= w.sum(axis=1, keepdims=True)
    return np.clip(idx, 0, n - 1), w


def reference(name, n, m):
    cache = os.path.join(DIR, f"reference.{name}.{m}.npy")
    if os.path.exists(cache):
        return np.load(cache)
    src = np.fromfile(os.path.join(DIR, f"{name}.argb"), np.uint8).reshape(n, n, 4)
    idx, w = axis_weights(n, m)
    horizontal = np.empty((n, m, 4))
    for r0 in range(0, n, 256):
        block = src[r0:r0 + 256].astype(np.float64)
        horizontal[r0:r0 + 256] = np.einsum("rmkc,mk->rmc", block[:, idx], w)
    out = np.zeros((m, m, 4))
    for k in range(idx.shape[1]):
        out += w[:, k][:, None, None] * horizontal[idx[:, k]]
    np.save(cache, out)
    return out


def judge():
    """{(row, peer, setting): (passes, worst deviation, PSNR)} from the output files."""
    quality = {}
    refs = {}
    for path in sorted(glob.glob(os.path.join(DIR, "out", "*.photo.*.argb"))):
        row, peer, setting, _, size, _ = os.path.basename(path).split(".")
        n, m = JUDGED[row]
        w, h = (int(v) for v in size.split("x"))
        photo = np.fromfile(path, np.uint8).reshape(h, w, 4).astype(np.float64)
        if (row, m) not in refs:
            refs[(row, m)] = reference(f"photo{n}", n, m)
        mse = np.mean((photo - refs[(row, m)]) ** 2) if (w, h) == (m, m) else float("inf")
        psnr = 10 * math.log10(255 ** 2 / mse) if mse > 0 else float("inf")
        checker_path = glob.glob(path.replace(".photo.", ".checker.").rsplit(".", 2)[0] + ".*.argb")[0]
        c = np.fromfile(checker_path, np.uint8).reshape(h, w, 4).astype(np.float64)
        worst = float(np.max(np.abs(c[:, :, 1:] - 127.5)))
        passes = bool(np.all(c[:, :, 0] == 255) and worst <= 2.0)
        quality[(row, peer, setting)] = (passes, worst, psnr)
    return quality


def ms_text(ms):
    return f"{ms:.3f}" if ms < 1 else f"{ms:.1f}" if ms < 100 else f"{ms:.0f}"


def main():
    # The same measurement from several rounds: the best one counts.
    best_of = {}
    for path in sys.argv[2:]:
        with open(path) as f:
            for r in (json.loads(line) for line in f if line.startswith("{")):
                key = (r["row"], r["peer"], r.get("setting"))
                kept = best_of.get(key)
                if kept is None or ("ms" in r and r["ms"] < kept["ms"]):
                    best_of[key] = r
    results = list(best_of.values())
    quality = judge()
    by_row = collections.defaultdict(list)
    for r in results:
        by_row[r["row"]].append(r)
    ours = {r["row"]: r for r in results
            if r["peer"] == "ours" and "/dev/shm" not in r["setting"] and r["setting"] != "from a picture"}

    def counts(r):
        q = quality.get((r["row"], r["peer"], "".join(c if c.isalnum() else "_" for c in r["setting"])))
        return q is None or q[0]

    def writes_alone(setting):
        w = [r for r in by_row["mainJobWrites"] if r["setting"] == setting]
        return f"the writes alone {ms_text(w[0]['ms'])}" if w else ""

    print("| Operation | Ours ms | " + " | ".join(NAMES[p] for p in PEERS) + " | Limit | Ours ÷ fastest peer | Target | Met |")
    print("|---|---:|" + "---|" * len(PEERS) + "---|---:|---|---|")
    for row, label, limit_row, target, target_ratio, against in ROWS:
        mine = ours.get(row)
        cells, best = [], None
        for peer in PEERS:
            candidates = [r for r in by_row[row] if r["peer"] == peer and counts(r)]
            if not candidates:
                cells.append("—")
                continue
            cells.append("; ".join(
                f"{ms_text(r['ms'])} ({r['setting']}" + (f", {r['bytes']} B)" if r["bytes"] >= 0 else ")")
                for r in sorted(candidates, key=lambda r: r["ms"])[:1 if row != "mainJob" else 4]))
            fastest = min(candidates, key=lambda r: r["ms"])
            if row == "mainJob":
                # Like with like: ours flushes each file and then the folder, on disk.
                flushed = [r for r in candidates if "fsync" in r["setting"] and "/dev/shm" not in r["setting"]]
                fastest = min(flushed, key=lambda r: r["ms"]) if flushed else None
            if fastest and against in (None, peer):
                if best is None or fastest["ms"] < best["ms"]:
                    best = fastest
        limit = ""
        limit_name, _, limit_peer = (limit_row or "").partition(":")
        limits = [r for r in by_row[limit_name] if not limit_peer or r["peer"] == limit_peer] if limit_row else []
        if limits:
            limit_result = limits[0]
            limit_label = "untagged" if limit_name == "decodeUntagged4096" else limit_result["peer"]
            limit = f"{limit_label} {ms_text(limit_result['ms'])}"
            if against == "limit":
                best = limit_result
        if row in ("encode256", "mainJob"):
            z = [r for r in by_row["encode256"] if r["peer"] in ("zlib", "libdeflate")]
            if row == "encode256" and z:
                limit = "; ".join(f"{r['peer']} {r['setting'].split(',')[0]}: {ms_text(r['ms'])}" for r in z)
            if row == "mainJob":
                limit = writes_alone("default")
        if row == "decodeAdobeRGB4096" and mine is not None and "untaggedMs" in mine:
            # For information: the conversion's share, against our own untagged decode.
            limit = (f"untagged {ms_text(mine['untaggedMs'])} ({mine['ms'] / mine['untaggedMs']:.2f} ×), "
                     f"ΔE76 {mine['deltaE']:.2f}")
        mine_text = "—" if mine is None else ms_text(mine["ms"])
        if mine is not None and "median" in mine:
            mine_text += f" (median {ms_text(mine['median'])}, {mine['runs']} runs)"
        if mine is not None and mine["bytes"] >= 0:
            mine_text += f" ({mine['bytes']} B)"
        ratio_text, met = "—", ""
        if mine is not None and best is not None:
            ratio = mine["ms"] / best["ms"]
            ratio_text = f"{ratio:.2f}"
            if target_ratio is not None:
                ok = ratio <= target_ratio
                if row == "mainJob" and best["bytes"] > 0:
                    size_ratio = mine["bytes"] / best["bytes"]
                    ratio_text += f" (bytes {size_ratio:.2f})"
                    ok = ok and size_ratio <= 1.15
                if row == "encode256":
                    sizes = [r["bytes"] for r in by_row[row] if r["peer"] in PEERS and r["bytes"] > 0]
                    if sizes:
                        size_ratio = mine["bytes"] / min(sizes)
                        ratio_text += f" (bytes {size_ratio:.2f} × smallest)"
                        ok = ok and size_ratio <= 1.1
                if row == "decodeAdobeRGB4096":
                    ok = ok and mine.get("deltaE", float("inf")) <= 1.0
                met = "yes" if ok else "no"
        print(f"| {label} | {mine_text} | " + " | ".join(cells) + f" | {limit} | {ratio_text} | {target} | {met} |")
    for r in by_row["mainJob"]:
        if r["peer"] == "ours" and "/dev/shm" in r["setting"]:
            # Both flush in /dev/shm too, where a flush costs next to nothing.
            pillow = [p for p in by_row["mainJob"] if p["peer"] == "pillow" and p["setting"].endswith("fsync, in /dev/shm")]
            ratio = f"{r['ms'] / pillow[0]['ms']:.2f}" if pillow else "—"
            print(f"| main job, in /dev/shm with flushes | {ms_text(r['ms'])} ({r['bytes']} B) | "
                  + (f"{ms_text(pillow[0]['ms'])} (LANCZOS, level 6, fsync)" if pillow else "—")
                  + f" | | | | | | {writes_alone(r['setting'])} | {ratio} | ≤ 0.25 × Pillow | {'yes' if pillow and r['ms'] <= 0.25 * pillow[0]['ms'] else 'no'} |")
    mem = ours.get("rotate45memory")
    if mem:
        ratio = mem["peakKiB"] / mem["largerKiB"]
        print(f"| peak memory of rotate: 45°, 4096² | {mem['peakKiB'] // 1024} MiB | | | | | | | "
              f"larger bitmap {mem['largerKiB'] // 1024} MiB | {ratio:.2f} × larger bitmap "
              f"({mem['duringKiB'] / mem['largerKiB']:.2f} × above the held picture) | ≤ 3.5 × | "
              f"{'yes' if ratio <= 3.5 else 'no'} |")
    photo_mem = ours.get("photoJPEGmemory")
    if photo_mem:
        ratio = photo_mem["peakKiB"] / photo_mem["pixelKiB"]
        print(f"| peak memory of the 18-MP JPEG photo into a rep | {photo_mem['peakKiB'] // 1024} MiB | | | | | | | "
              f"pixel bytes {photo_mem['pixelKiB'] // 1024} MiB | {ratio:.2f} × pixel bytes | ≤ 1.5 × | "
              f"{'yes' if ratio <= 1.5 else 'no'} |")
    print()
    print("The same rows on a rep just made from a decoded picture (imageBitmapRepWithImage) instead of one just copied:")
    print()
    print("| Operation | Ours ms, from a picture | Ours ms, on a copy |")
    print("|---|---:|---:|")
    for row, label, *_ in ROWS:
        for r in by_row[row]:
            if r["peer"] == "ours" and r["setting"] == "from a picture" and row in ours:
                print(f"| {label} | {ms_text(r['ms'])} | {ms_text(ours[row]['ms'])} |")
    print()
    print("Reductions: checkerboard worst deviation from 127.5 (rule ±2) and PSNR (dB) against Lanczos-3 in double precision.")
    print()
    print("| Operation | Peer | Setting | ms | Checkerboard | PSNR |")
    print("|---|---|---|---:|---|---:|")
    for row in JUDGED:
        for r in sorted(by_row[row], key=lambda r: (r["peer"] != "ours", r["peer"], r["ms"])):
            q = quality.get((row, r["peer"], "".join(c if c.isalnum() else "_" for c in r["setting"])))
            if q:
                verdict = f"{'pass' if q[0] else 'FAIL'} ({q[1]:.1f})"
                print(f"| {row} | {r['peer']} | {r['setting']} | {ms_text(r['ms'])} | {verdict} | {q[2]:.2f} |")


main()

"""The first call of a fresh process: OpenCV's side, and the summary of both sides.

  /usr/bin/python3 first_call.py DIR
      OpenCV's first 4096 → 2048 reduction (INTER_AREA, one thread) in this process: the
      picture is read and converted untimed, then the one call is timed; one JSON line.
  /usr/bin/python3 first_call.py --summary RUNS.jsonl...
      One JSON line per peer: its 90th percentile (nearest rank) as "ms", with the
      median and the number of processes in the setting.
"""
import collections
import json
import math
import os
import statistics
import sys
import time


def first_reduction(folder):
    import cv2
    import numpy as np
    cv2.setNumThreads(1)
    photo = np.fromfile(os.path.join(folder, "photo4096.argb"), dtype=np.uint8).reshape(4096, 4096, 4)
    photo = np.ascontiguousarray(photo[:, :, [1, 2, 3, 0]])
    t0 = time.perf_counter()
    cv2.resize(photo, (2048, 2048), interpolation=cv2.INTER_AREA)
    ms = (time.perf_counter() - t0) * 1000
    print(json.dumps({"row": "firstReduce4096to2048", "peer": "opencv", "setting": "area, first call in a process",
                      "ms": ms, "bytes": -1}), flush=True)


def summary(paths):
    times = collections.defaultdict(list)
    for path in paths:
        with open(path) as f:
            for r in (json.loads(line) for line in f if line.startswith("{")):
                times[(r["row"], r["peer"])].append(r["ms"])
    for (row, peer), ms in sorted(times.items()):
        ms.sort()
        p90 = ms[math.ceil(0.9 * len(ms)) - 1]
        setting = f"90th percentile of {len(ms)} fresh processes, median {statistics.median(ms):.1f}"
        print(json.dumps({"row": row, "peer": peer, "setting": setting, "ms": p90, "bytes": -1,
                          "median": statistics.median(ms), "runs": len(ms)}))


if sys.argv[1] == "--summary":
    summary(sys.argv[2:])
else:
    first_reduction(sys.argv[1])

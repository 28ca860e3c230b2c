"""The first 4096 → 2048 reduction of a fresh process in OpenCV (INTER_AREA), one thread:
the picture is read and converted untimed, then the one call is timed.

Usage: /usr/bin/python3 first_call.py DIR   (prints one JSON line; run once per process)
"""
import json
import os
import sys
import time

import cv2
import numpy as np

cv2.setNumThreads(1)
photo = np.fromfile(os.path.join(sys.argv[1], "photo4096.argb"), dtype=np.uint8).reshape(4096, 4096, 4)
photo = np.ascontiguousarray(photo[:, :, [1, 2, 3, 0]])
t0 = time.perf_counter()
cv2.resize(photo, (2048, 2048), interpolation=cv2.INTER_AREA)
ms = (time.perf_counter() - t0) * 1000
print(json.dumps({"row": "firstReduce4096to2048", "peer": "opencv", "setting": "area, first call in a process",
                  "ms": ms, "bytes": -1}), flush=True)

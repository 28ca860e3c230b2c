"""Pillow and OpenCV on the same input files as the library, one thread each.

Usage: /usr/bin/python3 python_peers.py DIR [colour]   (prints one JSON line per measurement;
colour: the colour rows alone)
Pictures go in premultiplied, as the library holds them ("RGBa" for Pillow), so that
no peer pays for a conversion the library does not make.
"""
import io
import json
import os
import statistics
import sys
import tempfile
import time

import cv2
import numpy as np
from PIL import Image, ImageDraw

cv2.setNumThreads(1)
DIR = sys.argv[1]


def median_ms(op, setup=None):
    """Median of at least 5 rounds (3 for slow ones), until a second has been spent in
    `op` or two have passed in all: short calls are timed over seconds, as in PeerRun.h."""
    if setup:
        setup()
    op()
    times = []
    start = time.perf_counter()
    while True:
        if setup:
            setup()
        t0 = time.perf_counter()
        op()
        times.append((time.perf_counter() - t0) * 1000)
        least = 3 if times[0] > 300 else 5
        if len(times) >= least and (sum(times) > 1000 or time.perf_counter() - start > 2):
            return statistics.median(times)


def report(row, peer, setting, ms, nbytes=-1):
    print(json.dumps({"row": row, "peer": peer, "setting": setting, "ms": ms, "bytes": nbytes}), flush=True)


def argb(name, side):
    a = np.fromfile(os.path.join(DIR, name + ".argb"), dtype=np.uint8).reshape(side, side, 4)
    return np.ascontiguousarray(a[:, :, [1, 2, 3, 0]])  # R, G, B, A premultiplied


def save_output(row, peer, setting, which, rgba):
    h, w = rgba.shape[:2]
    safe = "".join(c if c.isalnum() else "_" for c in setting)
    path = os.path.join(DIR, "out", f"{row}.{peer}.{safe}.{which}.{w}x{h}.argb")
    np.ascontiguousarray(rgba[:, :, [3, 0, 1, 2]]).tofile(path)


def measure(row, peer, setting, photo, checker, op):
    """Times op on the photo; a judged row (checker given) keeps both outputs."""
    out = [None]

    def run():
        out[0] = op(photo)
    report(row, peer, setting, median_ms(run))
    if checker is not None:
        as_array = (lambda x: np.asarray(x)) if peer == "pillow" else (lambda x: x)
        save_output(row, peer, setting, "photo", as_array(out[0]))
        save_output(row, peer, setting, "checker", as_array(op(checker)))


PILLOW_REDUCTIONS = [("box", Image.BOX), ("bilinear", Image.BILINEAR), ("hamming", Image.HAMMING),
                     ("bicubic", Image.BICUBIC), ("lanczos", Image.LANCZOS)]
OPENCV_REDUCTIONS = [("area", cv2.INTER_AREA), ("linear", cv2.INTER_LINEAR), ("cubic", cv2.INTER_CUBIC),
                     ("lanczos4", cv2.INTER_LANCZOS4)]


def resize_rows(inputs):
    for row, (photo, checker), to in [("reduce256to128", inputs["256"], 128),
                                      ("reduce4096to2048", inputs["4096"], 2048),
                                      ("reduce4096to1000", inputs["4096"], 1000)]:
        pp, pc = Image.fromarray(photo, "RGBa"), Image.fromarray(checker, "RGBa")
        for name, f in PILLOW_REDUCTIONS:
            measure(row, "pillow", name, pp, pc, lambda im, f=f: im.resize((to, to), f))
        if to * 2 == photo.shape[0]:
            measure(row, "pillow", "reduce(2) (box)", pp, pc, lambda im: im.reduce(2))
        for name, f in OPENCV_REDUCTIONS:
            measure(row, "opencv", name, photo, checker, lambda a, f=f: cv2.resize(a, (to, to), interpolation=f))
    photo1000 = argb("photo1000", 1000)
    p1000 = Image.fromarray(photo1000, "RGBa")
    for name, f in [("bilinear", Image.BILINEAR), ("bicubic", Image.BICUBIC), ("lanczos", Image.LANCZOS)]:
        measure("enlarge1000to4096", "pillow", name, p1000, None, lambda im, f=f: im.resize((4096, 4096), f))
    for name, f in [("linear", cv2.INTER_LINEAR), ("cubic", cv2.INTER_CUBIC)]:
        measure("enlarge1000to4096", "opencv", name, photo1000, None,
                lambda a, f=f: cv2.resize(a, (4096, 4096), interpolation=f))


def fit_rows(photo):
    # The picture fitted into a 1000 × 600 frame: 600 × 600, centred, bands transparent.
    def pillow_fit(im):
        canvas = Image.new("RGBa", (1000, 600))
        canvas.paste(im.resize((600, 600), Image.BOX), (200, 0))
        return canvas

    def opencv_fit(a):
        canvas = np.zeros((600, 1000, 4), np.uint8)
        canvas[:, 200:800] = cv2.resize(a, (600, 600), interpolation=cv2.INTER_AREA)
        return canvas
    measure("fit4096in1000x600", "pillow", "box", Image.fromarray(photo, "RGBa"), None, pillow_fit)
    measure("fit4096in1000x600", "opencv", "area", photo, None, opencv_fit)


def rotation_rows(photo):
    side = int(np.ceil(4096 * np.sqrt(2)))
    m = cv2.getRotationMatrix2D((2048, 2048), 45, 1.0)
    m[0, 2] += side / 2 - 2048
    m[1, 2] += side / 2 - 2048
    measure("rotate45", "opencv", "linear", photo, None,
            lambda a: cv2.warpAffine(a, m, (side, side), flags=cv2.INTER_LINEAR, borderMode=cv2.BORDER_CONSTANT))
    measure("rotate45", "pillow", "bilinear", Image.fromarray(photo, "RGBa"), None,
            lambda im: im.rotate(45, Image.BILINEAR, expand=True))


def pixel_rows(photo):
    pp = Image.fromarray(photo, "RGBa")
    measure("crop2048", "pillow", "crop", pp, None, lambda im: im.crop((1024, 1024, 3072, 3072)))
    measure("crop2048", "opencv", "slice copy", photo, None, lambda a: a[1024:3072, 1024:3072].copy())
    colour_only = np.array([255, 255, 255, 0], np.uint8)
    measure("invert4096", "opencv", "colour bytes (xor)", photo, None, lambda a: cv2.bitwise_xor(a, colour_only))
    scale = np.array([1.2, 1.2, 1.2, 1.0])
    measure("brightness4096", "opencv", "multiply, saturate", photo, None, lambda a: cv2.multiply(a, scale))

    def pillow_quality(im):
        return im.resize((2048, 2048), Image.BOX).resize((4096, 4096), Image.BILINEAR)

    def opencv_quality(a):
        half = cv2.resize(a, (2048, 2048), interpolation=cv2.INTER_AREA)
        return cv2.resize(half, (4096, 4096), interpolation=cv2.INTER_LINEAR)
    measure("quality4096", "pillow", "box down, bilinear up", pp, None, pillow_quality)
    measure("quality4096", "opencv", "area down, linear up", photo, None, opencv_quality)

    # Ellipse crop: an antialiased ellipse mask (4× supersampled, as Pillow draws none
    # of its own) keeping the picture inside it.
    def pillow_ellipse(im):
        mask = Image.new("L", (4096 * 2, 4096 * 2))
        ImageDraw.Draw(mask).ellipse((0, 0, 8191, 8191), fill=255)
        out = Image.new("RGBa", im.size)
        out.paste(im, (0, 0), mask.resize(im.size, Image.BOX))
        return out
    measure("cropEllipse4096", "pillow", "2x supersampled mask", pp, None, pillow_ellipse)

    def opencv_ellipse(a):
        mask = np.zeros((4096, 4096), np.uint8)
        cv2.ellipse(mask, ((2048, 2048), (4096, 4096), 0), 255, -1, cv2.LINE_AA)
        return cv2.multiply(a, cv2.merge([mask] * 4), scale=1 / 255)
    measure("cropEllipse4096", "opencv", "LINE_AA mask", photo, None, opencv_ellipse)
    canvas = photo.copy()
    measure("fillEllipse4096", "opencv", "LINE_AA", canvas, None,
            lambda a: cv2.ellipse(a, ((2048, 2048), (4096, 4096), 0), (51, 102, 153, 255), -1, cv2.LINE_AA))


def coding_rows():
    png = open(os.path.join(DIR, "photo256.png"), "rb").read()
    report("decode256", "pillow", "straight RGBA", median_ms(lambda: Image.open(io.BytesIO(png)).load()))
    buf = np.frombuffer(png, np.uint8)
    report("decode256", "opencv", "straight BGRA", median_ms(lambda: cv2.imdecode(buf, cv2.IMREAD_UNCHANGED)))
    icon = Image.open(os.path.join(DIR, "icon_full.png"))
    icon.load()
    sizes = {}

    def pillow_encode():
        out = io.BytesIO()
        icon.save(out, "PNG")
        sizes["pillow"] = out.tell()
    ms = median_ms(pillow_encode)
    report("encode256", "pillow", "default (6)", ms, sizes["pillow"])
    bgra = cv2.imread(os.path.join(DIR, "icon_full.png"), cv2.IMREAD_UNCHANGED)

    def opencv_encode():
        sizes["opencv"] = len(cv2.imencode(".png", bgra)[1])
    ms = median_ms(opencv_encode)
    report("encode256", "opencv", "default", ms, sizes["opencv"])


def photo_rows():
    jpeg = open(os.path.join(DIR, "photo18mp.jpg"), "rb").read()
    report("photoJPEG", "pillow", "RGB", median_ms(lambda: Image.open(io.BytesIO(jpeg)).load()))
    buf = np.frombuffer(jpeg, np.uint8)
    report("photoJPEG", "opencv", "BGR", median_ms(lambda: cv2.imdecode(buf, cv2.IMREAD_COLOR)))


def colour_rows():
    """The Adobe RGB photo decoded and converted to sRGB with ImageCms (lcms2), perceptual
    with black-point compensation, the transform built once beforehand."""
    from PIL import ImageCms
    jpeg = open(os.path.join(DIR, "photo4096adobe.jpg"), "rb").read()
    adobe = ImageCms.ImageCmsProfile(io.BytesIO(Image.open(io.BytesIO(jpeg)).info["icc_profile"]))
    transform = ImageCms.buildTransform(adobe, ImageCms.createProfile("sRGB"), "RGB", "RGB",
                                        renderingIntent=ImageCms.Intent.PERCEPTUAL,
                                        flags=ImageCms.FLAGS["BLACKPOINTCOMPENSATION"])

    def decode_and_convert():
        image = Image.open(io.BytesIO(jpeg))
        image.load()
        ImageCms.applyTransform(image, transform, inPlace=True)
    report("decodeAdobeRGB4096", "pillow", "ImageCms, RGB, in place", median_ms(decode_and_convert))


def main_job(fsync, parent=None):
    """The Trash job in Pillow: two files in, LANCZOS reductions, four files written
    through a temporary file and a rename each."""
    folder = tempfile.mkdtemp(prefix="qv-peers-pillow-", dir=parent)
    full_path, empty_path = (os.path.join(DIR, n) for n in ("icon_full.png", "icon_empty.png"))

    def write(image, name):
        path = os.path.join(folder, name)
        fd, temporary = tempfile.mkstemp(dir=folder)
        with os.fdopen(fd, "wb") as out:
            image.save(out, "PNG")
            if fsync:
                out.flush()
                os.fsync(out.fileno())
        os.replace(temporary, path)

    def job():
        full, empty = Image.open(full_path), Image.open(empty_path)
        full.load(), empty.load()
        if full.size != (256, 256) or empty.size != (256, 256):
            raise ValueError("not 256 x 256")
        small_full, small_empty = full.resize((128, 128), Image.LANCZOS), empty.resize((128, 128), Image.LANCZOS)
        for image, name in [(empty, "trashempty@2x.png"), (full, "trashfull@2x.png"),
                            (small_empty, "trashempty.png"), (small_full, "trashfull.png")]:
            write(image, name)
        if fsync:
            d = os.open(folder, os.O_RDONLY)
            os.fsync(d)
            os.close(d)
    ms = median_ms(job)
    nbytes = sum(os.path.getsize(os.path.join(folder, n)) for n in os.listdir(folder))
    for n in os.listdir(folder):
        os.remove(os.path.join(folder, n))
    os.rmdir(folder)
    where = ", in /dev/shm" if parent else ""
    report("mainJob", "pillow", "LANCZOS, level 6" + (", fsync" if fsync else "") + where, ms, nbytes)


def main():
    if len(sys.argv) > 2 and sys.argv[2] == "colour":  # the colour rows alone
        colour_rows()
        return
    coding_rows()
    colour_rows()
    photo4096 = argb("photo4096", 4096)
    inputs = {"256": (argb("photo256", 256), argb("checker256", 256)),
              "4096": (photo4096, argb("checker4096", 4096))}
    resize_rows(inputs)
    fit_rows(photo4096)
    rotation_rows(photo4096)
    pixel_rows(photo4096)
    photo_rows()
    main_job(False)
    main_job(True)
    if os.path.isdir("/dev/shm"):
        main_job(False, "/dev/shm")
        main_job(True, "/dev/shm")


main()

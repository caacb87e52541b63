"""Reviewed reference images for screenshots: each is kept as 8 x 8 block averages of the
screenshot in a folder of fixtures/, compared with a tolerance, and rewritten when the test runs
with TC_UPDATE_REFERENCES=1 (look at the new screenshots before keeping them)."""
import os
import struct
import zlib

from harness import check, read_png

BLOCK = 8


def blocks(img):
    """8 x 8 block averages, row by row, as (r, g, b) tuples."""
    w, h, ch = img.width // BLOCK, img.height // BLOCK, img.channels
    out = []
    for by in range(h):
        sums = [[0, 0, 0] for _ in range(w)]
        for y in range(by * BLOCK, by * BLOCK + BLOCK):
            row = img.rows[y]
            for bx in range(w):
                a, b = bx * BLOCK * ch, (bx + 1) * BLOCK * ch
                s = sums[bx]
                s[0] += sum(row[a:b:ch])
                s[1] += sum(row[a + 1:b:ch])
                s[2] += sum(row[a + 2:b:ch])
        out.extend(tuple(v // (BLOCK * BLOCK) for v in s) for s in sums)
    return w, h, out


def write_png(path, w, h, pixels):
    raw = b"".join(b"\x00" + bytes(c for p in pixels[y * w:(y + 1) * w] for c in p)
                   for y in range(h))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def compare(folder, name, img, mean_limit=4, p99_limit=32):
    """Mean and 99th-percentile block difference against the reference image in folder."""
    w, h, got = blocks(img)
    path = os.path.join(folder, name + ".png")
    if os.environ.get("TC_UPDATE_REFERENCES") == "1":
        os.makedirs(folder, exist_ok=True)
        write_png(path, w, h, got)
        print("wrote " + path)
        return
    if not os.path.exists(path):
        check(False, "reference image %s exists" % path)
        return
    ref = read_png(path)
    check((ref.width, ref.height) == (w, h), name + ": reference size")
    if (ref.width, ref.height) != (w, h):
        return
    diffs = sorted(max(abs(a - b) for a, b in zip(ref.pixel(i % w, i // w)[:3], got[i]))
                   for i in range(w * h))
    mean = sum(diffs) / len(diffs)
    p99 = diffs[int(len(diffs) * 0.99)]
    print("%s: mean block difference %.2f, 99th percentile %d" % (name, mean, p99))
    check(mean < mean_limit and p99 < p99_limit, name + ": matches the reviewed image within tolerance")

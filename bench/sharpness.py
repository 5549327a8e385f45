"""How sharp a screen picture is beside a reference of the same screen:
the mean gradient magnitude of each (forward differences of the luma), and
their ratio, with the share of pixels that differ. Pictures are binary PPM,
as `grim -t ppm` writes them; plain Python, so that the bench needs nothing
beyond what the tests do."""

import math


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at : at + 1].isspace():
            at += 1
        if data[at : at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end : end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[at + 1 : at + 1 + 3 * width * height]
    return width, height, pixels


def luma(pixels):
    return [
        (299 * r + 587 * g + 114 * b) // 1000
        for r, g, b in zip(pixels[0::3], pixels[1::3], pixels[2::3])
    ]


def mean_gradient(width, height, pixels):
    y = luma(pixels)
    total = 0.0
    for row in range(height - 1):
        start = row * width
        line = y[start : start + width]
        below = y[start + width : start + 2 * width]
        total += sum(
            math.hypot(line[x + 1] - line[x], below[x] - line[x]) for x in range(width - 1)
        )
    return total / ((width - 1) * (height - 1))


def compare(shown_path, reference_path):
    """(gradient ratio shown / reference, share of pixels that differ)."""
    w1, h1, shown = read_ppm(shown_path)
    w2, h2, reference = read_ppm(reference_path)
    if (w1, h1) != (w2, h2):
        raise ValueError(f"{shown_path} is {w1}x{h1}, {reference_path} {w2}x{h2}")
    ratio = mean_gradient(w1, h1, shown) / mean_gradient(w2, h2, reference)
    differing = sum(
        1
        for a, b in zip(
            zip(shown[0::3], shown[1::3], shown[2::3]),
            zip(reference[0::3], reference[1::3], reference[2::3]),
        )
        if a != b
    )
    return ratio, differing / (w1 * h1)

"""Pictures for the end-to-end tests, made and compared with ImageMagick:
a noisy desktop in which any misplaced pixel shows, crops, single pixels,
and a pixel-for-pixel comparison. Neither session is needed."""

import subprocess


def make_picture(path, width, height, seed=7):
    """A deterministic noisy picture: any misplaced pixel shows in a compare."""
    subprocess.run(
        ["convert", "-seed", str(seed), "-size", f"{width}x{height}", "plasma:"]
        + ["-seed", str(seed), "+noise", "Random", "-depth", "8", "-type", "TrueColor", path],
        check=True,
    )
    return path


def crop(picture, x, y, width, height, path):
    """Writes the width x height block of `picture` at (x, y) to `path`."""
    subprocess.run(
        ["convert", picture, "-crop", f"{width}x{height}+{x}+{y}", "+repage", path], check=True
    )
    return path


def pixel(picture, x, y):
    """(r, g, b) of one pixel, 0-255 each."""
    out = subprocess.run(
        ["convert", picture, "-crop", f"1x1+{x}+{y}", "-format"]
        + ["%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]", "info:"],
        stdout=subprocess.PIPE,
        check=True,
    ).stdout
    return tuple(int(v) for v in out.decode().split(","))


def pixels_equal(a, b):
    """True when two pictures have the same size and the same pixels."""
    result = subprocess.run(
        ["compare", "-metric", "AE", a, b, "null:"], stdout=subprocess.PIPE, stderr=subprocess.PIPE
    )
    return result.returncode == 0 and result.stderr.strip() in (b"0", b"0 (0)")


def block_pixels(picture, x, y, width, height):
    """The width x height block of `picture` at (x, y), as rows of (r, g, b)."""
    raw = subprocess.run(
        [
            "convert",
            picture,
            "-crop",
            f"{width}x{height}+{x}+{y}",
            "+repage",
            "-depth",
            "8",
            "rgb:-",
        ],
        stdout=subprocess.PIPE,
        check=True,
    ).stdout
    return [
        [tuple(raw[(r * width + c) * 3 : (r * width + c) * 3 + 3]) for c in range(width)]
        for r in range(height)
    ]

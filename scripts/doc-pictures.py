#!/usr/bin/env python3
"""The X side of scripts/doc-pictures.sh: finds the program's windows on the
Xvfb server, presses its buttons and keys as a user would (XTest), and turns
the server's screen (Xvfb -fbdir writes it as an XWD file) or a picture the
program wrote into a small palette PNG.

    doc-pictures.py wait WINDOW [SECONDS]      prints the window's x y w h
    doc-pictures.py input WINDOW ACTION...     ACTION: X,Y (a left click),
                                               wheel:N,X,Y (N notches down,
                                               negative up), key:NAME, sleep:S,
                                               park (the pointer to a corner);
                                               X and Y are inside WINDOW
    doc-pictures.py shot SCREEN X Y W H OUT    a part of the screen
    doc-pictures.py small IN OUT               a PNG of the program's, smaller

WINDOW is the start of a top-level window's title. Only the standard library
and libX11/libXtst (Debian: libx11-6, libxtst6) are used.
"""
import ctypes
import struct
import sys
import time
import zlib


# --- X: windows and input ---------------------------------------------------

def display():
    x11 = ctypes.CDLL("libX11.so.6")
    try:
        xtest = ctypes.CDLL("libXtst.so.6")
    except OSError:
        sys.exit("doc-pictures.py: libXtst.so.6 is missing (Debian: apt-get install libxtst6)")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                               ctypes.POINTER(ctypes.c_uint)]
    x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
    x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
        [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
    x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
    d = x11.XOpenDisplay(None)
    if not d:
        sys.exit("doc-pictures.py: no X display (run under xvfb-run)")
    return x11, xtest, ctypes.c_void_p(d)


def find_window(x11, d, title):
    """x, y, w, h of the first mapped top-level window whose title starts with title."""
    root = x11.XDefaultRootWindow(d)
    r, p = ctypes.c_ulong(), ctypes.c_ulong()
    children, n = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    x11.XQueryTree(d, root, ctypes.byref(r), ctypes.byref(p), ctypes.byref(children), ctypes.byref(n))
    attributes = ctypes.create_string_buffer(256)  # XWindowAttributes: map_state at byte 92 on x86-64
    for k in range(n.value):
        name = ctypes.c_char_p()
        if not x11.XFetchName(d, children[k], ctypes.byref(name)) or not name.value:
            continue
        if not name.value.decode("utf-8", "replace").startswith(title):
            continue
        x11.XGetWindowAttributes(d, children[k], attributes)
        if struct.unpack_from("i", attributes, 92)[0] != 2:  # IsViewable
            continue
        g = [ctypes.c_int(), ctypes.c_int(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()]
        x11.XGetGeometry(d, children[k], ctypes.byref(r), *[ctypes.byref(v) for v in g])
        return g[0].value, g[1].value, g[2].value, g[3].value
    return None


def wait_window(title, seconds):
    x11, _, d = display()
    end = time.time() + seconds
    while time.time() < end:
        found = find_window(x11, d, title)
        if found:
            time.sleep(2)  # let it paint
            print(*found)
            return
        time.sleep(0.5)
    sys.exit(f"doc-pictures.py: no window \"{title}\" after {seconds:g} s")


def give_input(title, actions):
    x11, xtest, d = display()
    found = find_window(x11, d, title)
    if not found:
        sys.exit(f"doc-pictures.py: no window \"{title}\"")
    wx, wy = found[0], found[1]

    def button(b, x, y):
        xtest.XTestFakeMotionEvent(d, -1, wx + x, wy + y, 0)
        xtest.XTestFakeButtonEvent(d, b, 1, 0)
        xtest.XTestFakeButtonEvent(d, b, 0, 0)
        x11.XFlush(d)

    for action in actions:
        if action.startswith("key:"):
            code = x11.XKeysymToKeycode(d, x11.XStringToKeysym(action[4:].encode()))
            xtest.XTestFakeKeyEvent(d, code, 1, 0)
            xtest.XTestFakeKeyEvent(d, code, 0, 0)
            x11.XFlush(d)
        elif action.startswith("sleep:"):
            time.sleep(float(action[6:]))
            continue
        elif action == "park":
            # The pointer out of the way, at the screen's bottom right (Xvfb draws it).
            screen = x11.XDefaultScreen(d)
            xtest.XTestFakeMotionEvent(d, -1, x11.XDisplayWidth(d, screen) - 1, x11.XDisplayHeight(d, screen) - 1, 0)
            x11.XFlush(d)
        elif action.startswith("wheel:"):
            n, x, y = map(int, action[6:].split(","))
            for _ in range(abs(n)):
                button(5 if n > 0 else 4, x, y)
                time.sleep(0.1)
        else:
            x, y = map(int, action.split(","))
            button(1, x, y)
        time.sleep(0.7)


# --- pictures ---------------------------------------------------------------

def read_xwd(path, x0, y0, w, h):
    """Rows of RGB bytes of a part of an XWD screen (32 bits a pixel, as Xvfb writes it)."""
    data = open(path, "rb").read()
    head = struct.unpack(">25I", data[:100])
    header_size, width, height, byte_order, bits, line = head[0], head[4], head[5], head[7], head[11], head[12]
    if bits != 32 or x0 + w > width or y0 + h > height:
        sys.exit(f"doc-pictures.py: {path}: {bits} bits a pixel, {width} x {height}")
    start = header_size + head[19] * 12  # after the colour entries
    order = (2, 1, 0) if byte_order == 0 else (1, 2, 3)
    rows = []
    for y in range(y0, y0 + h):
        pixels = data[start + y * line + x0 * 4:start + y * line + (x0 + w) * 4]
        row = bytearray(w * 3)
        for c in range(3):
            row[c::3] = pixels[order[c]::4]
        rows.append(bytes(row))
    return w, h, rows


def read_png(path):
    """Width, height and rows of RGB bytes of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    pos, packed = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                sys.exit(f"doc-pictures.py: {path}: not an 8-bit RGB(A) picture")
        elif kind == b"IDAT":
            packed += body
        pos += 12 + n
    raw = zlib.decompress(packed)
    step = 3 if colour == 2 else 4
    stride = w * step
    previous = bytearray(stride)
    rows = []
    for y in range(h):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = previous[i]
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif kind == 4:
                c = previous[i - step] if i >= step else 0
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        if step == 4:
            rgb = bytearray(w * 3)
            for c in range(3):
                rgb[c::3] = line[c::4]
            line = rgb
        rows.append(bytes(line))
    return w, h, rows


def write_palette_png(path, w, h, rows):
    """Writes the rows with a palette of at most 256 colours: the picture's own
    colours when it has no more, otherwise its 256 commonest at 4 bits a
    channel, every other colour drawn as the nearest of those."""
    counts = {}
    for row in rows:
        for i in range(0, len(row), 3):
            key = row[i:i + 3]
            counts[key] = counts.get(key, 0) + 1
    if len(counts) <= 256:
        palette = list(counts)
        index = {c: k for k, c in enumerate(palette)}
    else:
        coarse = {}
        for colour, n in counts.items():
            key = (colour[0] >> 4, colour[1] >> 4, colour[2] >> 4)
            total = coarse.setdefault(key, [0, 0, 0, 0])
            for c in range(3):
                total[c] += colour[c] * n
            total[3] += n
        kept = sorted(coarse, key=lambda k: -coarse[k][3])[:256]
        palette = [bytes(round(coarse[k][c] / coarse[k][3]) for c in range(3)) for k in kept]
        nearest = {}
        index = {}
        for colour in counts:
            key = (colour[0] >> 4, colour[1] >> 4, colour[2] >> 4)
            if key not in nearest:
                nearest[key] = min(range(len(palette)),
                                   key=lambda p: sum((palette[p][c] - colour[c]) ** 2 for c in range(3)))
            index[colour] = nearest[key]
    lines = []
    for row in rows:
        lines.append(b"\0" + bytes(index[row[i:i + 3]] for i in range(0, len(row), 3)))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 3, 0, 0, 0)) +
                  chunk(b"PLTE", b"".join(palette)) + chunk(b"IDAT", zlib.compress(b"".join(lines), 9)) +
                  chunk(b"IEND", b""))


def main(args):
    if len(args) >= 2 and args[0] == "wait":
        wait_window(args[1], float(args[2]) if len(args) > 2 else 60)
    elif len(args) >= 2 and args[0] == "input":
        give_input(args[1], args[2:])
    elif len(args) == 7 and args[0] == "shot":
        write_palette_png(args[6], *read_xwd(args[1], *map(int, args[2:6])))
    elif len(args) == 3 and args[0] == "small":
        write_palette_png(args[2], *read_png(args[1]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])

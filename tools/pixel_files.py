"""Small image-file helpers shared by the asset tools (standard library only).

Images are plain records: (width, height, pixels) where pixels is a list of
rows, each a list of (r, g, b) tuples, row 0 at the top.
"""

import struct
import zlib


def write_bmp(path, width, height, rows):
    """Writes a 24-bit uncompressed bottom-up Windows BMP (BITMAPINFOHEADER)."""
    stride = (width * 3 + 3) & ~3
    pixel_bytes = stride * height
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for r, g, b in rows[y]:
            line += bytes((b, g, r))
        line += bytes(stride - len(line))
        data += line
    file_header = struct.pack("<2sIHHI", b"BM", 14 + 40 + pixel_bytes, 0, 0, 14 + 40)
    info_header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0,
                              pixel_bytes, 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(file_header + info_header + data)


def read_bmp(path):
    """Reads a 24-bit uncompressed BMP as written by write_bmp (either row order)."""
    with open(path, "rb") as source:
        blob = source.read()
    if blob[:2] != b"BM" or len(blob) < 54:
        raise ValueError(path + ": not a BMP file")
    offset, = struct.unpack_from("<I", blob, 10)
    header_size, width, height, _, bits, compression = struct.unpack_from("<IiiHHI", blob, 14)
    if header_size < 40 or bits != 24 or compression != 0 or width <= 0 or height == 0:
        raise ValueError(path + ": only uncompressed 24-bit BMP files are read")
    stride = (width * 3 + 3) & ~3
    bottom_up = height > 0
    height = abs(height)
    if offset + stride * height > len(blob):
        raise ValueError(path + ": pixel data cut short")
    rows = []
    for y in range(height):
        stored = height - 1 - y if bottom_up else y
        start = offset + stored * stride
        rows.append([(blob[start + 3 * x + 2], blob[start + 3 * x + 1], blob[start + 3 * x])
                     for x in range(width)])
    return width, height, rows


def write_png(path, width, height, rows):
    """Writes an 8-bit RGB PNG."""
    def chunk(kind, payload):
        body = kind + payload
        return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body))

    raw = bytearray()
    for row in rows:
        raw.append(0)
        for pixel in row:
            raw += bytes(pixel)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                  + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def scale_rows(rows, factor):
    """Enlarges an image by pixel repetition."""
    scaled = []
    for row in rows:
        wide = [pixel for pixel in row for _ in range(factor)]
        scaled.extend(list(wide) for _ in range(factor))
    return scaled

"""A small PNG reader and writer (8-bit RGB and RGBA, no interlace) on zlib alone."""

import struct
import zlib

_MASKS = {}


def _add_bytes(line, previous):
    """line + previous byte by byte, modulo 256, on whole rows at once (no carry between
    bytes: the low seven bits are added, the high bit is the exclusive or)."""
    size = len(line)
    if size not in _MASKS:
        _MASKS[size] = (int.from_bytes(b'\x7f' * size, 'little'),
                        int.from_bytes(b'\x80' * size, 'little'))
    low, high = _MASKS[size]
    x = int.from_bytes(line, 'little')
    y = int.from_bytes(previous, 'little')
    return bytearray((((x & low) + (y & low)) ^ ((x ^ y) & high)).to_bytes(size, 'little'))


def read_png(path):
    """(width, height, bytes per pixel, rows): each row a bytearray of the pixels' channels."""
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError(path + ': not a PNG file')
    pos = 8
    idat = b''
    width = height = depth = colour = interlace = 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        elif kind == b'IEND':
            break
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError(path + ': only 8-bit RGB or RGBA without interlace is read')
    bpp = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows = []
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        if kind == 2:
            line = _add_bytes(line, previous)
        elif kind != 0:
            _unfilter(kind, line, previous, bpp)
        rows.append(line)
        previous = line
    return width, height, bpp, rows


def _unfilter(kind, line, previous, bpp):
    """Undoes the filters Sub (1), Average (3) and Paeth (4) of one row in place."""
    for x in range(len(line)):
        left = line[x - bpp] if x >= bpp else 0
        up = previous[x]
        corner = previous[x - bpp] if x >= bpp else 0
        if kind == 1:
            line[x] = (line[x] + left) & 255
        elif kind == 3:
            line[x] = (line[x] + (left + up) // 2) & 255
        elif kind == 4:
            guess = left + up - corner
            pa, pb, pc = abs(guess - left), abs(guess - up), abs(guess - corner)
            best = left if pa <= pb and pa <= pc else up if pb <= pc else corner
            line[x] = (line[x] + best) & 255


def write_png(path, width, height, bpp, rows):
    """Writes rows as read_png gives them."""
    raw = b''.join(b'\0' + bytes(row) for row in rows)

    def chunk(kind, body):
        return (struct.pack('>I', len(body)) + kind + body +
                struct.pack('>I', zlib.crc32(kind + body)))

    header = struct.pack('>IIBBBBB', width, height, 8, 6 if bpp == 4 else 2, 0, 0, 0)
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
                  chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def count_colour(image, colour, box):
    """How many pixels in box (left, top, right, bottom) have exactly the RGB colour."""
    width, height, bpp, rows = image
    left, top, right, bottom = (max(0, box[0]), max(0, box[1]), min(width, box[2]),
                                min(height, box[3]))
    target = bytes(colour)
    count = 0
    for y in range(top, bottom):
        row = rows[y]
        for x in range(left, right):
            if row[x * bpp:x * bpp + 3] == target:
                count += 1
    return count

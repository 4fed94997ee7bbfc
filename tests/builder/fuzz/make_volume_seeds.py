#!/usr/bin/env python3
"""Writes the seeds of the volume set fuzz target: the program file split into
sets as the build writes them (one, two and three diskettes), a set in the
wrong order, one with a volume missing and one whose total lies.

    make_volume_seeds.py PROGRAM_FILE OUT_DIRECTORY
"""
import os
import struct
import sys
import zlib

MAGIC = 0xE5A6203C
IDENTIFIER = 0x5EED0001


def volume(number, data, total):
    header = struct.pack("<IIIII", MAGIC, IDENTIFIER, number, len(data), zlib.adler32(data))
    if number == 1:
        header += struct.pack("<Q", total)
    return header + data


def split(program, parts):
    step = -(-len(program) // parts)
    return [program[i:i + step] for i in range(0, len(program), step)]


def record(diskette, number, data):
    # The target's file numbers: 1 + byte // 3 % 8; its diskette: byte % 3.
    return bytes([diskette + 3 * (number - 1)]) + struct.pack("<H", len(data)) + data


def seed(diskettes, volumes):
    """volumes: (diskette, number, bytes) in the order they are written."""
    return bytes([diskettes - 1]) + b"".join(record(*v) for v in volumes)


def main():
    program = open(sys.argv[1], "rb").read()
    out = sys.argv[2]
    os.makedirs(out, exist_ok=True)
    total = len(program)
    seeds = {}
    for parts in (1, 2, 3):
        pieces = split(program, parts)
        seeds[f"set-of-{parts}"] = seed(parts, [
            (i, i + 1, volume(i + 1, piece, total)) for i, piece in enumerate(pieces)])
    a, b = split(program, 2)
    seeds["wrong-order"] = seed(2, [(0, 2, volume(2, b, total)), (1, 1, volume(1, a, total))])
    seeds["volume-missing"] = seed(2, [(0, 1, volume(1, a, total))])
    seeds["total-lies"] = seed(1, [(0, 1, volume(1, program, 0xFFFFFFFFFFFF))])
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the seeds of the volume set fuzz target: the program file split into
sets as the build writes them (one, two and three diskettes), a set in the
wrong order, one with a volume missing, one whose total lies, and the hostile
ones: the highest number a name can carry, number 0, numbers that skip, two
files with one number and a header whose number is not the name's.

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


def record(diskette, number, data, form=1):
    # The target's diskette: byte % 3; the name's form: byte // 3 % 6 (1 is
    # "volmoN.bin", 3 the same with leading zeros).
    return bytes([diskette + 3 * form]) + struct.pack("<IH", number, len(data)) + data


def seed(diskettes, volumes):
    """volumes: (diskette, number, bytes[, form]) in the order they are written."""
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
    highest = 0xFFFFFFFF
    seeds["highest-number"] = seed(1, [(0, highest, volume(highest, program[:117], total))])
    seeds["number-0"] = seed(1, [(0, 0, volume(0, a, total))])
    seeds["numbers-skip"] = seed(2, [(0, 1, volume(1, a, total)), (1, 3, volume(3, b, total)),
                                     (1, 7, volume(7, b, total))])
    seeds["one-number-twice"] = seed(2, [(0, 1, volume(1, a, total)), (1, 2, volume(2, b, total)),
                                         (1, 2, volume(2, b, total), 3)])
    seeds["header-not-name"] = seed(2, [(0, 1, volume(1, a, total)), (1, 2, volume(3, b, total))])
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()

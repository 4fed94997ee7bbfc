#!/usr/bin/env python3
"""Writes payload members for tests and benchmarks: NAME=SIZE gives SIZE
pseudo-random bytes that depend on the name only; NAME=@PATH copies PATH.

    make_test_members.py DIRECTORY NAME=SIZE|NAME=@PATH ...
"""
import os
import random
import shutil
import sys


def main():
    directory = sys.argv[1]
    os.makedirs(directory, exist_ok=True)
    for request in sys.argv[2:]:
        name, what = request.split("=", 1)
        target = os.path.join(directory, name)
        if what.startswith("@"):
            shutil.copyfile(what[1:], target)
        else:
            with open(target, "wb") as out:
                out.write(random.Random(name).randbytes(int(what)))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes a sample game folder: UNIT0.DAT to UNIT4.DAT made up by this project.

They have the size and the flag bytes of the game's unit files, filled with made-up bytes; they
are not the game's own data, only something to open the editor on.
"""
import random
import sys
from pathlib import Path

# The unit file's layout as the core's corps table (unitdata/CorpsTable.cpp) has it; the core's tests
# fail when the two disagree.
UNIT_FILE_SIZE = 14000
FLAG_BYTE = 22
# The corps's unit entries by base offset, display entry first.
CORPS = [
    [3, 143, 213, 283, 353, 423],
    [493, 563, 633],
    [1123, 1193],
    [1263, 1333, 1403, 1473],
]


def sample_note(note: int) -> bytes:
    rng = random.Random(4000 + note)  # fixed seeds: the same files every time
    data = bytearray(rng.randrange(256) for _ in range(UNIT_FILE_SIZE))
    for bases in CORPS:
        flags = rng.randrange(4)
        for base in bases:
            data[base + FLAG_BYTE] = (data[base + FLAG_BYTE] & 0xFC) | flags
    return bytes(data)


def main() -> None:
    folder = Path(sys.argv[1] if len(sys.argv) > 1 else "sample-game")
    folder.mkdir(parents=True, exist_ok=True)
    for note in range(5):
        (folder / f"UNIT{note}.DAT").write_bytes(sample_note(note))
    print(folder)


if __name__ == "__main__":
    main()

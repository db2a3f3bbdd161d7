#!/usr/bin/env python3
"""Writes a sample game folder: UNIT0.DAT to UNIT4.DAT made up by this project, and backups of the
red note (UNIT1.DAT) in velmoria-backup.

They have the size and the flag bytes of the game's unit files, filled with made-up bytes; they
are not the game's own data, only something to open the editor on. The backup folder is made
afresh each time, so that the backups dialog shows the same list every time.
"""
import random
import shutil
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
SWORDSMEN, CAVALRY, DRAGON_KNIGHTS, ENGINEERS = range(4)
BACKUP_FOLDER = "velmoria-backup"


def with_flags(data: bytes, corps: int, flags: int) -> bytes:
    changed = bytearray(data)
    for base in CORPS[corps]:
        changed[base + FLAG_BYTE] = (changed[base + FLAG_BYTE] & 0xFC) | flags
    return bytes(changed)


def sample_note(note: int) -> bytes:
    rng = random.Random(4000 + note)  # fixed seeds: the same files every time
    data = bytes(rng.randrange(256) for _ in range(UNIT_FILE_SIZE))
    for corps in range(len(CORPS)):
        data = with_flags(data, corps, rng.randrange(4))
    return data


def flags_of(data: bytes, corps: int) -> int:
    return data[CORPS[corps][0] + FLAG_BYTE] & 0x03


def with_other_bytes(data: bytes) -> bytes:
    """The note as the game might have left it: a few bytes that are no flags changed."""
    changed = bytearray(data)
    for offset in (10, 700, 9000):
        changed[offset] ^= 0x10
    return bytes(changed)


def sample_backups(note: bytes) -> dict:
    """Backups of the red note by name, oldest first: the note before its first change, a save that
    changed other bytes, one after the clock went back, and one that is the same as the note."""
    first = with_flags(with_flags(note, SWORDSMEN, flags_of(note, SWORDSMEN) ^ 1), ENGINEERS,
                       flags_of(note, ENGINEERS) ^ 2)
    return {
        "UNIT1-20261201-093000.DAT": first,
        "UNIT1-20261216-024500.DAT": with_other_bytes(note),
        "UNIT1-20261216-024500-2.DAT": with_flags(note, CAVALRY, flags_of(note, CAVALRY) ^ 3),
        "UNIT1-20261217-080000.DAT": note,
    }


def main() -> None:
    folder = Path(sys.argv[1] if len(sys.argv) > 1 else "sample-game")
    folder.mkdir(parents=True, exist_ok=True)
    for note in range(5):
        (folder / f"UNIT{note}.DAT").write_bytes(sample_note(note))
    backups = folder / BACKUP_FOLDER
    shutil.rmtree(backups, ignore_errors=True)
    backups.mkdir()
    for name, content in sample_backups(sample_note(1)).items():
        (backups / name).write_bytes(content)
    print(folder)


if __name__ == "__main__":
    main()

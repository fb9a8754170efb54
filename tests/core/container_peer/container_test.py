"""Checks the stored-file container from outside, with a reader and a writer of its own."""

import base64
import json
import pathlib
import random
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

PEER = sys.argv.pop(1)
MAGIC = 0x777611FE
COMPRESSED = 1
SCRAMBLED = 8
TEXT_FORM = 999999


def scramble(data):
    """Scrambling undoes itself: each byte is XORed with the top byte of a generator's state."""
    state, result = 0x51565246, bytearray(data)
    for index in range(len(result)):
        state = (state * 1664525 + 1013904223) & 0xFFFFFFFF
        result[index] ^= state >> 24
    return bytes(result)


def pack(record, flags):
    text = json.dumps(record).encode()
    if flags == TEXT_FORM:
        return b"Storage:" + text + b"\n"
    header = struct.pack("<4i", 8, flags, MAGIC, len(text))
    stored = zlib.compress(text) if flags & COMPRESSED else text
    if flags & SCRAMBLED:
        stored = scramble(stored)
    if not flags & COMPRESSED:
        return header + stored
    return header + struct.pack("<i", len(stored)) + stored


def unpack(data):
    """The record and its flags."""
    if data.startswith(b"Storage:"):
        return json.loads(data[8:]), TEXT_FORM
    size, flags, magic, length = struct.unpack_from("<4i", data)
    assert (size, magic) == (8, MAGIC)
    text = data[16:]
    if flags & COMPRESSED:
        assert struct.unpack_from("<i", text) == (len(text) - 4,)
        text = text[4:]
    if flags & SCRAMBLED:
        text = scramble(text)
    if flags & COMPRESSED:
        text = zlib.decompress(text)
    assert len(text) == length
    return json.loads(text), flags


def sample(data):
    return {
        "Title": 'Grüße, "世界" 😀\n',
        "Number": 2**53 + 1,
        "Absent": None,
        "Points": [{"x": 0.1, "y": -2.5}] * 20,
        "Data": base64.b64encode(data).decode(),
    }


class InFolder(unittest.TestCase):
    def setUp(self):
        folder = pathlib.Path(self.enterContext(tempfile.TemporaryDirectory()))
        self.ours, self.theirs = folder / "ours", folder / "theirs"

    def command(self, mode, flags):
        return [PEER, mode, self.ours, self.theirs, str(flags)]


class Exchange(InFolder):
    def test_each_reads_what_the_other_wrote(self):
        record = sample(bytes(range(256)))
        for flags in (0, 1, 3, 5, 8, 13, TEXT_FORM):
            with self.subTest(flags=flags):
                self.ours.write_bytes(pack(record, flags))
                subprocess.run(self.command("copy", flags), check=True, stdout=subprocess.DEVNULL)
                self.assertEqual(unpack(self.theirs.read_bytes()), (record, flags))


class Kills(InFolder):
    def test_a_killed_save_leaves_the_old_record_or_the_new(self):
        record = sample(random.randbytes(50_000))
        self.ours.write_bytes(pack(record, 0))
        for attempt in range(60):
            flags = (0, 13)[attempt % 2]
            with subprocess.Popen(self.command("churn", flags), stdout=subprocess.PIPE) as peer:
                first = peer.stdout.readline()
                time.sleep(random.uniform(0, 0.01))
                peer.kill()
                saved = int((first + peer.stdout.read()).split()[-1])
            found, _ = unpack(self.theirs.read_bytes())
            self.assertIn(found, [record | {"Number": n} for n in (saved, saved + 1)])


unittest.main()

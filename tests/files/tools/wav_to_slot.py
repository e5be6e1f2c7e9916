#!/usr/bin/env python3
"""Converts a WAV file to the 8-bit mono sample the editor should load from it.

A second implementation of the conversion, written separately from the
editor's, for the tests: prints "rate flags loop_begin loop_end" and writes the
sample bytes to the output file.

Usage: wav_to_slot.py input.wav output.bin
"""
from fractions import Fraction
import math
import struct
import sys

EXTENSIBLE_TAIL = bytes.fromhex("000000001000800000aa00389b71")


def chunks(data):
    pos = 12
    while pos + 8 <= len(data):
        cid, size = struct.unpack_from("<4sI", data, pos)
        yield cid, data[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)


def main():
    data = open(sys.argv[1], "rb").read()
    assert data[:4] == b"RIFF" and data[8:12] == b"WAVE"
    fmt = body = smpl = None
    for cid, chunk in chunks(data):
        if cid == b"fmt " and fmt is None:
            fmt = chunk
        elif cid == b"data" and body is None:
            body = chunk
        elif cid == b"smpl" and smpl is None:
            smpl = chunk
    tag, channels, rate, _, align, bits = struct.unpack_from("<HHIIHH", fmt, 0)
    if tag == 0xFFFE:
        assert fmt[26:40] == EXTENSIBLE_TAIL
        tag = struct.unpack_from("<H", fmt, 24)[0]
    width = bits // 8
    step = 1 if rate <= 65535 else -(-rate // 65535)
    out = bytearray()
    frames = len(body) // align
    for f in range(0, frames, step):
        frame = body[f * align:(f + 1) * align]
        values = [frame[c * width:(c + 1) * width] for c in range(channels)]
        if tag == 1 and bits == 8:
            mean = sum(v[0] for v in values) / channels
            out.append(math.floor(mean + 0.5))
            continue
        if tag == 3:
            mean = sum(struct.unpack("<f", v)[0] for v in values) / channels
            level = math.floor(mean * 128 + 0.5)
        else:
            # exact arithmetic: no rounding before the final one
            mean = Fraction(sum(int.from_bytes(v, "little", signed=True) for v in values), channels)
            level = math.floor(mean / (1 << (bits - 8)) + Fraction(1, 2))
        out.append(max(-128, min(127, level)) & 0xFF)
    flags = 0 if (tag == 1 and bits == 8) else 0x80
    loop_begin, loop_end = 0, 1
    if smpl is not None and len(smpl) >= 60 and struct.unpack_from("<I", smpl, 28)[0] > 0:
        first, last = struct.unpack_from("<II", smpl, 36 + 8)
        if first <= last < frames and last // step + 1 <= 0xFFFF:
            flags |= 1
            loop_begin, loop_end = first // step, last // step + 1
    open(sys.argv[2], "wb").write(out)
    print(rate // step, flags, loop_begin, loop_end)


main()

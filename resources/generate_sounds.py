#!/usr/bin/env python3
"""Writes the program's sounds: the click ENC_001 and the four unplayed sounds ENC_002..ENC_005.

Every file is a RIFF WAVE of PCM, mono, 22050 Hz, 16 bit, with a 4-byte "fact" chunk.
The click is 2431 samples (about 110 ms), so the file is exactly 4918 bytes.
Run from anywhere: python3 resources/generate_sounds.py
"""
import math
import os
import random
import struct

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))


def wave_bytes(samples):
    data = struct.pack("<%dh" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    fact = struct.pack("<I", len(samples))
    body = (b"WAVE"
            + b"fmt " + struct.pack("<I", len(fmt)) + fmt
            + b"fact" + struct.pack("<I", len(fact)) + fact
            + b"data" + struct.pack("<I", len(data)) + data)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def clamp(v):
    return max(-32768, min(32767, int(round(v))))


def click(n=2431):
    # A short wooden tick: a noise transient over two damped tones.
    rng = random.Random(1)
    out = []
    for i in range(n):
        t = i / RATE
        env = math.exp(-t * 55.0)
        tone = 0.55 * math.sin(2 * math.pi * 1850 * t) + 0.3 * math.sin(2 * math.pi * 3100 * t)
        noise = (rng.random() * 2 - 1) * math.exp(-t * 400.0)
        attack = min(1.0, i / 12.0)
        fade = min(1.0, (n - 1 - i) / 200.0)
        out.append(clamp(20000 * attack * fade * (env * tone + 0.6 * noise)))
    return out


def blip(freq_from, freq_to, ms, decay):
    n = int(RATE * ms / 1000)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = freq_from + (freq_to - freq_from) * i / n
        phase += 2 * math.pi * f / RATE
        env = math.exp(-t * decay) * min(1.0, i / 20.0) * min(1.0, (n - 1 - i) / 150.0)
        out.append(clamp(14000 * env * math.sin(phase)))
    return out


SOUNDS = {
    "ENC_001.wav": click(),
    "ENC_002.wav": blip(660, 880, 90, 30),    # menu
    "ENC_003.wav": blip(990, 740, 70, 45),    # menu click
    "ENC_004.wav": blip(1400, 1600, 40, 80),  # pointer onto a button
    "ENC_005.wav": blip(300, 900, 160, 12),   # panel expands
}

if __name__ == "__main__":
    os.makedirs(os.path.join(HERE, "sounds"), exist_ok=True)
    for name, samples in SOUNDS.items():
        with open(os.path.join(HERE, "sounds", name), "wb") as f:
            f.write(wave_bytes(samples))

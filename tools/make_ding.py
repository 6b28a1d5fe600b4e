#!/usr/bin/env python3
"""Synthesises the completion chime, demo/ding.wav.

A bell-like note: a few sine partials, the higher ones dying away faster,
under a short attack and a brief fade at the end so that the sound neither
clicks on nor off. The sum is scaled so that its loudest sample sits at
PEAK of full scale. Written as 16-bit mono PCM at 22050 Hz.

Usage: make_ding.py
"""

import math
import os
import struct
import sys
import wave

RATE = 22050
SECONDS = 0.5
ATTACK = 0.006
RELEASE = 0.04
PEAK = 0.8

# (frequency in Hz, relative amplitude, decay time constant in seconds)
PARTIALS = (
    (1318.5, 1.00, 0.16),   # E6, the note itself
    (1975.5, 0.45, 0.10),   # a fifth above, the bright shimmer
    (2637.0, 0.25, 0.06),   # the octave, gone almost at once
    (659.25, 0.20, 0.22),   # an octave below, for body
)


def envelope(t):
    """Gain at time t: a linear rise over ATTACK, a linear fade over RELEASE."""
    rise = min(1.0, t / ATTACK)
    fall = min(1.0, (SECONDS - t) / RELEASE)
    return max(0.0, min(rise, fall))


def chime_samples():
    """The chime as floats, its loudest sample at exactly PEAK."""
    count = int(RATE * SECONDS)
    raw = []
    for n in range(count):
        t = n / RATE
        value = sum(amplitude * math.exp(-t / decay) * math.sin(2 * math.pi * freq * t)
                    for freq, amplitude, decay in PARTIALS)
        raw.append(value * envelope(t))
    loudest = max(abs(value) for value in raw)
    return [value * PEAK / loudest for value in raw]


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(root, "demo", "ding.wav")
    samples = chime_samples()
    frames = struct.pack("<%dh" % len(samples), *(round(value * 32767) for value in samples))
    with wave.open(out, "wb") as sound:
        sound.setnchannels(1)
        sound.setsampwidth(2)
        sound.setframerate(RATE)
        sound.writeframes(frames)
    print("%s: %.2f s, %d Hz, 16-bit mono" % (out, len(samples) / RATE, RATE))
    return 0


if __name__ == "__main__":
    sys.exit(main())

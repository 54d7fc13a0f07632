#!/usr/bin/env python3
"""Synthesises the game's sound clips into assets/sounds (mono, 16-bit, 22 050 Hz).

Nothing is recorded or downloaded: every clip is built from sine waves, noise
and envelopes below, with a fixed random seed so the files come out the same.
"""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")
rng = random.Random(1234)


def env(t, attack, decay):
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def render(seconds, fn):
    return [fn(i / RATE) for i in range(int(seconds * RATE))]


def noise():
    return rng.uniform(-1, 1)


def lowpass(samples, k):
    out, y = [], 0.0
    for s in samples:
        y += k * (s - y)
        out.append(y)
    return out


def write(name, samples, gain=0.8):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = gain / peak
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s * scale)) * 32767)) for s in samples))


def item_simple():  # a short wooden knock
    return render(0.18, lambda t: env(t, 0.002, 0.03) * (math.sin(2 * math.pi * 420 * t) + 0.4 * noise()))


def item_complex():  # a metallic double clink
    def f(t):
        a = env(t, 0.001, 0.08) * math.sin(2 * math.pi * 1320 * t) * math.sin(2 * math.pi * 7 * t + 1)
        b = env(max(0, t - 0.12), 0.001, 0.1) * math.sin(2 * math.pi * 1760 * t) if t > 0.12 else 0
        return a + 0.8 * b
    return render(0.45, f)


def he_is_near():  # a low droning swell with a slow tremolo
    return render(2.5, lambda t: math.sin(math.pi * t / 2.5) * (math.sin(2 * math.pi * 55 * t) + 0.5 * math.sin(2 * math.pi * 58.3 * t))
                  * (0.7 + 0.3 * math.sin(2 * math.pi * 3 * t)))


def heart_beat():  # lub-dub
    def thump(t, at):
        d = t - at
        return env(d, 0.005, 0.06) * math.sin(2 * math.pi * (60 - 20 * d) * d) if d >= 0 else 0
    return render(0.9, lambda t: thump(t, 0.0) + 0.7 * thump(t, 0.22))


def laugh():  # a breathy, falling "ha ha ha"
    def f(t):
        k = int(t / 0.18)
        d = t - k * 0.18
        pitch = 260 - 25 * k
        voice = math.sin(2 * math.pi * pitch * t) + 0.5 * math.sin(2 * math.pi * 2 * pitch * t) + 0.3 * noise()
        return env(d, 0.01, 0.05) * voice if k < 5 else 0
    return render(1.0, f)


def door_open():  # a creak: a rough, rising buzz
    def f(t):
        pitch = 90 + 140 * t
        saw = 2 * ((pitch * t) % 1) - 1
        return math.sin(math.pi * min(1, t / 1.1)) * saw * (0.6 + 0.4 * math.sin(2 * math.pi * 23 * t))
    return lowpass(render(1.1, f), 0.3)


def door_unlock():  # a key turning: two clicks
    def click(t, at):
        d = t - at
        return env(d, 0.0005, 0.012) * noise() if d >= 0 else 0
    return lowpass(render(0.4, lambda t: click(t, 0.02) + click(t, 0.2)), 0.6)


def door_closed():  # a heavy thud
    return lowpass(render(0.6, lambda t: env(t, 0.003, 0.12) * (math.sin(2 * math.pi * 70 * t) + 0.6 * noise())), 0.2)


def menu_select():  # a soft low blip
    return render(0.12, lambda t: env(t, 0.003, 0.04) * math.sin(2 * math.pi * 660 * t))


def buy():  # a coin chime
    return render(0.5, lambda t: env(t, 0.002, 0.12) * (math.sin(2 * math.pi * 1046 * t) + 0.6 * math.sin(2 * math.pi * 1568 * t)))


def dead():  # a falling, dissonant drone
    return render(2.0, lambda t: math.exp(-t / 1.2) * (math.sin(2 * math.pi * (110 - 30 * t) * t) + 0.7 * math.sin(2 * math.pi * (116 - 32 * t) * t)))


def hit_machete():  # a swish and a wet chop
    def f(t):
        swish = math.sin(math.pi * min(1, t / 0.15)) * noise() * 0.5 if t < 0.15 else 0
        chop = env(t - 0.15, 0.002, 0.05) * (noise() + math.sin(2 * math.pi * 150 * t)) if t >= 0.15 else 0
        return swish + chop
    return lowpass(render(0.45, f), 0.5)


def person_run():  # running footsteps on boards: two thuds with a gritty scuff, loops
    def step(t, at):
        d = t - at
        if d < 0:
            return 0
        return env(d, 0.004, 0.035) * (math.sin(2 * math.pi * (90 - 40 * d) * d) + 0.35 * noise())
    return lowpass(render(0.62, lambda t: step(t, 0.02) + 0.85 * step(t, 0.33)), 0.35)


SOUNDS = {
    "item_simple": item_simple, "item_complex": item_complex, "he_is_near": he_is_near,
    "heart_beat": heart_beat, "laugh": laugh, "door_open": door_open, "door_unlock": door_unlock,
    "door_closed": door_closed, "menu_select": menu_select, "buy": buy, "dead": dead,
    "hit_machete": hit_machete, "person_run": person_run,
}

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, fn in SOUNDS.items():
        write(name, fn())
    print("sounds written to", os.path.normpath(OUT))

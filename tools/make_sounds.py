#!/usr/bin/env python3
"""Synthesises the game's sound clips into assets/sounds (mono, 16-bit, 22 050 Hz).

Nothing is recorded or downloaded: every clip is built from sine waves, noise
and envelopes below, with a fixed random seed so the files come out the same.
The short cues are WAV files; the music and the room beds (MUSIC below) are
long, so they are encoded as Ogg Vorbis by ffmpeg (bit-exact, so the files
come out the same too). Loops are rendered onto a ring: what rings past the
loop's end is added to its start, so they loop without a seam.
"""
import math
import os
import random
import struct
import subprocess
import tempfile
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



def spray_hiss():  # a pressurised can emptying in one long burst: bright noise, a soft start and tail
    own = random.Random(77)  # its own stream, so the clips after it stay as they were
    raw = render(1.0, lambda t: own.uniform(-1, 1))
    bright = [a - b for a, b in zip(raw, lowpass(raw, 0.25))]
    return [s * min(1, t / 0.03) * math.exp(-max(0, t - 0.5) / 0.2) for s, t in
            ((s, i / RATE) for i, s in enumerate(bright))]


# ---------------------------------------------------------------- music and room beds
#
# Every loop is LOOP seconds long or a whole fraction of it; the steady tones are
# whole numbers of cycles per loop (on_loop) so they meet themselves at the seam.


def on_loop(f, seconds):
    return round(f * seconds) / seconds


def ring(seconds):
    return [0.0] * int(seconds * RATE)


def add(buf, at, seconds, fn):
    """Adds fn(t) for t in [0, seconds) from `at` seconds on, wrapping past the end."""
    n, start = len(buf), int(at * RATE)
    for i in range(int(seconds * RATE)):
        buf[(start + i) % n] += fn(i / RATE)


def seamless(samples, n, fade):
    """The first n samples of a longer render, its tail cross-faded into its head so it loops."""
    x = int(fade * RATE)
    out = samples[:n]
    for i in range(x):
        a = i / x
        out[i] = samples[i] * a + samples[n + i] * (1 - a)
    return out


def filtered_noise(seconds, k, passes=2):
    out = [noise() for _ in range(int(seconds * RATE))]
    for _ in range(passes):
        out = lowpass(out, k)
    return out


def bandpass(samples, centre_at, q):
    """A resonant band-pass (two-pole) whose centre frequency follows centre_at(t)."""
    out, y1, y2 = [], 0.0, 0.0
    r = math.exp(-math.pi * 1.0 / q / 4)
    c = 0.0
    for i, x in enumerate(samples):
        if i % 32 == 0:
            c = 2 * r * math.cos(2 * math.pi * centre_at(i / RATE) / RATE)
        y = (1 - r) * x + c * y1 - r * r * y2
        y2, y1 = y1, y
        out.append(y)
    return out


def bell(f, decay=1.6):
    return lambda t: env(t, 0.004, decay) * (math.sin(2 * math.pi * f * t)
                                             + 0.35 * math.exp(-t / 0.4) * math.sin(2 * math.pi * 2.76 * f * t)
                                             + 0.15 * math.exp(-t / 0.15) * math.sin(2 * math.pi * 5.4 * f * t))


def note(name):
    semis = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}[name[0]]
    if "b" in name[1:]:
        semis -= 1
    return 440 * 2 ** ((semis + 12 * (int(name[-1]) - 4)) / 12)


def menu_theme():
    """A slow music box over a dark drone, in A minor; a 32-second loop."""
    L = 32
    buf = ring(L)
    melody = ["A4", "C5", "E5", "D5", "C5", "B4", "G4", "A4",
              "E4", "A4", "C5", "B4", "F4", "E4", "G#4", "A4"]
    for i, n in enumerate(melody):
        f = note(n.replace("#", "")) * (2 ** (1 / 12) if "#" in n else 1)
        add(buf, i * 2.0, 3.5, lambda t, f=f: 0.5 * bell(f)(t))
        if i % 4 == 0:  # the left hand, an octave and a fifth below, once a bar
            add(buf, i * 2.0 + 1.0, 4.0, lambda t, f=f: 0.25 * bell(f / 3, 2.5)(t))
    drone = [on_loop(f, L) for f in (55.0, 55.2, 82.4, 110.1)]
    swell = 2 * math.pi / L * 2
    for i in range(len(buf)):
        t = i / RATE
        d = sum(math.sin(2 * math.pi * f * t) for f in drone)
        buf[i] += 0.12 * d * (0.75 + 0.25 * math.sin(swell * t))
    air = seamless(filtered_noise(L + 1, 0.05), len(buf), 1)
    return [b + 0.6 * a for b, a in zip(buf, air)]


def house_ambience():
    """The house's room tone: a low rumble, the mains' hum and now and then a board settling; 20 s loop."""
    L = 20
    rumble = seamless(filtered_noise(L + 1, 0.008, 3), int(L * RATE), 1)
    buf = [12 * r for r in rumble]
    hum = on_loop(50, L)
    for i in range(len(buf)):
        t = i / RATE
        buf[i] += 0.05 * math.sin(2 * math.pi * hum * t) + 0.025 * math.sin(2 * math.pi * 2 * hum * t)
    for at, pitch in ((4.3, 70), (13.1, 95), (17.6, 60)):
        creak = lowpass(render(0.5, lambda t, p=pitch: math.sin(math.pi * t / 0.5)
                               * (2 * (((p + 40 * t) * t) % 1) - 1) * 0.12), 0.2)
        add(buf, at, 0.5, lambda t, c=creak: c[min(len(c) - 1, int(t * RATE))])
    return buf


def garage_ambience():
    """The garage: a colder rumble, a strip light's buzz that flickers, water dripping; 20 s loop."""
    L = 20
    rumble = seamless(filtered_noise(L + 1, 0.005, 3), int(L * RATE), 1)
    buf = [10 * r for r in rumble]
    buzz = on_loop(100, L)
    flicker = 2 * math.pi / L * 3
    for i in range(len(buf)):
        t = i / RATE
        b = sum(math.sin(2 * math.pi * k * buzz * t) / k for k in (1, 2, 3, 5))
        buf[i] += 0.03 * b * (0.7 + 0.3 * math.sin(flicker * t) ** 8)
    for k in range(14):
        at = (k * 1.43 + rng.uniform(0, 0.6)) % L
        f = rng.uniform(900, 1500)
        add(buf, at, 0.12, lambda t, f=f: 0.15 * env(t, 0.001, 0.025) * math.sin(2 * math.pi * f * (1 - 2 * t) * t))
    return buf


def yard_wind():
    """The yard at night: wind in gusts through a moving band, and leaves hissing under it; 24 s loop."""
    L = 24
    n = int(L * RATE)
    raw = [noise() for _ in range(n + RATE)]
    gust = lambda t: 0.5 + 0.5 * math.sin(2 * math.pi * t / 8) * math.sin(2 * math.pi * t / 12 + 1)
    howl = bandpass(raw, lambda t: 320 + 260 * gust(t), 6)
    leaves = lowpass([r - l for r, l in zip(raw, lowpass(raw, 0.3))], 0.5)
    mix = [(0.6 + 0.8 * gust(i / RATE)) * h * 3 + 0.05 * (0.3 + gust(i / RATE)) * lv
           for i, (h, lv) in enumerate(zip(howl, leaves))]
    return seamless(mix, n, 1)


def chase_sting():
    """Gruth has seen you: a low boom, a dissonant stab, a screech and a pulse that fades; 5 s."""
    def f(t):
        boom = env(t, 0.003, 0.9) * math.sin(2 * math.pi * (48 - 10 * t) * t)
        stab = env(t, 0.01, 1.2) * sum(2 * ((note(n) * t) % 1) - 1 for n in ("A2", "Bb2", "Eb3", "E3")) * 0.25
        screech = (math.sin(math.pi * min(1, t / 1.6)) if t < 1.6 else 0) * 0.25 * math.sin(
            2 * math.pi * (1800 * t + 300 * t * t) + 3 * math.sin(2 * math.pi * 6 * t))
        pulse = (math.exp(-(t - 1) / 1.5) if t > 1 else 0) * (0.5 + 0.5 * math.sin(2 * math.pi * 8 * t)) * 0.35 * (
            math.sin(2 * math.pi * note("A1") * t) + math.sin(2 * math.pi * note("Bb1") * t))
        return boom + stab + screech + pulse
    return lowpass(render(5.0, f), 0.5)


def calm_bed():
    """Gruth has lost you: a soft chord that breathes in and slowly lets go; 16 s."""
    chord = [note(n) for n in ("A2", "E3", "C4", "A3")] + [note("F3"), note("C4") * 1.002]
    def f(t):
        fade = min(1, t / 3) * (1 if t < 9 else max(0, 1 - (t - 9) / 7))
        move = min(1, max(0, (t - 6) / 2))  # the E drifts up to F
        tones = [chord[0], chord[1] * (1 - move) + chord[4] * move, chord[2], chord[3], chord[5]]
        return fade * sum(math.sin(2 * math.pi * fr * t + k) for k, fr in enumerate(tones)) * (0.8 + 0.2 * math.sin(0.9 * t))
    return lowpass(render(16.0, f), 0.4)


# name: (function, peak level). The beds sit well below the cues: the scene's sources mix them.
MUSIC = {
    "menu_theme": (menu_theme, 0.8), "house_ambience": (house_ambience, 0.7),
    "garage_ambience": (garage_ambience, 0.7), "yard_wind": (yard_wind, 0.7),
    "chase_sting": (chase_sting, 0.85), "calm_bed": (calm_bed, 0.7),
}


def write_ogg(name, samples, gain):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, name + ".wav")
        peak = max(1e-9, max(abs(s) for s in samples))
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s * gain / peak)) * 32767)) for s in samples))
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", wav, "-c:a", "libvorbis", "-q:a", "1",
                        "-fflags", "+bitexact", "-flags:a", "+bitexact", "-map_metadata", "-1",
                        "-serial_offset", "7", os.path.join(OUT, name + ".ogg")], check=True)


SOUNDS = {
    "item_simple": item_simple, "item_complex": item_complex, "he_is_near": he_is_near,
    "heart_beat": heart_beat, "laugh": laugh, "door_open": door_open, "door_unlock": door_unlock,
    "door_closed": door_closed, "menu_select": menu_select, "buy": buy, "dead": dead,
    "hit_machete": hit_machete, "person_run": person_run, "spray_hiss": spray_hiss,
}

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, fn in SOUNDS.items():
        write(name, fn())
    for name, (fn, gain) in MUSIC.items():
        write_ogg(name, fn(), gain)
    print("sounds written to", os.path.normpath(OUT))

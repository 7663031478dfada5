"""The game's sounds, synthesized in plain Python (no samples): 44100 Hz mono.

Each entry gives the file under audio/, a function that returns the samples (floats in -1..1) and the reasons.
The asset tool writes each as 16-bit WAV and encodes it with lame. Noise comes from random.Random with fixed
seeds and every curve from math, so the same source gives the same samples every run.
"""
import math
import operator
import random

SR = 44100
TAU = 2 * math.pi
# Every sound is written this far under the level it is made at (the asset tool scales it before encoding):
# effects that meet in play add up in the mixer, and its limiter should only touch the rare pile-up, never one
# effect over the music. The balance between the sounds is set below, sound by sound.
HEADROOM_DB = 3.0


def n_of(seconds):
    return int(round(seconds * SR))


def table(harmonics, size=4096):
    """One period of a wave made of (harmonic, amplitude) pairs, normalised to a peak of 1."""
    t = [0.0] * size
    for k, a in harmonics:
        w = TAU * k / size
        for i in range(size):
            t[i] += a * math.sin(w * i)
    peak = max(abs(v) for v in t) or 1.0
    return [v / peak for v in t]


SINE = table([(1, 1.0)])
SQUAREISH = table([(1, 1.0), (3, 0.33), (5, 0.2), (7, 0.12), (9, 0.08)])
BRASS = table([(1, 1.0), (2, 0.6), (3, 0.45), (4, 0.3), (5, 0.2), (6, 0.12), (7, 0.08)])
LEAD = table([(1, 1.0), (2, 0.32), (3, 0.26), (4, 0.1), (5, 0.1), (6, 0.04)])
BASS = table([(1, 1.0), (2, 0.25), (3, 0.12)])
TRIANGLE = table([(1, 1.0), (3, -1 / 9), (5, 1 / 25), (7, -1 / 49)])
MASK = 4095


def osc(wave, freqs, amps):
    """Samples of a wavetable oscillator; freqs and amps are per-sample sequences of the same length."""
    out = []
    ph = 0.0
    inc = 4096.0 / SR
    for f, a in zip(freqs, amps):
        out.append(wave[int(ph) & MASK] * a)
        ph += f * inc
        if ph >= 4096.0:
            ph -= 4096.0
    return out


def env_exp(n, rate, attack=0.004, release=0.02):
    """An exponential decay with a short linear attack and a linear release at the end."""
    na, nr = max(1, n_of(attack)), max(1, n_of(release))
    out = []
    for i in range(n):
        t = i / SR
        e = math.exp(-t * rate)
        if i < na:
            e *= i / na
        if i >= n - nr:
            e *= (n - i) / nr
        out.append(e)
    return out


def env_adsr(n, a, d, s, r):
    na, nd, nr = max(1, n_of(a)), max(1, n_of(d)), max(1, n_of(r))
    out = []
    for i in range(n):
        if i < na:
            e = i / na
        elif i < na + nd:
            e = 1 - (1 - s) * (i - na) / nd
        else:
            e = s
        if i >= n - nr:
            e *= (n - i) / nr
        out.append(e)
    return out


def sweep(n, f0, f1, curve='exp'):
    if curve == 'exp':
        return [f0 * (f1 / f0) ** (i / max(1, n - 1)) for i in range(n)]
    return [f0 + (f1 - f0) * i / max(1, n - 1) for i in range(n)]


def noise(n, seed, lowpass=1.0):
    rnd = random.Random(seed)
    out = []
    y = 0.0
    for _ in range(n):
        y += lowpass * (rnd.uniform(-1, 1) - y)
        out.append(y)
    return out


def highpass(x, a=0.9):
    out = []
    prev_x = 0.0
    prev_y = 0.0
    for v in x:
        y = a * (prev_y + v - prev_x)
        prev_x, prev_y = v, y
        out.append(y)
    return out


def lowpass(x, a):
    """A one-pole low-pass: `a` near 1 passes nearly everything, a small one keeps only the lows."""
    out = []
    y = 0.0
    for v in x:
        y += a * (v - y)
        out.append(y)
    return out


def mul(a, b):
    return list(map(operator.mul, a, b))


def scale(a, g):
    return [v * g for v in a]


def mix_into(buf, x, start, gain=1.0, wrap=False):
    """Adds x into buf from `start`; with wrap the part past the end comes round to the beginning."""
    n = len(buf)
    if gain != 1.0:
        x = [v * gain for v in x]
    pos = start % n if wrap else start
    while x:
        room = n - pos
        if room <= 0:
            break
        part, x = x[:room], x[room:]
        buf[pos:pos + len(part)] = map(operator.add, buf[pos:pos + len(part)], part)
        if not wrap:
            break
        pos = 0
    return buf


def silence(seconds):
    return [0.0] * n_of(seconds)


def midi(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


def finish(x, peak, drive=1.1):
    """Soft-limits (harder with a larger drive) and normalises to `peak`."""
    y = [math.tanh(v * drive) for v in x]
    p = max(abs(v) for v in y) or 1.0
    return [v * peak / p for v in y]


# ------------------------------------------------------------------------------------------------ short effects

def touch_sound():
    n = n_of(0.09)
    x = osc(SINE, sweep(n, 1800, 850), env_exp(n, 26, attack=0.001, release=0.01))
    click = mul(noise(n_of(0.004), 11, 0.7), [1 - i / n_of(0.004) for i in range(n_of(0.004))])
    mix_into(x, click, 0, 0.35)
    return finish(x, 0.6, drive=1.8)


def jump_sound():
    n = n_of(0.26)
    f = [280 * 3.3 ** min(1.0, (i / SR) / 0.19) for i in range(n)]
    x = osc(SQUAREISH, f, env_exp(n, 8, attack=0.004, release=0.04))
    return finish(scale(x, 0.8), 0.46)


def land_sound():
    n = n_of(0.18)
    x = osc(SINE, sweep(n, 120, 42), env_exp(n, 20, attack=0.001, release=0.03))
    mix_into(x, mul(noise(n, 21, 0.15), env_exp(n, 38, attack=0.001)), 0, 0.8)
    # the thud is nearly all under 200 Hz, which small speakers drop: a short hollow knock over it carries it
    m = n_of(0.09)
    mix_into(x, osc(BASS, sweep(m, 420, 220), env_exp(m, 28, attack=0.001, release=0.02)), 0, 1.0)
    scuff = mul(highpass(noise(m, 22, 0.35), 0.85), env_exp(m, 55, attack=0.001, release=0.01))
    mix_into(x, scuff, 0, 0.8)
    return finish(x, 0.65, drive=2.2)


def break_sound():
    n = n_of(0.46)
    # two poles on the noise: the hiss above 10 kHz goes, the crunch of a few kHz stays
    x = mul(lowpass(noise(n, 31, 0.35), 0.6), env_exp(n, 11, attack=0.001, release=0.05))
    x = scale(x, 1.6)
    crack = osc(SQUAREISH, sweep(n_of(0.16), 340, 90), env_exp(n_of(0.16), 22, attack=0.001))
    mix_into(x, crack, 0, 0.45)
    for k, t0 in enumerate((0.13, 0.21, 0.3, 0.36)):
        g = n_of(0.035)
        grain = mul(lowpass(highpass(noise(g, 40 + k, 0.8), 0.7), 0.5),
                    env_exp(g, 70, attack=0.001, release=0.005))
        mix_into(x, grain, n_of(t0), 0.5 - 0.08 * k)
    # limited hard for loudness at a low peak, then smoothed again: the limiting makes a hiss of its own
    x = lowpass(finish(x, 1.0, drive=2.6), 0.7)
    return finish(x, 0.47, drive=1.0)


def eat_sound():
    x = silence(0.27)
    for t0, f0, f1, seed in ((0.0, 520, 800, 51), (0.11, 780, 1200, 52)):
        n = n_of(0.12)
        blip = osc(LEAD, sweep(n, f0, f1), env_exp(n, 18, attack=0.003, release=0.02))
        mix_into(x, blip, n_of(t0), 0.7)
        tick = mul(highpass(noise(n_of(0.012), seed, 0.9), 0.8), env_exp(n_of(0.012), 120, attack=0.0005))
        mix_into(x, tick, n_of(t0), 0.5)
    return finish(x, 0.62)


def monster_jump_sound():
    n = n_of(0.42)
    f = []
    for i in range(n):
        t = i / SR
        base = 170 + 280 * (1 - math.exp(-t * 11))
        f.append(base * (1 + 0.09 * math.exp(-t * 5) * math.sin(TAU * 17 * t)))
    x = osc(TRIANGLE, f, env_exp(n, 5.5, attack=0.003, release=0.05))
    return finish(x, 0.55)


# --------------------------------------------------------------------------------------- level-ending sounds

def fail_sound():
    """Time up: a sad 'wah wah wah waaah' on a muted brass tone, about 2.2 s."""
    notes = [(0.0, 0.36, 311.1), (0.38, 0.36, 293.7), (0.76, 0.36, 277.2), (1.14, 1.05, 261.6)]
    x = silence(2.25)
    for t0, d, f0 in notes:
        n = n_of(d)
        last = d > 0.5
        f = []
        for i in range(n):
            t = i / SR
            bend = 1 - 0.03 * (t / d)
            vib = 1 + (0.025 * min(1.0, t / 0.3) * math.sin(TAU * 5.5 * t) if last else 0.0)
            f.append(f0 * bend * vib)
        e = env_adsr(n, 0.03, 0.12, 0.75, 0.25 if last else 0.06)
        # a 'wah': the tone brightens and darkens (two tables mixed by a slow curve)
        dark = osc(BASS, f, e)
        bright = osc(BRASS, f, e)
        w = [0.5 - 0.5 * math.cos(min(1.0, (i / SR) / 0.12) * math.pi) for i in range(n)]
        tone = [d_ * (1 - k) + b * k for d_, b, k in zip(dark, bright, w)]
        mix_into(x, tone, n_of(t0), 0.6)
    return finish(x, 0.49)


def fall_sound():
    """Falling off the screen: a slide whistle down, then a soft thud, about 1.35 s."""
    x = silence(1.35)
    n = n_of(1.05)
    f = []
    for i in range(n):
        t = i / SR
        f.append(1400 * (180 / 1400) ** (t / 1.05) * (1 + 0.012 * math.sin(TAU * 7 * t)))
    whistle = osc(table([(1, 1.0), (2, 0.08)]), f, env_adsr(n, 0.02, 0.2, 0.8, 0.15))
    mix_into(x, whistle, 0, 0.55)
    m = n_of(0.3)
    thud = osc(SINE, sweep(m, 90, 38), env_exp(m, 14, attack=0.001, release=0.05))
    mix_into(x, thud, n_of(1.02), 0.9)
    mix_into(x, mul(noise(m, 61, 0.1), env_exp(m, 25, attack=0.001)), n_of(1.02), 0.9)
    return finish(x, 0.57)


def hurt_sound():
    """Touched an enemy: a bonk, then a wobbling buzz going down, about 1.3 s."""
    x = silence(1.3)
    n = n_of(0.16)
    bonk = osc(SINE, sweep(n, 420, 140), env_exp(n, 20, attack=0.001))
    mix_into(x, bonk, 0, 0.8)
    mix_into(x, mul(noise(n, 71, 0.4), env_exp(n, 35, attack=0.001)), 0, 0.6)
    m = n_of(1.1)
    f = [440 * (110 / 440) ** ((i / SR) / 1.1) for i in range(m)]
    trem = [0.65 + 0.35 * math.sin(TAU * 11 * i / SR) for i in range(m)]
    buzz = osc(SQUAREISH, f, mul(env_adsr(m, 0.01, 0.3, 0.7, 0.3), trem))
    buzz = [math.tanh(v * 1.8) for v in buzz]
    mix_into(x, buzz, n_of(0.12), 0.45)
    return finish(x, 0.65)


def win_sound():
    """Reached the exit: a bright arpeggio and a shining major chord, about 2.2 s."""
    x = silence(2.25)
    arp = [72, 76, 79, 84, 88]
    for k, m in enumerate(arp):
        n = n_of(0.5)
        e = env_exp(n, 6, attack=0.003, release=0.08)
        mix_into(x, osc(LEAD, [midi(m)] * n, e), n_of(0.09 * k), 0.35)
        mix_into(x, osc(SINE, [midi(m) * 2] * n, env_exp(n, 14, attack=0.002)), n_of(0.09 * k), 0.12)
    t_chord = 0.5
    n = n_of(1.7)
    for m in (72, 76, 79, 84):
        f = [midi(m) * (1 + 0.004 * math.sin(TAU * 5 * i / SR)) for i in range(n)]
        mix_into(x, osc(LEAD, f, env_adsr(n, 0.02, 0.3, 0.6, 0.9)), n_of(t_chord), 0.2)
    rnd = random.Random(81)
    for k in range(14):
        t0 = 0.55 + rnd.random() * 1.1
        fr = 2000 + rnd.random() * 2500
        m = n_of(0.08)
        mix_into(x, osc(SINE, [fr] * m, env_exp(m, 40, attack=0.001)), n_of(t0), 0.12)
    return finish(x, 0.65)


# ------------------------------------------------------------------------------------------------------ music

# The music plays under every effect at full volume, so its level is set here: near -23 LUFS as heard, with the
# headroom above, well under the effects.
MUSIC_PEAK = 0.338
BPM = 120
BEAT = 60.0 / BPM
BARS = 16
CHORDS = {'C': [60, 64, 67], 'Am': [57, 60, 64], 'F': [53, 57, 60], 'G': [55, 59, 62]}
ROOTS = {'C': 36, 'Am': 45, 'F': 41, 'G': 43}
PROGRESSION = ['C', 'Am', 'F', 'G'] * 4
MELODY_BARS = {
    1: [(0, .5, 76), (.5, .5, 79), (1, 1, 84), (2, .5, 79), (2.5, .5, 76), (3, 1, 79)],
    2: [(0, .5, 81), (.5, .5, 79), (1, 1, 76), (2, .5, 72), (2.5, .5, 76), (3, 1, 81)],
    3: [(0, .5, 77), (.5, .5, 81), (1, 1, 84), (2, .5, 81), (2.5, .5, 77), (3, .5, 76), (3.5, .5, 77)],
    4: [(0, 1.5, 79), (1.5, .5, 74), (2, .5, 71), (2.5, .5, 74), (3, 1, 79)],
    5: [(0, .5, 84), (.5, .5, 83), (1, .5, 84), (1.5, .5, 79), (2, 1, 76), (3, 1, 79)],
    6: [(0, .5, 81), (.5, .5, 83), (1, 1, 84), (2, .5, 81), (2.5, .5, 79), (3, 1, 76)],
    7: [(0, .5, 77), (.5, .5, 76), (1, .5, 77), (1.5, .5, 81), (2, 1, 84), (3, .5, 81), (3.5, .5, 77)],
    8: [(0, 1, 79), (1, .5, 77), (1.5, .5, 76), (2, .5, 74), (2.5, .5, 71), (3, 1, 67)],
    12: [(0, 1, 79), (1, .5, 81), (1.5, .5, 83), (2, 1, 86), (3, 1, 83)],
    16: [(0, 1, 79), (1, .5, 74), (1.5, .5, 76), (2, 1.5, 72)],
}


def melody_of(bar):
    if bar in MELODY_BARS:
        return MELODY_BARS[bar]
    return MELODY_BARS[((bar - 1) % 8) + 1]


class NoteCache:
    def __init__(self):
        self.cache = {}

    def get(self, key, make):
        if key not in self.cache:
            self.cache[key] = make()
        return self.cache[key]


def music1():
    """A cheerful 16-bar loop at 120 bpm in C major (32 s): lead, offbeat marimba chords, bass and drums.
    Notes are mixed into a ring buffer, so the tails of the last bar sound at the start and the loop has no seam."""
    total = n_of(BARS * 4 * BEAT)
    buf = [0.0] * total
    cache = NoteCache()

    def lead(m, beats):
        def make():
            n = n_of(beats * BEAT * 0.92)
            f = [midi(m) * (1 + 0.003 * min(1.0, i / SR / 0.2) * math.sin(TAU * 5.5 * i / SR)) for i in range(n)]
            return osc(LEAD, f, env_adsr(n, 0.008, 0.12, 0.6, 0.06))
        return cache.get(('lead', m, beats), make)

    def marimba(m):
        def make():
            n = n_of(0.3)
            a = osc(SINE, [midi(m)] * n, env_exp(n, 11, attack=0.002, release=0.03))
            b = osc(SINE, [midi(m) * 4] * n, env_exp(n, 45, attack=0.001, release=0.03))
            return [u + 0.35 * v for u, v in zip(a, b)]
        return cache.get(('mar', m), make)

    def bass(m, beats):
        def make():
            n = n_of(beats * BEAT * 0.9)
            return osc(BASS, [midi(m)] * n, [e * (0.55 + 0.45 * math.exp(-i / SR * 5))
                                             for i, e in enumerate(env_adsr(n, 0.006, 0.1, 0.85, 0.05))])
        return cache.get(('bass', m, beats), make)

    def kick():
        def make():
            n = n_of(0.28)
            f = [45 + 110 * math.exp(-i / SR * 30) for i in range(n)]
            return osc(SINE, f, env_exp(n, 9, attack=0.001, release=0.03))
        return cache.get('kick', make)

    def snare():
        def make():
            n = n_of(0.2)
            a = mul(highpass(noise(n, 91, 0.45), 0.8), env_exp(n, 17, attack=0.001, release=0.02))
            b = osc(SINE, [190] * n, env_exp(n, 25, attack=0.001, release=0.02))
            return [u + 0.5 * v for u, v in zip(a, b)]
        return cache.get('snare', make)

    def hat(seed):
        def make():
            n = n_of(0.05)
            return mul(highpass(noise(n, 100 + seed, 1.0), 0.6), env_exp(n, 70, attack=0.0005, release=0.005))
        return cache.get(('hat', seed), make)

    def at(bar, beat):
        return n_of(((bar - 1) * 4 + beat) * BEAT)

    for bar in range(1, BARS + 1):
        chord = PROGRESSION[bar - 1]
        for s, d, m in melody_of(bar):
            mix_into(buf, lead(m, d), at(bar, s), 0.24, wrap=True)
        for b in (0.5, 1.5, 2.5, 3.5):
            for m in CHORDS[chord]:
                mix_into(buf, marimba(m + 12), at(bar, b), 0.09, wrap=True)
        root = ROOTS[chord]
        for b, m, d in ((0, root, 1.0), (1.5, root + 12, 0.5), (2, root, 1.0), (3, root + 7, 0.5),
                        (3.5, root + 12, 0.5)):
            mix_into(buf, bass(m, d), at(bar, b), 0.32, wrap=True)
        for b in (0, 2):
            mix_into(buf, kick(), at(bar, b), 0.55, wrap=True)
        if bar % 4 == 0:
            mix_into(buf, kick(), at(bar, 2.5), 0.4, wrap=True)
        for b in (1, 3):
            mix_into(buf, snare(), at(bar, b), 0.15, wrap=True)
        if bar == BARS:
            for b in (3.25, 3.5, 3.75):
                mix_into(buf, snare(), at(bar, b), 0.14, wrap=True)
        for i in range(8):
            mix_into(buf, hat(i % 2), at(bar, i * 0.5), 0.07 if i % 2 else 0.05, wrap=True)
    peak = max(abs(v) for v in buf) or 1.0
    return [math.tanh(v / peak * 1.2) * MUSIC_PEAK / math.tanh(1.2) for v in buf]


SOUNDS = [
    dict(file='touchSound.mp3', make=touch_sound, what='touch click: a short falling pop',
         why='buttons, level select, start-up'),
    dict(file='jump.mp3', make=jump_sound, what='jump: a rising square sweep', why='the player jumps'),
    dict(file='jumpOnGround.mp3', make=land_sound, what='landing: a soft low thump under a short knock',
         why='the player, not small, lands'),
    dict(file='breakBlock.mp3', make=break_sound, what='brick break: a crunch and falling bits',
         why='a block breaks'),
    dict(file='eat.mp3', make=eat_sound, what='eat: two rising blips with a munch',
         why='an item is eaten'),
    dict(file='jumpMonster.mp3', make=monster_jump_sound, what='monster jump: a boing',
         why='monster jump in the levels with monsterJumpSound'),
    dict(file='failSound.mp3', make=fail_sound, what="time up: a sad 'wah wah wah waaah'",
         why='level-ending sound: gameover waits for it; also level 3 warning'),
    dict(file='fallSound.mp3', make=fall_sound, what='fall: a slide whistle down and a thud',
         why='level-ending sound after a fall'),
    dict(file='hurt.mp3', make=hurt_sound, what='hurt: a bonk and a falling wobble',
         why='level-ending sound after an enemy touch'),
    dict(file='winSound.mp3', make=win_sound, what='win: an arpeggio and a major chord',
         why='level-ending sound: the next scene waits for it'),
    dict(file='music1.mp3', make=music1, what='music: a 16-bar loop at 120 bpm in C major (32 s), seamless',
         why='the one music stream, looped forever', bitrate=128),
]

#!/usr/bin/python3
"""sound_mix.py: measures the game's sounds as the game hears them, and checks the mix.

    /usr/bin/python3 tools/sound_mix.py [assets/audio]     # report on the files as they are; exit 1 if one is out

Every file is decoded by ffmpeg (its MP3 decoder honours the encoder's delay and padding, as the game's does).
Loudness is ffmpeg's EBU R128 meter (ITU-R BS.1770: K-weighting, gating, true peak) as the player hears it: the
mono file played to both channels, over the sound padded with silence to one 400 ms gating block where it is
shorter. The music channel plays at volume 1 and every effect at full volume on top of it; the mixer sums them
in floating point and its limiter holds the sum under -1 dBFS. The balance lives in the files, with room left
for effects that meet: alone over the music, at seeded random points of the loop, an effect must never reach
the limiter's ceiling. (The game's own tests mix the meetings of play through the limiter itself.)

Needs ffmpeg and python3-numpy (Debian 12).
"""
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import numpy as np

SR = 44100
MUSIC = 'music1.mp3'
ONE_SHOTS = ['touchSound.mp3', 'jump.mp3', 'jumpOnGround.mp3', 'breakBlock.mp3', 'eat.mp3', 'jumpMonster.mp3']
ENDINGS = ['failSound.mp3', 'fallSound.mp3', 'hurt.mp3', 'winSound.mp3']
EFFECTS = ONE_SHOTS + ENDINGS

# The ranges every made sound must keep.
MUSIC_LUFS = (-24.0, -22.0)     # near -23 as heard: the broadcast reference, well under the effects
MUSIC_MAX_TRUE_PEAK = -6.0      # dBTP: room under full scale for the effects on top of it
MUSIC_BELOW_EFFECTS = 5.0       # LU under the quietest one-shot effect
ONE_SHOT_SPREAD = 6.0           # LU between the loudest and the quietest one-shot effect
ENDING_SPREAD = 3.0             # LU between the four level-ending sounds
EFFECT_MAX_TRUE_PEAK = -1.0     # dBTP
MAX_CLIPPING_PLAYS = 0.01       # share of plays over the music with a clamped sample
MAX_HIGHPASS_LOSS = 8.0         # LU lost through a 300 Hz high-pass (small speakers)
SMALL_SPEAKER = 'highpass=f=300,highpass=f=300'  # 24 dB per octave under 300 Hz
BREAK_MAX_ABOVE_10K = 0.062     # share of breakBlock's energy above 10 kHz: half of the first mix's 12.4 %
BREAK_MIN_CRUNCH = 0.25         # share of breakBlock's energy in 1 to 6 kHz, where its crunch is
LAND_MIN_THUD = 0.5             # share of the landing's energy below 200 Hz

PLAYS = 2000
PAIR_DELAY_MS = (80, 250)       # a break this long after a jump
SEED = 20
CEILING = 10 ** (-1 / 20)       # the game's limiter holds the summed output under -1 dBFS
AS_HEARD = 'pan=stereo|c0=c0|c1=c0'  # the mono file on both channels of the device


class OutOfRange(Exception):
    def __init__(self, name, reason):
        super().__init__(f'{name}: {reason}')
        self.name = name
        self.reason = reason


def decode(path):
    r = subprocess.run(['ffmpeg', '-v', 'error', '-i', path, '-f', 'f32le', '-ac', '1', '-ar', str(SR), '-'],
                       capture_output=True)
    if r.returncode != 0:
        raise OutOfRange(os.path.basename(path), f'ffmpeg cannot decode it: {r.stderr.decode().strip()}')
    return np.frombuffer(r.stdout, dtype='<f4').astype(np.float64)


def r128(path, pre=''):
    """(integrated loudness in LUFS, true peak in dBTP) from ffmpeg's ebur128 summary."""
    chain = AS_HEARD + ',' + (pre + ',' if pre else '') + 'apad=whole_dur=0.4,ebur128=peak=true'
    r = subprocess.run(['ffmpeg', '-nostats', '-hide_banner', '-i', path, '-af', chain, '-f', 'null', '-'],
                       capture_output=True, text=True)
    summary = r.stderr.rsplit('Summary:', 1)[-1]
    i = re.search(r'I:\s+(-?[\d.]+|-inf) LUFS', summary)
    tp = re.search(r'True peak:\s+Peak:\s+(-?[\d.]+|-inf) dBFS', summary)
    if r.returncode != 0 or not i or not tp:
        raise OutOfRange(os.path.basename(path), f'ffmpeg ebur128 gave no summary: {r.stderr[-300:].strip()}')
    return float(i.group(1)), float(tp.group(1))


def band_share(x, lo, hi):
    """Share of the sound's energy between lo and hi Hz."""
    spec = np.abs(np.fft.rfft(x)) ** 2
    f = np.fft.rfftfreq(len(x), 1 / SR)
    total = spec.sum() or 1.0
    return float(spec[(f >= lo) & (f < hi)].sum() / total)


def clipping_share(music, parts, rng, plays=PLAYS):
    """Share of plays in which the music plus the parts reaches the limiter's ceiling; parts is a function
    giving [(start, samples)] for one play, starts relative to the play's point in the loop."""
    m = len(music)
    clipped = 0
    for _ in range(plays):
        at = int(rng.integers(m))
        layout = parts(rng)
        end = max(s + len(x) for s, x in layout)
        mix = music[(at + np.arange(end)) % m].copy()
        for s, x in layout:
            mix[s:s + len(x)] += x
        if np.max(np.abs(mix)) > CEILING:
            clipped += 1
    return clipped / plays


def measure(folder):
    """Every figure of every sound in the folder, by file name."""
    names = EFFECTS + [MUSIC]
    paths = [os.path.join(folder, n) for n in names]
    with ThreadPoolExecutor(max_workers=6) as pool:
        decoded = dict(zip(names, pool.map(decode, paths)))
        plain = dict(zip(names, pool.map(r128, paths)))
        small = dict(zip(names, pool.map(lambda p: r128(p, SMALL_SPEAKER), paths)))
    out = {}
    for name in names:
        x = decoded[name]
        lufs, tp = plain[name]
        out[name] = dict(samples=len(x), lufs=lufs, true_peak=tp, highpass_loss=lufs - small[name][0],
                         above_10k=band_share(x, 10000, SR), below_200=band_share(x, 0, 200),
                         crunch=band_share(x, 1000, 6000))
    music = decoded[MUSIC]
    rng = np.random.default_rng(SEED)
    for name in EFFECTS:
        x = decoded[name]
        out[name]['clipping'] = clipping_share(music, lambda r, x=x: [(0, x)], rng)
    jump, brk = decoded['jump.mp3'], decoded['breakBlock.mp3']
    lo, hi = (int(SR * ms / 1000) for ms in PAIR_DELAY_MS)
    out['jump+break'] = dict(clipping=clipping_share(
        music, lambda r: [(0, jump), (int(r.integers(lo, hi + 1)), brk)], rng))
    return out


def check(m):
    """Raises OutOfRange with the sound's name and the figure at the first one outside its range."""
    for name in EFFECTS + [MUSIC]:
        if not np.isfinite(m[name]['lufs']):
            raise OutOfRange(name, 'is silent')
    mu = m[MUSIC]
    if not MUSIC_LUFS[0] <= mu['lufs'] <= MUSIC_LUFS[1]:
        raise OutOfRange(MUSIC, f'integrated loudness {mu["lufs"]:.1f} LUFS, outside {MUSIC_LUFS[0]:g} to '
                                f'{MUSIC_LUFS[1]:g}')
    if mu['true_peak'] > MUSIC_MAX_TRUE_PEAK:
        raise OutOfRange(MUSIC, f'true peak {mu["true_peak"]:.1f} dBTP, above {MUSIC_MAX_TRUE_PEAK:g}')
    quietest = min(ONE_SHOTS, key=lambda n: m[n]['lufs'])
    if m[quietest]['lufs'] - mu['lufs'] < MUSIC_BELOW_EFFECTS:
        raise OutOfRange(MUSIC, f'{m[quietest]["lufs"] - mu["lufs"]:.1f} LU under {quietest}, less than '
                                f'{MUSIC_BELOW_EFFECTS:g}')
    for group, spread in ((ONE_SHOTS, ONE_SHOT_SPREAD), (ENDINGS, ENDING_SPREAD)):
        loudest = max(group, key=lambda n: m[n]['lufs'])
        quiet = min(group, key=lambda n: m[n]['lufs'])
        if m[loudest]['lufs'] - m[quiet]['lufs'] > spread:
            raise OutOfRange(loudest, f'{m[loudest]["lufs"]:.1f} LUFS, {m[loudest]["lufs"] - m[quiet]["lufs"]:.1f} '
                                      f'LU over {quiet}: more than {spread:g}')
    for name in EFFECTS:
        e = m[name]
        if e['true_peak'] > EFFECT_MAX_TRUE_PEAK:
            raise OutOfRange(name, f'true peak {e["true_peak"]:.1f} dBTP, above {EFFECT_MAX_TRUE_PEAK:g}')
        if e['highpass_loss'] > MAX_HIGHPASS_LOSS:
            raise OutOfRange(name, f'loses {e["highpass_loss"]:.1f} LU through a 300 Hz high-pass, more than '
                                   f'{MAX_HIGHPASS_LOSS:g}')
        if e['clipping'] > MAX_CLIPPING_PLAYS:
            raise OutOfRange(name, f'reaches -1 dBFS in {100 * e["clipping"]:.1f} % of plays over the music, '
                                   f'more than {100 * MAX_CLIPPING_PLAYS:g} %')
    if m['jump+break']['clipping'] > MAX_CLIPPING_PLAYS:
        raise OutOfRange('jump.mp3 + breakBlock.mp3', f'reach -1 dBFS in {100 * m["jump+break"]["clipping"]:.1f} % of '
                                                      f'plays over the music, more than {100 * MAX_CLIPPING_PLAYS:g} %')
    b = m['breakBlock.mp3']
    if b['above_10k'] > BREAK_MAX_ABOVE_10K:
        raise OutOfRange('breakBlock.mp3', f'{100 * b["above_10k"]:.1f} % of its energy above 10 kHz, more than '
                                           f'{100 * BREAK_MAX_ABOVE_10K:g} %')
    if b['crunch'] < BREAK_MIN_CRUNCH:
        raise OutOfRange('breakBlock.mp3', f'{100 * b["crunch"]:.1f} % of its energy in 1 to 6 kHz, less than '
                                           f'{100 * BREAK_MIN_CRUNCH:g} %')
    land = m['jumpOnGround.mp3']
    if land['below_200'] < LAND_MIN_THUD:
        raise OutOfRange('jumpOnGround.mp3', f'{100 * land["below_200"]:.1f} % of its energy below 200 Hz, less '
                                             f'than {100 * LAND_MIN_THUD:g} %')


def report(m):
    lines = [f'{"file":18} {"samples":>8} {"LUFS":>6} {"dBTP":>6} {"HP300":>6} {">10k":>6} {"<200":>6} '
             f'{"1-6k":>6} {">-1dB":>6}']
    for name in EFFECTS + [MUSIC]:
        e = m[name]
        clips = f'{100 * e["clipping"]:5.1f}%' if 'clipping' in e else '     -'
        lines.append(f'{name:18} {e["samples"]:8d} {e["lufs"]:6.1f} {e["true_peak"]:6.1f} {-e["highpass_loss"]:6.1f} '
                     f'{100 * e["above_10k"]:5.1f}% {100 * e["below_200"]:5.1f}% {100 * e["crunch"]:5.1f}% {clips}')
    lines.append(f'{"jump+break":18} {"":8} {"":6} {"":6} {"":6} {"":6} {"":6} {"":6} '
                 f'{100 * m["jump+break"]["clipping"]:5.1f}%')
    return '\n'.join(lines)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.dirname(
        os.path.abspath(__file__))), 'assets', 'audio')
    try:
        m = measure(folder)
        print(report(m))
        check(m)
    except OutOfRange as e:
        print(f'sound_mix: {e.name}: {e.reason}', file=sys.stderr)
        sys.exit(1)


if __name__ == '__main__':
    main()

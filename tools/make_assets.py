#!/usr/bin/python3
"""make_assets.py: makes every asset of Tumbra from its sources, the same bytes on every run.

    /usr/bin/python3 tools/make_assets.py            # remake everything under assets/
    /usr/bin/python3 tools/make_assets.py --contact-scale 2 --contact-out /tmp/sheet@2x.png

Sources (text) are in assets/src/: images.py (the table of every image: file, size, frames, drawing, reasons)
with its drawing code img_scenery.py, img_sprites.py, img_ui.py and drawlib.py; sounds.py (the synthesis of every
sound); fonts.json (which Debian font files the game ships, under which names).

Outputs, committed so that playing needs no tool:
  assets/images/NAME, NAME@2x, NAME@4x   (PNG without time chunks; JPEG stripped, fixed quality)
  assets/audio/NAME.mp3                  (44100 Hz mono, lame CBR; exact length through the LAME tag)
  assets/fonts/*.ttf, licences, fonts.json
  assets/manifest.json                   (every file, plain sizes in content units, sheet grids, where the text
                                          drawn into each image lies)
  assets/README.md                       (the size table, generated from images.py)
  assets/contact-sheet.png               (every image at its plain size with its name and size)

Needs (Debian 12 packages):
  python3 (3.11) and python3-cairo   drawing (pycairo over cairo 1.16)
  fonts-dejavu-core                  DejaVu Sans Bold: the text in images, and the game's "bold" font
  fonts-comfortaa                    Comfortaa Bold: the countdown's font "AGRevueCyr Roman Medium"
  imagemagick                        convert: PNG -> JPEG for the backgrounds and the wall
  lame                               WAV -> MP3
  ffmpeg, python3-numpy              measuring the sounds and their mix (tools/sound_mix.py)
Runs in under half a minute (images and sounds are made in parallel, then the sounds are measured). Any asset
that cannot be made stops the tool with its name and the reason, exit status 1; a missing program or package is
reported the same way, and so is a sound outside its range of loudness, peak or headroom over the music, with
the figure.
"""
import argparse
import gzip
import json
import multiprocessing
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import traceback
import wave
import array

sys.dont_write_bytecode = True
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, 'assets')
SRC = os.path.join(ASSETS, 'src')
SCALES = (1, 2, 4)
SUFFIX = {1: '', 2: '@2x', 4: '@4x'}


class AssetError(Exception):
    def __init__(self, name, reason):
        super().__init__(f'{name}: {reason}')
        self.name = name
        self.reason = reason


def fail(name, reason):
    print(f'make_assets: cannot make {name}: {reason}', file=sys.stderr)
    sys.exit(1)


def load_sources():
    sys.path.insert(0, SRC)
    try:
        import images  # noqa: E402
        import sounds  # noqa: E402
    except Exception as e:  # a broken source names itself
        fail('assets/src', f'{type(e).__name__}: {e}')
    try:
        with open(os.path.join(SRC, 'fonts.json')) as f:
            fonts = json.load(f)
    except Exception as e:
        fail('assets/src/fonts.json', str(e))
    return images, sounds, fonts


def variant(file, s):
    stem, ext = os.path.splitext(file)
    return f'{stem}{SUFFIX[s]}{ext}'


def check_tables(images, sounds):
    seen = set()
    for e in images.IMAGES:
        name = 'images/' + str(e.get('file'))
        if e['file'] in seen:
            raise AssetError(name, 'named twice in images.py')
        seen.add(e['file'])
        if os.path.splitext(e['file'])[1] not in ('.png', '.jpg'):
            raise AssetError(name, 'the file must end in .png or .jpg')
        for k in ('w', 'h'):
            if not isinstance(e[k], int) or e[k] <= 0:
                raise AssetError(name, f'size {k}={e[k]!r} is not a positive whole number')
        if not isinstance(e['frames'], int) or e['frames'] < 0:
            raise AssetError(name, f'frames={e["frames"]!r} is not a whole number')
        if not callable(e['draw']):
            raise AssetError(name, 'has no drawing function')
        if e['file'].endswith('.jpg') and e['frames']:
            raise AssetError(name, 'a sheet must be a PNG')
    for s in sounds.SOUNDS:
        name = 'audio/' + str(s.get('file'))
        if not s['file'].endswith('.mp3') or not callable(s.get('make')):
            raise AssetError(name, 'a sound needs an .mp3 name and a make function')


def find_convert():
    for c in ('convert-im6.q16', 'convert-im6', '/usr/bin/convert', 'magick'):
        p = shutil.which(c) if not c.startswith('/') else (c if os.path.exists(c) else None)
        if p:
            return p
    return None


# ------------------------------------------------------------------------------------------------------ images

def image_size(path):
    """(width, height) read from a PNG or JPEG header."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] == b'\x89PNG\r\n\x1a\n':
        return struct.unpack('>II', data[16:24])
    if data[:2] == b'\xff\xd8':
        i = 2
        while i < len(data):
            if data[i] != 0xFF:
                i += 1
                continue
            marker = data[i + 1]
            if marker in (0xC0, 0xC1, 0xC2):
                h, w = struct.unpack('>HH', data[i + 5:i + 9])
                return w, h
            seg = struct.unpack('>H', data[i + 2:i + 4])[0]
            i += 2 + seg
    raise ValueError('not a PNG or JPEG file')


def render_surface(entry, s):
    import cairo
    fw, fh, frames = entry['w'], entry['h'], entry['frames']
    W = fw * max(1, frames)
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, W * s, fh * s)
    cr = cairo.Context(surf)
    cr.scale(s, s)
    stem = os.path.splitext(entry['file'])[0]
    if frames:
        for k in range(frames):
            cr.save()
            cr.rectangle(k * fw, 0, fw, fh)
            cr.clip()
            cr.translate(k * fw, 0)
            entry['draw'](cr, fw, fh, k, frames)
            cr.restore()
    else:
        entry['draw'](cr, fw, fh, stem)
    surf.flush()
    return surf


def make_image(job):
    file, s, out_dir = job
    images, _, _ = load_sources()
    entry = next(e for e in images.IMAGES if e['file'] == file)
    name = 'images/' + variant(file, s)
    try:
        surf = render_surface(entry, s)
        out = os.path.join(out_dir, variant(file, s))
        if file.endswith('.png'):
            surf.write_to_png(out)
        else:
            convert = find_convert()
            if not convert:
                raise RuntimeError('ImageMagick convert not found (apt-get install imagemagick)')
            with tempfile.TemporaryDirectory() as tmp:
                png = os.path.join(tmp, 'in.png')
                surf.write_to_png(png)
                q = entry['quality'] or 85
                r = subprocess.run([convert, png, '-background', '#000000', '-flatten', '-strip',
                                    '-sampling-factor', '2x2,1x1,1x1', '-define', 'jpeg:dct-method=integer',
                                    '-quality', str(q), 'JPEG:' + out], capture_output=True, text=True)
                if r.returncode != 0:
                    raise RuntimeError(f'convert failed: {r.stderr.strip()}')
        want = (entry['w'] * max(1, entry['frames']) * s, entry['h'] * s)
        got = image_size(out)
        if tuple(got) != want:
            raise RuntimeError(f'made {got[0]}x{got[1]} pixels, expected {want[0]}x{want[1]}')
        return (name, None)
    except Exception as e:
        return (name, f'{type(e).__name__}: {e}\n{traceback.format_exc(limit=3)}')


# ------------------------------------------------------------------------------------------------------ sounds

def make_sound(job):
    file, out_dir = job
    _, sounds, _ = load_sources()
    entry = next(e for e in sounds.SOUNDS if e['file'] == file)
    name = 'audio/' + file
    try:
        lame = shutil.which('lame')
        if not lame:
            raise RuntimeError('lame not found (apt-get install lame)')
        samples = entry['make']()
        if not samples:
            raise RuntimeError('the synthesis gave no samples')
        gain = 10 ** (-sounds.HEADROOM_DB / 20)
        samples = [v * gain for v in samples]
        pcm = array.array('h', (max(-32767, min(32767, int(round(v * 32767)))) for v in samples))
        if sys.byteorder != 'little':
            pcm.byteswap()
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, 'in.wav')
            with wave.open(wav, 'wb') as w:
                w.setnchannels(1)
                w.setsampwidth(2)
                w.setframerate(sounds.SR)
                w.writeframes(pcm.tobytes())
            out = os.path.join(out_dir, file)
            r = subprocess.run([lame, '--quiet', '--noreplaygain', '-m', 'm', '--cbr', '-b',
                                str(entry.get('bitrate', 96)), '-q', '2', '--resample', '44.1', wav, out],
                               capture_output=True, text=True)
            if r.returncode != 0 or not os.path.exists(out):
                raise RuntimeError(f'lame failed: {r.stderr.strip()}')
        return (name, None, len(samples) / sounds.SR)
    except Exception as e:
        return (name, f'{type(e).__name__}: {e}\n{traceback.format_exc(limit=3)}', 0)


def measure_sounds(aud_dir):
    """The figures of every made sound; a sound outside its range stops the tool with its name and the figure."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    try:
        import sound_mix
    except ImportError as e:
        fail('audio/', f'cannot measure the sounds: {e} (apt-get install python3-numpy)')
    if not shutil.which('ffmpeg'):
        fail('audio/', 'ffmpeg not found (apt-get install ffmpeg)')
    try:
        figures = sound_mix.measure(aud_dir)
        print(sound_mix.report(figures))
        sound_mix.check(figures)
    except sound_mix.OutOfRange as e:
        fail('audio/' + e.name, e.reason)
    return figures


def run_job(job):
    return make_image(job[1:]) + (0,) if job[0] == 'img' else make_sound(job[1:])


# ------------------------------------------------------------------------------------------------------- fonts

def make_fonts(fonts):
    out_dir = os.path.join(ASSETS, 'fonts')
    os.makedirs(out_dir, exist_ok=True)
    table = {}
    keep = {'fonts.json'}
    for f in fonts['fonts']:
        name = 'fonts/' + f['file']
        if not os.path.exists(f['source']):
            fail(name, f"{f['source']} is missing (apt-get install {f['package']})")
        shutil.copyfile(f['source'], os.path.join(out_dir, f['file']))
        keep.add(f['file'])
        lic_out = os.path.join(out_dir, f['licenceFile'])
        parts = []
        for lic in f['licence']:
            if not os.path.exists(lic):
                fail(name, f'licence {lic} is missing (apt-get install {f["package"]})')
            opener = gzip.open if lic.endswith('.gz') else open
            with opener(lic, 'rb') as h:
                parts.append(h.read())
        with open(lic_out, 'wb') as h:
            h.write(b'\n\n'.join(parts))
        keep.add(f['licenceFile'])
        table[f['name']] = 'fonts/' + f['file']
    with open(os.path.join(out_dir, 'fonts.json'), 'w') as h:
        json.dump(table, h, indent=2)
        h.write('\n')
    for stale in os.listdir(out_dir):
        if stale not in keep:
            os.remove(os.path.join(out_dir, stale))
    return table


# ------------------------------------------------------------------------------------------- manifest, README

def text_boxes(entry):
    """Where the image's drawing puts text: [{"text", "box": [x0, y0, x1, y1]}] in plain units, rounded outward."""
    import math
    import drawlib
    drawlib.TEXT_BOXES.clear()
    render_surface(entry, 1)
    boxes = [{'text': t, 'box': [math.floor(b[0] * 10) / 10, math.floor(b[1] * 10) / 10,
                                 math.ceil(b[2] * 10) / 10, math.ceil(b[3] * 10) / 10]}
             for t, b in sorted(drawlib.TEXT_BOXES.items())]
    drawlib.TEXT_BOXES.clear()
    return boxes


def write_manifest(images, sounds, font_table):
    items = []
    for e in images.IMAGES:
        m = {'file': 'images/' + e['file'], 'width': e['w'] * max(1, e['frames']), 'height': e['h']}
        if e['frames']:
            m.update(frameWidth=e['w'], frameHeight=e['h'], frames=e['frames'])
        boxes = text_boxes(e)
        if boxes:
            m['text'] = boxes
        items.append(m)
    for s in sounds.SOUNDS:
        items.append({'file': 'audio/' + s['file']})
    for name, path in font_table.items():
        items.append({'file': path, 'font': name})
    items.append({'file': 'fonts/fonts.json'})
    with open(os.path.join(ASSETS, 'manifest.json'), 'w') as h:
        h.write('[\n' + ',\n'.join('  ' + json.dumps(i) for i in items) + '\n]\n')


def write_readme(images, sounds, fonts, durations, figures):
    L = ['# Tumbra assets', '',
         'Made from the sources in `src/` by `tools/make_assets.py` (see `docs/assets.md`); do not edit the',
         'outputs by hand. This file is generated from `src/images.py` and `src/sounds.py`.', '',
         'Every image comes at its plain size in content units (`name.png`) and at twice and four times that',
         '(`name@2x.png`, `name@4x.png`; `bg1@2x.jpg`). Sizes start from the design\'s table',
         '(shared/design/asset-sizes.md); none differs from it. `manifest.json` lists every file with its plain',
         'size (sheets: the whole sheet plus `frameWidth`, `frameHeight`, `frames`, one row of frames) and, for an',
         'image with text drawn into it, each text\'s box (`text`: `box` is x0, y0, x1, y1 in plain units).', '',
         '## Images', '', '| file | size (1x) | what it is | why that size |', '|---|---|---|---|']
    for e in images.IMAGES:
        if e['frames']:
            size = f"{e['w'] * e['frames']} x {e['h']} ({e['frames']} x {e['w']}x{e['h']})"
        else:
            size = f"{e['w']} x {e['h']}"
        L.append(f"| images/{e['file']} | {size} | {e['what']} | {e['why']} |")
    L += ['', '## Sounds', '', 'MP3, 44100 Hz mono, CBR 96 kbit/s (music 128), encoded by lame with its exact-length',
          f'tag, {sounds.HEADROOM_DB:g} dB under the level they are made at; synthesized in `src/sounds.py`. Measured',
          'by `tools/sound_mix.py` as decoded by ffmpeg and as heard, the mono file on both channels: integrated',
          'loudness and true peak by ffmpeg\'s EBU R128 meter (sounds under 400 ms padded with silence to one gating',
          'block); "small speaker" is the loudness change through a 300 Hz high-pass of 24 dB per octave;',
          '"over -1 dBFS" is the share of 2,000 plays at random points of the music loop, at full volume over the',
          'music at volume 1, whose sum reaches the ceiling of the game\'s limiter (-1 dBFS), where it would act.', '',
          '| file | length | samples | loudness | true peak | small speaker | over -1 dBFS | what it is | used for |',
          '|---|---|---|---|---|---|---|---|---|']
    for s in sounds.SOUNDS:
        f = figures[s['file']]
        clip = f"{100 * f['clipping']:.1f} %" if 'clipping' in f else '-'
        small = round(-f['highpass_loss'], 1) or 0.0  # no "-0.0"
        L.append(f"| audio/{s['file']} | {durations.get('audio/' + s['file'], 0):.2f} s | {f['samples']:,} | "
                 f"{f['lufs']:.1f} LUFS | {f['true_peak']:.1f} dBTP | {small:+.1f} LU | {clip} | "
                 f"{s['what']} | {s['why']} |")
    pair = 100 * figures['jump+break']['clipping']
    L += ['', f'A jump followed 80 to 250 ms later by a brick break reaches -1 dBFS in {pair:.1f} % of plays over '
              'the music.']
    L += ['', '## Fonts', '', '`fonts/fonts.json` maps the names the game uses to files:', '',
          '| name | file | from | licence |', '|---|---|---|---|']
    for f in fonts['fonts']:
        L.append(f"| {f['name']} | fonts/{f['file']} | Debian package {f['package']} | {f['licenceName']}, "
                 f"fonts/{f['licenceFile']} |")
    L += ['', fonts.get('note', ''), '']
    with open(os.path.join(ASSETS, 'README.md'), 'w') as h:
        h.write('\n'.join(L))


# ------------------------------------------------------------------------------------------------ contact sheet

def contact_sheet(images, out_path, s=1):
    import cairo
    sys.path.insert(0, SRC)
    from drawlib import set_font
    convert = find_convert()
    width = 1180
    pad, label_h = 10, 14
    cells = []
    tmp = tempfile.mkdtemp()
    try:
        for e in images.IMAGES:
            path = os.path.join(ASSETS, 'images', variant(e['file'], s))
            if e['file'].endswith('.jpg'):
                png = os.path.join(tmp, variant(e['file'], s) + '.png')
                subprocess.run([convert, path, png], check=True)
                path = png
            surf = cairo.ImageSurface.create_from_png(path)
            w = e['w'] * max(1, e['frames'])
            label = f"{e['file']}  {w}x{e['h']}" + (f"  ({e['frames']} x {e['w']}x{e['h']})" if e['frames'] else '')
            cells.append((surf, w, e['h'], label))
        # shelf layout in content units
        x = y = pad
        row_h = 0
        placed = []
        for surf, w, h, label in cells:
            cw = max(w, 7 * len(label) * 0.82)
            if x + cw > width - pad:
                x = pad
                y += row_h + label_h + pad
                row_h = 0
            placed.append((surf, x, y, w, h, label))
            x += cw + pad
            row_h = max(row_h, h)
        total_h = y + row_h + label_h + pad
        out = cairo.ImageSurface(cairo.FORMAT_RGB24, int(width * s), int(total_h * s))
        cr = cairo.Context(out)
        cr.scale(s, s)
        cr.set_source_rgb(0.93, 0.93, 0.95)
        cr.paint()
        for surf, x, y, w, h, label in placed:
            # checkerboard under each image shows its transparent parts
            for cy in range(0, h, 6):
                for cx in range(0, w, 6):
                    c = 0.78 if (cx // 6 + cy // 6) % 2 else 0.88
                    cr.set_source_rgb(c, c, c)
                    cr.rectangle(x + cx, y + cy, min(6, w - cx), min(6, h - cy))
                    cr.fill()
            cr.save()
            cr.translate(x, y)
            cr.scale(1 / s, 1 / s)
            cr.set_source_surface(surf, 0, 0)
            cr.paint()
            cr.restore()
            cr.set_source_rgb(0.1, 0.1, 0.2)
            set_font(cr, 9.5, 'DejaVu Sans', False)
            cr.move_to(x, y + h + 11)
            cr.show_text(label)
        out.write_to_png(out_path)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


# --------------------------------------------------------------------------------------------------------- main

def main():
    ap = argparse.ArgumentParser(description='Make every Tumbra asset from assets/src.')
    ap.add_argument('-j', '--jobs', type=int, default=os.cpu_count() or 4)
    ap.add_argument('--contact-scale', type=int, choices=SCALES, default=1,
                    help='variant used for an extra contact sheet (with --contact-out)')
    ap.add_argument('--contact-out', help='write an extra contact sheet of the chosen variant here')
    args = ap.parse_args()

    images, sounds, fonts = load_sources()
    try:
        check_tables(images, sounds)
    except AssetError as e:
        fail(e.name, e.reason)
    if not shutil.which('lame'):
        fail('audio/', 'lame not found (apt-get install lame)')
    if any(e['file'].endswith('.jpg') for e in images.IMAGES) and not find_convert():
        fail('images/*.jpg', 'ImageMagick convert not found (apt-get install imagemagick)')

    for f in fonts['fonts']:
        if not os.path.exists(f['source']):
            fail('fonts/' + f['file'], f"{f['source']} is missing (apt-get install {f['package']})")
    img_dir = os.path.join(ASSETS, 'images')
    aud_dir = os.path.join(ASSETS, 'audio')
    os.makedirs(img_dir, exist_ok=True)
    os.makedirs(aud_dir, exist_ok=True)
    jobs = [('snd', s['file'], aud_dir) for s in sounds.SOUNDS if s['file'] == 'music1.mp3']
    jobs += [('img', e['file'], s, img_dir) for e in images.IMAGES for s in (4, 2, 1)]
    jobs += [('snd', s['file'], aud_dir) for s in sounds.SOUNDS if s['file'] != 'music1.mp3']
    ctx = multiprocessing.get_context('fork')
    durations = {}
    with ctx.Pool(max(1, args.jobs)) as pool:
        for name, err, dur in pool.imap_unordered(run_job, jobs):
            if err:
                pool.terminate()
                fail(name, err.strip())
            if dur:
                durations[name] = dur

    # nothing but the named files stays in the output folders
    want_img = {variant(e['file'], s) for e in images.IMAGES for s in SCALES}
    for f in os.listdir(img_dir):
        if f not in want_img:
            os.remove(os.path.join(img_dir, f))
    want_aud = {s['file'] for s in sounds.SOUNDS}
    for f in os.listdir(aud_dir):
        if f not in want_aud:
            os.remove(os.path.join(aud_dir, f))

    figures = measure_sounds(aud_dir)
    font_table = make_fonts(fonts)
    write_manifest(images, sounds, font_table)
    write_readme(images, sounds, fonts, durations, figures)
    try:
        contact_sheet(images, os.path.join(ASSETS, 'contact-sheet.png'), 1)
        if args.contact_out:
            contact_sheet(images, args.contact_out, args.contact_scale)
    except Exception as e:
        fail('assets/contact-sheet.png', f'{type(e).__name__}: {e}')

    total = 0
    for d in ('images', 'audio', 'fonts'):
        for f in os.listdir(os.path.join(ASSETS, d)):
            total += os.path.getsize(os.path.join(ASSETS, d, f))
    print(f'make_assets: {len(images.IMAGES)} images x {len(SCALES)} variants, {len(sounds.SOUNDS)} sounds, '
          f'{len(font_table)} fonts; {total / 1e6:.2f} MB')


if __name__ == '__main__':
    main()

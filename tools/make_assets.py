#!/usr/bin/env python3
# Writes the game's pictures (data/picture/*.bmp), music (data/BGM/*.mid), the two resource lists
# (data/filename.dat, data/filemd5.dat) and the header with the lists' digests, the same bytes on every run.
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # leave no cache files beside the sources

import boss        # noqa: E402
import characters  # noqa: E402
import items       # noqa: E402
import lists       # noqa: E402
import title       # noqa: E402
import tunes       # noqa: E402
from raster import bmp_bytes  # noqa: E402

# Every picture the game loads, at the size the game's layout is drawn for.
SIZES = {
    'title': (820, 660),
    'tessalyl': (27, 52), 'tessaly': (27, 52), 'tessalyr': (27, 52),
    'vorlanel': (27, 52), 'vorlane': (27, 52), 'vorlaner': (27, 52),
    'quenna': (51, 66), 'quenna_in_shock': (51, 66),
    'sheepl': (32, 22), 'sheepr': (32, 22),
    'star': (35, 35), 'grass': (15, 27),
    'bigstar_yellow': (48, 48), 'bigstar_red': (48, 48), 'bigstar_green': (48, 48),
    'life': (25, 27), 'spellcard': (27, 27),
}
MUSIC = ('main', 'dulbo')


def build():
    """Every file as {path under data/: bytes}."""
    pictures = {}
    for module in (characters, boss, items, title):
        pictures.update(module.pictures())
    if set(pictures) != set(SIZES):
        raise SystemExit('pictures drawn do not match the list: %s' % sorted(set(pictures) ^ set(SIZES)))
    files = {}
    for stem, layer in sorted(pictures.items()):
        if (layer.w, layer.h) != SIZES[stem]:
            raise SystemExit('%s is %dx%d, wanted %dx%d' % ((stem, layer.w, layer.h) + SIZES[stem]))
        files[os.path.join('picture', stem + '.bmp')] = bmp_bytes(layer)
    music = tunes.pieces()
    for stem in MUSIC:
        files[os.path.join('BGM', stem + '.mid')] = music[stem]
    return files


def outputs(data_dir, header_path):
    """Every file to write as {full path: bytes}: the art and music, the lists, the header."""
    files = build()
    listed, header = lists.build(files)
    files.update(listed)
    out = {os.path.join(data_dir, rel): data for rel, data in files.items()}
    out[header_path] = header
    return out


def main():
    parser = argparse.ArgumentParser(description='Write the pictures and music of the game.')
    parser.add_argument('--data', default=os.path.join(os.path.dirname(HERE), 'data'),
                        help='the data folder to write into (default: the repository\'s data/)')
    parser.add_argument('--header', default=os.path.join(os.path.dirname(HERE), 'src', 'game', 'listdigests.h'),
                        help='the header of the list digests (default: the repository\'s src/game/listdigests.h)')
    parser.add_argument('--check', action='store_true',
                        help='write nothing; fail if any file differs from what would be written')
    args = parser.parse_args()

    stale = []
    for path, data in sorted(outputs(args.data, args.header).items()):
        rel = os.path.relpath(path)
        try:
            with open(path, 'rb') as f:
                same = f.read() == data
        except FileNotFoundError:
            same = False
        if same:
            continue
        stale.append(rel)
        if not args.check:
            os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
            with open(path, 'wb') as f:
                f.write(data)
    if args.check:
        if stale:
            print('out of date: ' + ', '.join(sorted(stale)))
            return 1
        print('all files up to date')
        return 0
    print('wrote %d file(s)%s' % (len(stale), (': ' + ', '.join(sorted(stale))) if stale else ''))
    return 0


if __name__ == '__main__':
    sys.exit(main())

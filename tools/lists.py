# The resource list, the digest list and the header that holds the two lists' own digests.
import hashlib

# Listed in this order; the game compares the first 20 lines at start-up. The pictures the
# start-up loads come first, then the pictures of the window's design, then the music.
RESOURCES = [
    'picture/tessalyl.bmp', 'picture/tessaly.bmp', 'picture/tessalyr.bmp',
    'picture/vorlanel.bmp', 'picture/vorlane.bmp', 'picture/vorlaner.bmp',
    'picture/sheepl.bmp', 'picture/sheepr.bmp',
    'picture/quenna.bmp', 'picture/quenna_in_shock.bmp',
    'picture/bigstar_yellow.bmp', 'picture/bigstar_red.bmp', 'picture/bigstar_green.bmp',
    'picture/title.bmp', 'picture/life.bmp', 'picture/spellcard.bmp',
    'picture/star.bmp', 'picture/grass.bmp',
    'BGM/main.mid', 'BGM/dulbo.mid',
]
COMPARED = 20
NAME_LIST = 'filename.dat'
DIGEST_LIST = 'filemd5.dat'


def digest(data):
    """The digest text the game writes: 32 upper-case hexadecimal digits."""
    return hashlib.md5(data).hexdigest().upper()


def text(lines):
    return b''.join(line.encode('ascii') + b'\r\n' for line in lines)


def build(files):
    """The two lists from {path under data/: bytes}, and the header that fixes their digests."""
    missing = [rel for rel in RESOURCES if rel not in files]
    if missing:
        raise SystemExit('listed but not made: ' + ', '.join(missing))
    unlisted = sorted(set(files) - set(RESOURCES))
    if unlisted:
        raise SystemExit('made but not listed: ' + ', '.join(unlisted))
    names = text('/' + rel for rel in RESOURCES)
    digests = text(digest(files[rel]) for rel in RESOURCES)
    header = (
        '// The digests of the two list files as they ship: written by tools/make_assets.py\n'
        '// together with data/%s and data/%s. Do not edit; run the generator.\n'
        '#pragma once\n'
        '\n'
        'namespace listdigests {\n'
        'inline constexpr const char* filename_dat = "%s";\n'
        'inline constexpr const char* filemd5_dat = "%s";\n'
        '}  // namespace listdigests\n'
    ) % (NAME_LIST, DIGEST_LIST, digest(names), digest(digests))
    return {NAME_LIST: names, DIGEST_LIST: digests}, header.encode('ascii')

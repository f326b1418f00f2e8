# Standard MIDI File writer (format 1): a tempo track and instrument tracks, times given in beats.
import struct

DIVISION = 480  # ticks per quarter note
DRUMS = 9       # channel 10, counted from zero

NOTE_STEPS = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}


def pitch(name):
    """'C4' is 60; sharps with '#', flats with 'b' ('Bb3', 'C#5')."""
    step = NOTE_STEPS[name[0]]
    rest = name[1:]
    while rest and rest[0] in '#b':
        step += 1 if rest[0] == '#' else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + step


def vlq(n):
    """A variable-length quantity, as MIDI delta times are written."""
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append((n & 0x7F) | 0x80)
        n >>= 7
    return bytes(reversed(out))


def ticks(beats):
    return int(round(beats * DIVISION))


# Order of events that fall on the same tick: settings, then releases, then new notes.
META, SETUP, OFF, ON = 0, 1, 2, 3


class Track:
    def __init__(self, name, channel=None, program=None, volume=100, pan=64, reverb=40):
        self.events = []
        self.notes = []
        self.channel = channel
        self.meta(0, 0x03, name.encode('ascii'))
        if channel is not None:
            if program is not None:
                self.raw(0, SETUP, bytes((0xC0 | channel, program)))
            self.control(0, 7, volume)
            self.control(0, 10, pan)
            self.control(0, 91, reverb)

    def raw(self, beat, order, data):
        self.events.append((ticks(beat), order, len(self.events), data))

    def meta(self, beat, kind, data):
        self.raw(beat, META, bytes((0xFF, kind)) + vlq(len(data)) + data)

    def control(self, beat, number, value):
        self.raw(beat, SETUP, bytes((0xB0 | self.channel, number, value)))

    def note(self, beat, length, key, velocity):
        if isinstance(key, str):
            key = pitch(key)
        if not (0 <= key <= 127):
            raise ValueError('note out of range: %r' % key)
        velocity = max(1, min(127, int(velocity)))
        start, end = ticks(beat), ticks(beat + length)
        if end <= start:
            raise ValueError('empty note at beat %r' % beat)
        self.notes.append((start, end, key, velocity))

    def note_events(self):
        """Note on and off events; a note still sounding when its key strikes again is released first."""
        out = []
        by_key = {}
        for start, end, key, velocity in sorted(self.notes):
            by_key.setdefault(key, []).append([start, end, velocity])
        for key, notes in sorted(by_key.items()):
            for this, after in zip(notes, notes[1:] + [None]):
                start, end, velocity = this
                if after is not None and end > after[0]:
                    end = after[0]
                if end <= start:
                    continue
                out.append((start, ON, key, bytes((0x90 | self.channel, key, velocity))))
                out.append((end, OFF, key, bytes((0x80 | self.channel, key, 0))))
        return out

    def end(self):
        return max([e[0] for e in self.events] + [n[1] for n in self.notes])

    def chunk(self, last_tick):
        body = bytearray()
        now = 0
        for tick, _, _, data in sorted(self.events + self.note_events()):
            body += vlq(tick - now) + data
            now = tick
        body += vlq(max(0, last_tick - now)) + b'\xFF\x2F\x00'
        return b'MTrk' + struct.pack('>I', len(body)) + bytes(body)


class TempoTrack(Track):
    def __init__(self, name, numerator, key_sharps=0, minor=False):
        super().__init__(name)
        self.meta(0, 0x58, bytes((numerator, 2, 24, 8)))  # numerator/4, a click every quarter
        self.meta(0, 0x59, struct.pack('>bB', key_sharps, 1 if minor else 0))

    def tempo(self, beat, bpm):
        self.meta(beat, 0x51, struct.pack('>I', int(round(60_000_000 / bpm)))[1:])


def song_bytes(tempo, tracks, tail_beats=1.0):
    """The whole file: every track ends together, tail_beats after the last release."""
    last = max(t.end() for t in [tempo] + tracks) + ticks(tail_beats)
    head = b'MThd' + struct.pack('>IHHH', 6, 1, 1 + len(tracks), DIVISION)
    return head + b''.join(t.chunk(last) for t in [tempo] + tracks)

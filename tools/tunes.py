# The two pieces of music: the calm title theme and the driving boss theme, as MIDI files.
from smf import Track, TempoTrack, DRUMS, pitch, song_bytes

PITCH_CLASS = {'C': 0, 'C#': 1, 'Db': 1, 'D': 2, 'Eb': 3, 'E': 4, 'F': 5, 'F#': 6, 'G': 7, 'Ab': 8, 'A': 9,
               'Bb': 10, 'B': 11}


def melody(text, bar_beats):
    """'A4:1 C5:.5 r:.5 | ...' to [(beat, length, key or None)]; every bar must be full."""
    out, beat = [], 0.0
    for number, bar in enumerate(text.split('|')):
        used = 0.0
        for token in bar.split():
            name, length = token.split(':')
            length = float(length)
            out.append((beat + used, length, None if name == 'r' else pitch(name)))
            used += length
        if abs(used - bar_beats) > 1e-9:
            raise ValueError('bar %d holds %g beats: %r' % (number + 1, used, bar))
        beat += bar_beats
    return out


def play(track, start, text, bar_beats, velocity, legato=0.94, accent=6, shift=0):
    """Play a melody from `start` (in beats); notes on a downbeat are a little louder."""
    for beat, length, key in melody(text, bar_beats):
        if key is None:
            continue
        on_bar = abs((beat % bar_beats)) < 1e-9
        track.note(start + beat, length * legato, key + shift, velocity + (accent if on_bar else 0))
    return start + len(text.split('|')) * bar_beats


def chord_tones(name):
    """Pitch classes of a triad: root, third, fifth ('Dm' minor, 'A' major)."""
    minor = name.endswith('m')
    root = PITCH_CLASS[name[:-1] if minor else name]
    return [root, (root + (3 if minor else 4)) % 12, (root + 7) % 12]


def lowest(pc, floor):
    """The lowest key of pitch class pc at or above floor."""
    return floor + (pc - floor) % 12


def chords(text, bar_beats, start=0.0):
    """'F | Dm | Bb:2 C:1' to [(beat, length, name)]; a bar with one name holds it throughout."""
    out, beat = [], start
    for bar in text.split('|'):
        parts = bar.split()
        if len(parts) == 1 and ':' not in parts[0]:
            parts = ['%s:%g' % (parts[0], bar_beats)]
        used = 0.0
        for part in parts:
            name, length = part.split(':')
            if name != 'r':
                out.append((beat + used, float(length), name))
            used += float(length)
        if abs(used - bar_beats) > 1e-9:
            raise ValueError('chord bar holds %g beats: %r' % (used, bar))
        beat += bar_beats
    return out


def lay_out(plan, bar_beats):
    """Chord plans played one after another: [(start beat, chord spans)] for each."""
    out, beat = [], 0.0
    for text in plan:
        out.append((beat, chords(text, bar_beats, beat)))
        beat += len(text.split('|')) * bar_beats
    return out


def triad(name, floor):
    """The triad in close position, its root the lowest key at or above floor."""
    r, t, f = chord_tones(name)
    root = lowest(r, floor)
    return [root, lowest(t, root), lowest(f, root)]


# ---- the title theme: a pastoral air in F major, 3/4 -------------------------------------

MAIN_BPM = 88

MAIN_INTRO = 'F | Bb | F | C'
MAIN_A = 'F | Dm | Bb | C | F | Am | Bb:2 C:1 | F'
MAIN_A2 = 'F | Dm | Bb | C | F | Am | Gm:2 C:1 | F'
MAIN_B = 'Dm | Bb | Gm | A | Dm | Bb | Gm:2 C:1 | C'
MAIN_CODA = 'Bb | C | F | F'

AIR = ('A4:1 C5:1 F5:1 | E5:1.5 D5:.5 A4:1 | Bb4:1 D5:1 F5:1 | E5:1.5 D5:.5 C5:1 | '
       'A4:1 C5:1 F5:1 | E5:1.5 C5:.5 A4:1 | D5:1 F5:1 E5:1 | F5:3')
AIR_TURN = ('A4:1 C5:.5 D5:.5 F5:1 | E5:1.5 D5:.5 C5:.5 A4:.5 | Bb4:1 D5:.5 E5:.5 F5:1 | G5:1.5 F5:.5 E5:1 | '
            'A5:1.5 G5:.5 F5:1 | E5:1 C5:1 E5:1 | D5:1 Bb4:.5 D5:.5 E5:1 | F5:2 r:1')
AIR_UNDER = ('F4:1 A4:1 C5:1 | A4:1.5 Bb4:.5 F4:1 | F4:1 Bb4:1 D5:1 | C5:1.5 Bb4:.5 G4:1 | '
             'F4:1 A4:1 C5:1 | C5:1.5 A4:.5 E4:1 | Bb4:1 D5:1 C5:1 | A4:3')
AIR_HELD = ('r:3 | r:3 | F5:3 | G5:3 | A5:3 | E5:3 | D5:2 E5:1 | F5:2 r:1')
MIDDLE = ('F5:2 E5:.5 D5:.5 | D5:1.5 C5:.5 Bb4:1 | Bb4:1 A4:1 G4:1 | A4:2 C#5:1 | '
          'D5:1 F5:1 A5:1 | G5:1.5 F5:.5 D5:1 | Bb4:1 D5:1 E5:1 | E5:1.5 D5:.5 C5:1')
MIDDLE_ECHO = ('r:3 | r:3 | r:3 | r:2 E5:1 | F5:3 | D5:3 | r:2 G5:1 | G5:2 r:1')
CALL = 'r:3 | r:3 | C5:1.5 A4:.5 F4:1 | G4:2 r:1'
CODA_TUNE = 'D5:1 C5:1 Bb4:1 | C5:1.5 Bb4:.5 G4:1 | A4:3'
CODA_UNDER = 'F4:3 | E4:3 | F4:3'


def harp_rolls(track, spans, bar_beats, velocity):
    """Rolling eighths over each chord: root, fifth, octave, tenth, octave, fifth."""
    for beat, length, name in spans:
        r, t, f = triad(name, 45)
        shape = [r, f, r + 12, t + 12, r + 12, f]
        step = 0.0
        while step < length - 1e-9:
            at = beat + step
            slot = int(round((at % bar_beats) * 2)) % 6
            accent = 12 if slot == 0 else 0
            track.note(at, min(1.5, length - step + 0.25), shape[slot], velocity + accent)
            step += 0.5


def held_chords(track, spans, floor, velocity, bass=False):
    for beat, length, name in spans:
        keys = [lowest(chord_tones(name)[0], floor)] if bass else triad(name, floor)
        for key in keys:
            track.note(beat, length * 0.98, key, velocity)


def title_theme():
    bar = 3
    tempo = TempoTrack('Quorvale title', 3, key_sharps=-1)
    tempo.tempo(0, MAIN_BPM)
    flute = Track('Flute', 0, 73, volume=120, pan=60, reverb=60)
    oboe = Track('Oboe', 1, 68, volume=104, pan=80, reverb=60)
    harp = Track('Harp', 2, 46, volume=110, pan=40, reverb=70)
    strings = Track('Strings', 3, 49, volume=92, pan=76, reverb=70)
    cello = Track('Cello', 4, 42, volume=108, pan=52, reverb=55)

    parts = lay_out([MAIN_INTRO, MAIN_A, MAIN_A2, MAIN_B, MAIN_A, MAIN_CODA], bar)
    spans = [span for _, part in parts for span in part]
    intro, a1, a2, b, a3, coda = [start for start, _ in parts]

    end = coda + 3 * bar
    harp_rolls(harp, [s for s in spans if s[0] < end], bar, 64)
    held_chords(cello, [s for s in spans if s[0] < end], 36, 76, bass=True)
    held_chords(strings, [s for s in spans if intro + 2 * bar <= s[0] < a1], 53, 46)
    held_chords(strings, [s for s in spans if a2 <= s[0] < end], 53, 54)

    play(oboe, intro, CALL, bar, 76)
    play(flute, a1, AIR, bar, 92)
    play(flute, a2, AIR_TURN, bar, 96)
    play(oboe, a2, AIR_HELD, bar, 60, legato=0.98)
    play(oboe, b, MIDDLE, bar, 90)
    play(flute, b, MIDDLE_ECHO, bar, 68)
    play(flute, a3, AIR, bar, 98)
    play(oboe, a3, AIR_UNDER, bar, 72)
    play(flute, coda, CODA_TUNE, bar, 84)
    play(oboe, coda, CODA_UNDER, bar, 64)

    # The last bars slow and the tonic chord is held a little longer than written.
    for i, bpm in enumerate((84, 80, 74)):
        tempo.tempo(coda + 2 * bar + i, bpm)
    tempo.tempo(end, 64)
    flute.note(end, 4.5, pitch('F4'), 70)
    oboe.note(end, 4.5, pitch('C4'), 50)
    for i, key in enumerate(('F2', 'C3', 'F3', 'A3', 'C4', 'F4')):
        harp.note(end + i * 0.12, 4.5, pitch(key), 64 - i * 2)
    for key in ('F3', 'A3', 'C4'):
        strings.note(end, 4.5, pitch(key), 44)
    cello.note(end, 4.5, pitch('F2'), 64)
    return song_bytes(tempo, [flute, oboe, harp, strings, cello], tail_beats=1.5)


# ---- the boss theme: a driving piece in D minor, 4/4 -------------------------------------

BOSS_BPM = 164

BOSS_INTRO = 'Dm | Dm | Bb | A'
BOSS_A = 'Dm | Bb | C | A | Dm | Bb | Gm | A'
BOSS_B = 'Bb | C | Am | Dm | Gm | C | F | A'
BOSS_END = 'Dm | Bb:2 C:2 | Dm:2 r:2'

LEAD_A1 = ('D5:1 A4:.5 D5:.5 F5:1 E5:.5 D5:.5 | F5:1.5 G5:.5 F5:1 D5:1 | E5:1 C5:.5 E5:.5 G5:1 F5:.5 E5:.5 | '
           'C#5:2 E5:1 A4:1 | D5:1 A4:.5 D5:.5 F5:1 A5:1 | Bb5:1.5 A5:.5 G5:1 F5:1 | '
           'G5:1 F5:.5 G5:.5 Bb5:1 G5:1 | A5:2 G5:.5 F5:.5 E5:.5 C#5:.5')
LEAD_A2 = ('D5:1 A4:.5 D5:.5 F5:1 E5:.5 D5:.5 | F5:1.5 G5:.5 F5:1 D5:1 | E5:1 C5:.5 E5:.5 G5:1 F5:.5 E5:.5 | '
           'C#5:2 E5:1 A4:1 | D5:1 A4:.5 D5:.5 F5:.5 G5:.5 A5:1 | Bb5:1.5 A5:.5 G5:1 F5:1 | '
           'G5:1 Bb5:1 A5:1 G5:1 | A5:3 r:1')
LEAD_B1 = ('F5:1 Bb5:1 D6:2 | C6:1.5 Bb5:.5 A5:1 G5:1 | A5:2 E5:1 G5:1 | F5:3 A5:1 | '
           'G5:1 Bb5:1 D6:1 C6:.5 Bb5:.5 | C6:1.5 Bb5:.5 G5:1 E5:1 | A5:1.5 G5:.5 F5:1 C6:1 | '
           'E5:1 A5:1 C#6:1 E6:1')
LEAD_B2 = ('F5:1 Bb5:1 D6:2 | C6:1.5 Bb5:.5 A5:1 G5:1 | A5:2 E5:1 G5:1 | F5:3 A5:1 | '
           'G5:1 Bb5:1 D6:1 C6:.5 Bb5:.5 | C6:1.5 Bb5:.5 G5:1 E5:1 | F6:1.5 E6:.5 C6:1 A5:1 | '
           'E6:1.5 D6:.5 C#6:1 A5:1')
LEAD_END = 'D5:.5 F5:.5 A5:.5 D6:.5 A5:.5 F5:.5 A5:.5 D6:.5 | Bb5:1 D6:1 C6:1 E6:1 | D6:2 r:2'

KICK, SNARE, HAT, OPEN_HAT, CRASH, RIDE = 36, 38, 42, 46, 49, 51
TOMS = (50, 48, 47, 45)


def groove(drums, beat, kind):
    """One bar of drums: 'a' a rock beat, 'b' a pushing beat, 'intro' a sparse one."""
    for i in range(8):
        at = beat + i * 0.5
        if kind == 'b':
            drums.note(at, 0.25, OPEN_HAT if i % 2 else RIDE, 78 if i % 2 else 70)
            if i % 2 == 0:
                drums.note(at, 0.25, KICK, 104)
        else:
            drums.note(at, 0.25, HAT, 84 if i % 2 == 0 else 62)
            if i in ((0, 4) if kind == 'intro' else (0, 3, 4)):
                drums.note(at, 0.25, KICK, 106)
        if i in (2, 6) and kind != 'intro':
            drums.note(at, 0.25, SNARE, 100)


def fill(drums, beat):
    """Half a bar of beat, then snare and toms running down into the next bar."""
    drums.note(beat, 0.25, KICK, 106)
    drums.note(beat + 1, 0.25, SNARE, 100)
    drums.note(beat + 1.5, 0.25, KICK, 96)
    for i in range(4):
        drums.note(beat + 2 + i * 0.25, 0.2, SNARE, 72 + i * 8)
    for i in range(4):
        drums.note(beat + 3 + i * 0.25, 0.2, TOMS[i], 96)


def boss_theme():
    bar = 4
    tempo = TempoTrack('Quenna', 4, key_sharps=-1, minor=True)
    tempo.tempo(0, BOSS_BPM)
    lead = Track('Lead', 0, 80, volume=96, pan=64, reverb=40)
    strings = Track('Strings', 1, 48, volume=78, pan=84, reverb=60)
    brass = Track('Brass', 2, 62, volume=80, pan=44, reverb=45)
    guitar = Track('Guitar', 3, 29, volume=72, pan=30, reverb=30)
    bass = Track('Bass', 4, 33, volume=104, pan=64, reverb=20)
    drums = Track('Drums', DRUMS, 0, volume=100, pan=64, reverb=30)

    kinds = ['intro', 'a', 'a', 'b', 'b', 'a', 'a', 'end']
    parts = lay_out([BOSS_INTRO, BOSS_A, BOSS_A, BOSS_B, BOSS_B, BOSS_A, BOSS_A, BOSS_END], bar)
    sections = [(kind, start, spans) for kind, (start, spans) in zip(kinds, parts)]
    intro, a1, a2, b1, b2, a3, a4, ending = [start for start, _ in parts]

    for kind, start, spans in sections:
        for at, length, name in spans:
            root = chord_tones(name)[0]
            low = lowest(root, 33)
            # Bass: driving eighths with the octave and fifth.
            shape = [0, 0, 12, 0, 0, 12, 0, 7]
            for i in range(int(length * 2)):
                t = at + i * 0.5
                slot = int(round((t % bar) * 2)) % 8
                if kind == 'end' and at >= ending + 2 * bar:
                    bass.note(at, 2.0, low, 110)
                    break
                bass.note(t, 0.42, low + shape[slot], 104 if slot == 0 else 86 if slot % 2 else 94)
            # Guitar: muted power chords, opening up to longer strokes in the middle section.
            g = lowest(root, 40)
            power = [g, g + 7, g + 12]
            if kind == 'end' and at >= ending + 2 * bar:
                for key in power:
                    guitar.note(at, 2.0, key, 100)
            elif kind == 'b':
                for i in range(int(length)):
                    for key in power:
                        guitar.note(at + i, 0.9, key, 84 if i % 2 == 0 else 74)
            elif not (kind == 'intro' and at < intro + 2 * bar):
                for i in range(int(length * 2)):
                    t = at + i * 0.5
                    slot = int(round((t % bar) * 2)) % 8
                    strong = slot in (0, 3, 6)
                    for key in power:
                        guitar.note(t, 0.42 if strong else 0.22, key, 96 if strong else 68)
            # Strings hold the harmony, higher in the middle section.
            floor = 60 if kind == 'b' else 55
            for key in triad(name, floor):
                strings.note(at, length * 0.98, key, 72 if kind == 'b' else 62)
            # Brass stabs push the middle section along.
            if kind == 'b':
                for off, ln in ((0, 0.4), (1.5, 0.4), (3, 0.8)):
                    for key in triad(name, 58):
                        brass.note(at + off, ln, key, 84)

    play(lead, a1, LEAD_A1, bar, 94)
    play(lead, a2, LEAD_A2, bar, 96)
    play(lead, b1, LEAD_B1, bar, 98)
    play(lead, b2, LEAD_B2, bar, 100)
    play(lead, a3, LEAD_A1, bar, 98)
    play(lead, a4, LEAD_A2, bar, 100)
    play(brass, a3, LEAD_A1, bar, 70, shift=-12)
    play(brass, a4, LEAD_A2, bar, 74, shift=-12)
    play(lead, ending, LEAD_END, bar, 100)
    play(brass, ending, LEAD_END, bar, 74, shift=-12)

    for kind, start, spans in sections:
        bars = len(spans) if kind != 'end' else 3
        for i in range(bars):
            at = start + i * bar
            if kind == 'intro':
                if i == 3:
                    fill(drums, at)
                else:
                    groove(drums, at, 'intro' if i < 2 else 'a')
                continue
            if kind == 'end' and i == 2:
                drums.note(at, 0.5, CRASH, 118)
                drums.note(at, 0.5, KICK, 118)
                drums.note(at, 0.5, SNARE, 104)
                continue
            if i % 8 == 7 or (kind == 'end' and i == 1):
                fill(drums, at)
            else:
                groove(drums, at, 'b' if kind == 'b' else 'a')
            if i % 8 == 0:
                drums.note(at, 0.5, CRASH, 110)
    return song_bytes(tempo, [lead, strings, brass, guitar, bass, drums], tail_beats=4.0)


def pieces():
    return {'main': title_theme(), 'dulbo': boss_theme()}

#!/usr/bin/env bash
# The build's data copy keeps the player's files: an edited settings file, player name and
# record file survive a second copy, while a changed picture is refreshed and a missing
# player file is put in place.
# Usage: data_copy.sh CMAKE COPY_SCRIPT DATA_DIR
set -euo pipefail
cmake=$1 script=$2 data=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
copy() { "$cmake" -DSRC="$work/data" -DDST="$work/prog" -P "$script"; }

cp -r "$data" "$work/data"
printf 'quenna\r\n' >"$work/data/NAME.DAT"
printf 'shipped\r\n' >"$work/data/score.dat"

copy
for f in quorvale.ini NAME.DAT score.dat picture/title.bmp BGM/main.mid; do
  cmp -s "$work/data/$f" "$work/prog/$f" || fail "$f not placed by the first copy"
done

printf '; the player was here\n' >>"$work/prog/quorvale.ini"
printf 'mira\r\n' >"$work/prog/NAME.DAT"
printf 'a record line\r\n' >"$work/prog/score.dat"
cp "$work/prog/quorvale.ini" "$work/ini.edited"
printf 'x' | dd of="$work/prog/picture/title.bmp" bs=1 seek=100 conv=notrunc status=none
rm "$work/prog/BGM/main.mid"
copy
cmp -s "$work/ini.edited" "$work/prog/quorvale.ini" || fail "the edited quorvale.ini was overwritten"
[ "$(cat "$work/prog/NAME.DAT")" = $'mira\r' ] || fail "the player's NAME.DAT was overwritten"
[ "$(cat "$work/prog/score.dat")" = $'a record line\r' ] || fail "the record file was overwritten"
cmp -s "$work/data/picture/title.bmp" "$work/prog/picture/title.bmp" || fail "a changed picture was not refreshed"
cmp -s "$work/data/BGM/main.mid" "$work/prog/BGM/main.mid" || fail "a removed song was not put back"

rm "$work/prog/quorvale.ini"
copy
cmp -s "$work/data/quorvale.ini" "$work/prog/quorvale.ini" || fail "a missing quorvale.ini was not put in place"
echo "player files kept, game files refreshed"

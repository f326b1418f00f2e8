# Makes a program folder of a test's own from a build: the executable and its data, with a
# player name set, so the test never touches the build's records, settings or name.
# Sourced by the window tests. Usage: qv_program_folder BUILD_DIR NAME; prints the folder.
qv_program_folder() {
  local build=$1 name=$2 dir
  dir=$(mktemp -d "${TMPDIR:-/tmp}/qv_e2e.XXXXXX")
  cp "$build/quorvale" "$build/filename.dat" "$build/filemd5.dat" "$build/quorvale.ini" "$dir/"
  cp -r "$build/picture" "$build/BGM" "$dir/"
  printf '%s\r\n' "$name" >"$dir/NAME.DAT"
  echo "$dir"
}

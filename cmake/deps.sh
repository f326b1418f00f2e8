# Installs the Debian packages that the build, the game and the tests need, when any is missing.
# Sourced by run.sh and test.sh.
qv_install_deps() {
  local pkgs=(cmake g++ make pkg-config
    libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libfluidsynth-dev libfontconfig-dev libx11-dev
    libcurl4-openssl-dev libinih-dev
    fonts-arphic-uming timgm6mb-soundfont
    "$@")
  local missing=()
  for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
}

qv_build() {
  cmake -S . -B build "$@"
  cmake --build build -j "$(nproc)"
}

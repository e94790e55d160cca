#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when some are missing.
#   bash scripts/setup.sh [--fuzz]
# --fuzz adds clang and its libFuzzer and sanitizer runtimes (scripts/fuzz.sh).
set -euo pipefail

packages=(
  cmake g++ pkg-config make
  qtbase5-dev qtbase5-dev-tools libqt5opengl5-dev libqwt-qt5-dev
  libboost-dev libboost-program-options-dev libboost-serialization-dev
  libboost-iostreams-dev libboost-regex-dev libboost-date-time-dev libboost-math-dev
  libfftw3-dev libglu1-mesa-dev zlib1g-dev
  libgtest-dev libbenchmark-dev xvfb xauth libgl1-mesa-dri fonts-dejavu-core python3
  clang-format-14
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian 12 machine,
# and unpacks pugixml's and minizip's source (from Debian's source packages)
# into .deps/.
# With --cli: only what the native brimwell-cli needs (a C++ compiler, CMake,
# zlib, Unicode's data for names in normalization form C, and those two
# sources; no Wine, MinGW or NSIS), then builds it as build/cli/brimwell-cli.
# zip, 7z (p7zip-full) and bsdtar (libarchive-tools) are for the tests only:
# they make and list hat packs as modders' archivers do.
# Safe to run again: every step checks whether it is already done.
set -euo pipefail
cd "$(dirname "$0")/.."
cli_only=0
case "${1:-}" in
  --cli) cli_only=1 ;;
  "") ;;
  *) echo "usage: tools/setup-debian.sh [--cli]" >&2; exit 2 ;;
esac

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

need_update=0
if [ "$cli_only" -eq 0 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  need_update=1
fi

# Source entries for the suites the machine already uses, so that
# `apt-get source pugixml` finds the version that matches the binaries.
srcfile=/etc/apt/sources.list.d/brimwell-src.sources
if [ ! -f "$srcfile" ]; then
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  $SUDO tee "$srcfile" >/dev/null <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  need_update=1
fi

packages=(cmake ninja-build g++ dpkg-dev zlib1g-dev libstb-dev libtinyobjloader-dev libtinygltf-dev nlohmann-json3-dev
          unicode-data)
if [ "$cli_only" -eq 0 ]; then
  packages+=(libgtest-dev g++-mingw-w64-i686 wine wine32:i386 xvfb fonts-quicksand imagemagick xdotool nsis zip unzip
             p7zip-full libarchive-tools
             clang-14 libclang-rt-14-dev libz-mingw-w64-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The sources come from the package lists too (they may be absent where the
# packages are installed, as in a slimmed image).
need_pugixml=0 need_minizip=0
[ -f .deps/pugixml/src/pugixml.cpp ] || need_pugixml=1
[ -f .deps/minizip/unzip.c ] || need_minizip=1
if [ "$need_update" -eq 1 ] || [ "${#missing[@]}" -gt 0 ] || [ "$need_pugixml" -eq 1 ] || [ "$need_minizip" -eq 1 ]; then
  $SUDO apt-get update -q
fi
if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# pugixml: one version, compiled into both the native and the Windows build.
if [ "$need_pugixml" -eq 1 ]; then
  rm -rf .deps/pugixml .deps/pugixml-src
  mkdir -p .deps/pugixml-src
  (cd .deps/pugixml-src && apt-get source -q pugixml >/dev/null 2>&1 || apt-get source pugixml)
  dir=$(find .deps/pugixml-src -maxdepth 1 -mindepth 1 -type d -name 'pugixml-*' | head -n 1)
  [ -n "$dir" ] || { echo "pugixml source not found after apt-get source" >&2; exit 1; }
  mv "$dir" .deps/pugixml
  rm -rf .deps/pugixml-src
fi
# minizip (hat packs): compiled into both builds over the system's zlib.
if [ "$need_minizip" -eq 1 ]; then
  rm -rf .deps/minizip .deps/minizip-src
  mkdir -p .deps/minizip-src
  (cd .deps/minizip-src && apt-get source -q minizip >/dev/null 2>&1 || apt-get source minizip)
  dir=$(find .deps/minizip-src -maxdepth 1 -mindepth 1 -type d -name 'minizip-*' | head -n 1)
  [ -n "$dir" ] && [ -f "$dir/unzip.c" ] || { echo "minizip source not found after apt-get source" >&2; exit 1; }
  mv "$dir" .deps/minizip
  rm -rf .deps/minizip-src
fi
if [ "$cli_only" -eq 1 ]; then
  cmake -S . -B build/cli -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMWELL_TESTS=OFF >/dev/null
  cmake --build build/cli --target brimwell-cli
  echo "setup: built $(pwd)/build/cli/brimwell-cli"
  exit 0
fi
echo "setup: done"

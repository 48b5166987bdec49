#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need,
# only where one is missing. Runs apt-get as root, or through sudo.
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache pkg-config lld
  qt6-base-dev libx11-dev zlib1g-dev libdeflate-dev
  libxdamage-dev  # the start-up benchmark's watcher of the X server's damage reports
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-liberation2
  libcups2-dev    # the print queues of the system
  cups-daemon cups-client  # a print server of the tests' own, started on a private socket
  poppler-utils zip unzip python3 python3-numpy python3-scipy xvfb xauth xclip xdotool
  x11-xkb-utils   # setxkbmap: the keyboard layouts of the typing tests
  x11-utils       # xdpyinfo: the X server's own resolution for the screen tests
  trayer          # a system tray of the desktop's for the tray icon tests
  python3-pil     # an independent GIF reader and writer for the GIF tests
  dbus-daemon     # a private message bus for the tests of the desktop's disk service
  dosfstools mtools  # FAT volumes made and relabelled for the tests of media labels (read beside blkid)
  clang libclang-rt-dev  # libFuzzer for the fuzzed file readers
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

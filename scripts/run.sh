#!/usr/bin/env bash
# Builds the program and starts it against the simulated bench.
#
# The program keeps its settings files in the folder it starts in. It starts in a
# working folder of the user's (DYNO_WORKDIR, default ~/.local/share/dyno), which a
# first start fills with the default settings files and the print header picture
# shipped in share/defaults; files already there (the user's own) are kept.
set -euo pipefail
if [ -z "${DYNO_WORKDIR:-}" ] && [ -z "${HOME:-}" ]; then
  echo "$0: HOME is not set, so there is no ~/.local/share/dyno to keep the settings files in." >&2
  echo "Set HOME, or name the working folder: DYNO_WORKDIR=/path/to/folder $0" >&2
  exit 2
fi
source "$(dirname "$0")/env.sh"
"$repo_root/scripts/install-deps.sh"
cmake -S "$repo_root" -B "$repo_root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DDYNO_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$repo_root/build/release" --target dyno -j "$jobs"

workdir="${DYNO_WORKDIR:-$HOME/.local/share/dyno}"
mkdir -p "$workdir"
for file in "$repo_root"/share/defaults/*.ini "$repo_root"/share/defaults/*.ana "$repo_root"/share/defaults/*.bmp; do
  [ -e "$workdir/$(basename "$file")" ] || cp "$file" "$workdir/"
done
cd "$workdir"
echo "Working folder (settings files): $workdir"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the program on a virtual X display (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$repo_root/build/release/bin/dyno" "$@"
fi
exec "$repo_root/build/release/bin/dyno" "$@"

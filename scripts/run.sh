#!/usr/bin/env bash
# Builds the program and starts it against the simulated bench.
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$repo_root/scripts/install-deps.sh"
cmake -S "$repo_root" -B "$repo_root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DDYNO_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$repo_root/build/release" --target dyno -j "$jobs"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the program on a virtual X display (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$repo_root/build/release/bin/dyno" "$@"
fi
exec "$repo_root/build/release/bin/dyno" "$@"

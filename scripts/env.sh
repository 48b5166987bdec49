# Shared build settings of the run and test commands (sourced, not run).
# ccache keys on paths relative to the clone's parent, so a fresh clone elsewhere
# still hits the cache of an earlier build on this machine.
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export CCACHE_BASEDIR=$(dirname "$repo_root")
export CCACHE_NOHASHDIR=true
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
jobs=$(nproc 2>/dev/null || echo 2)

#!/usr/bin/env bash
# Configures and builds into build/<kind> (kind: release, asan, fuzz); with target names after the
# kind, builds only those targets (and what they need).
# Warnings in the project's own code are errors, as in ./scripts/test (one configuration, so
# switching between the two rebuilds nothing); QUILL_WERROR=OFF lets a build through with warnings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-release}
[ $# -gt 0 ] && shift
targets=()
for t in "$@"; do targets+=(--target "$t"); done
builddir="$root/build/$kind"
args=(-G Ninja -S "$root" -B "$builddir" -DQUILL_WERROR="${QUILL_WERROR:-ON}")
if command -v ccache >/dev/null 2>&1; then
  # Relative paths in the cache key, so checkouts in other folders share one cache.
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
case "$kind" in
  release) args+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)    args+=(-DCMAKE_BUILD_TYPE=Debug -DQUILL_SANITIZE=ON) ;;
  *) echo "unknown build kind $kind" >&2; exit 2 ;;
esac
cmake "${args[@]}" >/dev/null
jobs=${QUILL_JOBS:-$(nproc)}
cmake --build "$builddir" -j "$jobs" "${targets[@]}"

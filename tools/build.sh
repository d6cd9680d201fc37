#!/usr/bin/env bash
# Configures (once) and builds into build/ (or $OX_BUILD_DIR): every deliverable and test program,
# or only the targets named as arguments (tools/run.sh: ox_program, the program and what it loads).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${OX_BUILD_DIR:-$root/build}"
type="${OX_BUILD_TYPE:-RelWithDebInfo}"

launcher=()
# Paths relative to the tree, so that clones and worktrees in other folders share one cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# The sources are compiled with precompiled headers (cmake/OxBuildSpeed.cmake): ccache caches
# such compiles only with these (the header's .gch is made in the same build, just before).
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:+$CCACHE_SLOPPINESS,}pch_defines,time_macros,include_file_mtime,include_file_ctime"
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# OX_TEST_SLOWDOWN multiplies the tests' time limits (cmake/OxTesting.cmake): a value other than
# the configured one configures again.
slowdown="${OX_TEST_SLOWDOWN:-}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
    -DCMAKE_BUILD_TYPE="$type" -DOX_TEST_SLOWDOWN="$slowdown" "${launcher[@]}"
elif [ "$(sed -n 's/^OX_TEST_SLOWDOWN:STRING=//p' "$build/CMakeCache.txt")" != "$slowdown" ]; then
  cmake -DOX_TEST_SLOWDOWN="$slowdown" "$build" >/dev/null
fi
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
# OX_JOBS limits parallel compile jobs (several builds sharing one machine).
cmake --build "$build" ${OX_JOBS:+-j "$OX_JOBS"} "${targets[@]}" -- -k 0

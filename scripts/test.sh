#!/usr/bin/env bash
# Installs what the build needs (Debian packages), then builds in Release and runs every
# test (the UI group starts its own Xvfb). With ZUK_TEST_SANITIZE=1 it then builds again
# with AddressSanitizer and UndefinedBehaviorSanitizer (at -O0, which compiles fastest, in
# its own folder) and runs every test there too. Prints how long each step took.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/install-packages.sh

jobs=$(nproc)
timings=()

# Runs a command and keeps how long it took.
timed() {
    local what=$1
    shift
    local start=$SECONDS
    "$@"
    timings+=("$(printf '%-34s %4d s' "$what" $((SECONDS - start)))")
}

# Configures, builds and tests one build folder; the remaining arguments go to CMake.
build_and_test() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    timed "build $dir" cmake --build "$dir" -j"$jobs"
    timed "tests $dir" ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

build_and_test "${BUILD_DIR:-build}" -DCMAKE_BUILD_TYPE=Release
if [ "${ZUK_TEST_SANITIZE:-0}" = 1 ]; then
    # Leaks inside the session-bus and font libraries are theirs, not ours.
    export LSAN_OPTIONS="suppressions=$PWD/tests/lsan-suppressions.txt:print_suppressions=0"
    build_and_test "${SANITIZE_BUILD_DIR:-build-sanitize}" -DCMAKE_BUILD_TYPE=Debug \
        "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1" -DZUK_SANITIZE=ON -DZUK_BUILD_BENCH=OFF
fi

printf '%s\n' "${timings[@]}"

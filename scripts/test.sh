#!/usr/bin/env bash
# Installs what the build needs (Debian packages), then builds in Release and runs every
# test (the UI group starts its own Xvfb). It then builds again with AddressSanitizer and
# UndefinedBehaviorSanitizer (at -O0, which compiles fastest, in its own folder, without the
# benchmarks) and runs every test there too; ZUK_TEST_SANITIZE=0 leaves that out. Both are
# unity builds (several sources compiled as one), which costs a fresh machine a fraction of
# the time. Prints how long each step took.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/install-packages.sh

# Formatting and the shell scripts first: a deviation fails at once, before any build.
./scripts/check-style.sh

jobs=$(nproc)
timings=()

# CPU seconds (user + system) of every finished child of this shell so far.
children_cpu() {
    local stat
    read -ra stat < /proc/$$/stat
    echo $(((stat[15] + stat[16]) / $(getconf CLK_TCK)))
}

# Runs a command and keeps how long it took, in wall time and in CPU time: the CPU time
# divided by the number of cores is what the step costs a machine with fewer of them.
timed() {
    local what=$1
    shift
    local start=$SECONDS cpu
    cpu=$(children_cpu)
    "$@"
    timings+=("$(printf '%-34s %5d s wall %6d s CPU' "$what" $((SECONDS - start)) \
        $(($(children_cpu) - cpu)))")
}

# Configures, builds and tests one build folder; the remaining arguments go to CMake.
build_and_test() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    timed "build $dir" cmake --build "$dir" -j"$jobs"
    timed "tests $dir" ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

# Sixteen sources to a unity batch: the Qt and GoogleTest headers are parsed and their inline
# code compiled once per batch instead of once per source.
unity=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16)

build_and_test "${BUILD_DIR:-build}" -DCMAKE_BUILD_TYPE=Release "${unity[@]}"
if [ "${ZUK_TEST_SANITIZE:-1}" != 0 ]; then
    # Leaks inside the session-bus and font libraries are theirs, not ours.
    export LSAN_OPTIONS="suppressions=$PWD/tests/lsan-suppressions.txt:print_suppressions=0"
    build_and_test "${SANITIZE_BUILD_DIR:-build-sanitize}" -DCMAKE_BUILD_TYPE=Debug \
        "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1" -DZUK_SANITIZE=ON -DZUK_BUILD_BENCH=OFF "${unity[@]}"
fi

printf '%s\n' "${timings[@]}"

#!/usr/bin/env bash
# Fuzzes every reader of outside input: builds the fuzz targets with clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz, then runs each target for
# the given number of minutes (default 10) on a copy of its corpus. Inputs that reach new
# code are merged into fuzz/corpus/<target> (review and commit them); a crash, a hang, a
# leak or a sanitizer finding is saved as build-fuzz/findings/<target>-*, and the script
# then exits non-zero after naming every finding. Replay one with
#   build-fuzz/fuzz/fuzz_<target> build-fuzz/findings/<file>
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=${1:-10}
extra_packages=(clang libclang-rt-dev)
source scripts/install-packages.sh

dir=${FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" \
    -DZUK_FUZZ=ON -DZUK_SANITIZE=ON -DZUK_BUILD_TESTS=OFF -DZUK_BUILD_BENCH=OFF >/dev/null
IFS=';' read -r -a targets < "$dir/fuzz/targets.txt"
cmake --build "$dir" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$dir/findings"
failed=()
for t in "${targets[@]}"; do
    work="$dir/corpus/$t"
    rm -rf "$work"
    mkdir -p "$work"
    cp fuzz/corpus/"$t"/* "$work"/
    echo "== $t: $minutes min"
    if ! "$dir/fuzz/fuzz_$t" -max_total_time=$((minutes * 60)) -timeout=60 -rss_limit_mb=2560 \
        -print_final_stats=1 -artifact_prefix="$dir/findings/$t-" "$work" \
        > "$dir/findings/$t.log" 2>&1; then
        failed+=("$t")
        tail -n 40 "$dir/findings/$t.log"
    else
        grep -E "^stat::(number_of_executed_units|new_units_added)" "$dir/findings/$t.log" || true
    fi
    # Keep what reached new code, in the fewest inputs that do.
    "$dir/fuzz/fuzz_$t" -merge=1 fuzz/corpus/"$t" "$work" > "$dir/findings/$t-merge.log" 2>&1 ||
        echo "merge of $t failed: see $dir/findings/$t-merge.log"
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "findings in: ${failed[*]}"
    ls "$dir"/findings/*-{crash,leak,timeout,oom,slow-unit}-* 2>/dev/null || true
    exit 1
fi
echo "every target ran clean"

#!/usr/bin/env bash
# Fuzzes every reader of outside input: builds the fuzz targets with clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz, then runs each target for
# the given number of minutes (default 10) on a copy of its corpus.
#
#   scripts/fuzz.sh [-j N] [minutes]
#
# -j N (or FUZZ_JOBS=N) runs N targets at once; the default is one after another. Each
# target is one process of up to 2.5 GB, so N is bounded by memory as well as by cores:
# twelve targets of 10 minutes take 120 minutes one by one, 30 with -j 4.
#
# Inputs that reach new code are merged into fuzz/corpus/<target> (review and commit
# them), which is kept within FUZZ_CORPUS_KB (default 300) KB: the named inputs, then the
# found ones that reach the most code per byte. A crash, a hang, a leak, a sanitizer
# finding or an input slower than 10 s (that is still that slow when run again alone) is
# saved as build-fuzz/findings/<target>-* (the folder is emptied at the start of a run),
# and the script then exits non-zero after naming every finding. Replay one with
#   build-fuzz/fuzz/fuzz_<target> build-fuzz/findings/<file>
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${FUZZ_JOBS:-1}
while getopts "j:" option; do
    case $option in
    j) jobs=$OPTARG ;;
    *) echo "usage: $0 [-j jobs] [minutes]" >&2 && exit 2 ;;
    esac
done
shift $((OPTIND - 1))
minutes=${1:-10}
budget_kb=${FUZZ_CORPUS_KB:-300}
if ! [[ $jobs =~ ^[1-9][0-9]*$ && $minutes =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 [-j jobs] [minutes] (both whole numbers from 1)" >&2
    exit 2
fi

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
# libFuzzer checks every input for leaks. The check at exit is left out: it only finds
# the caches the font and session-bus libraries keep to the end, which a static
# application object leaves unreachable while it is destroyed.
export LSAN_OPTIONS=${LSAN_OPTIONS:-leak_check_at_exit=0:print_suppressions=0:suppressions=$PWD/tests/lsan-suppressions.txt}
findings="$dir/findings"
rm -rf "$findings"
mkdir -p "$findings"
slow_s=10 # libFuzzer keeps an input slower than this as a slow unit

# A slow unit is a finding only when it stays slow: on a busy machine an input can take
# many times its own time. Each is run again alone by the same target; one that now runs
# within the limit is dropped, with a note in the target's log. Fails when any stays.
replay_slow_units() {
    local t=$1 log="$findings/$1.log" unit ms stays=0
    for unit in "$findings/$t"-slow-unit-*; do
        [ -e "$unit" ] || continue
        # libFuzzer's own measure of the input: "Executed <file> in <n> ms".
        ms=$("$dir/fuzz/fuzz_$t" -timeout=60 -rss_limit_mb=2560 "$unit" 2>&1 |
            sed -n 's/^Executed .* in \([0-9][0-9]*\) ms$/\1/p' | tail -n 1) || true
        if [[ $ms =~ ^[0-9]+$ ]] && ((ms < slow_s * 1000)); then
            echo "slow only under load: $(basename "$unit") took $ms ms when replayed" >> "$log"
            rm -f "$unit"
        else
            echo "still slow when replayed: $(basename "$unit") (${ms:-no time: it failed}${ms:+ ms})" >> "$log"
            stays=1
        fi
    done
    return "$stays"
}

# Runs one target, then merges what it found; leaves "$findings/<target>.failed" behind
# when the run ended in a finding.
fuzz_target() {
    local t=$1 work="$dir/corpus/$1" log="$findings/$1.log"
    rm -rf "$work"
    mkdir -p "$work"
    cp fuzz/corpus/"$t"/* "$work"/
    echo "== $t: $minutes min"
    local failed=0
    "$dir/fuzz/fuzz_$t" -max_total_time=$((minutes * 60)) -timeout=60 -rss_limit_mb=2560 \
        -report_slow_units="$slow_s" -print_final_stats=1 -artifact_prefix="$findings/$t-" \
        "$work" > "$log" 2>&1 || failed=1
    replay_slow_units "$t" || failed=1
    if [ "$failed" = 1 ]; then
        touch "$findings/$t.failed"
        { echo "== $t: finding"; tail -n 40 "$log"; } | sed "s/^/[$t] /"
    fi
    merge_corpus "$t"
    echo "== $t: done"
}

# Keeps what reached new code in fuzz/corpus/<target>, within the budget: every named
# input (seeds, inputs that once showed a fault), then the hashed inputs of the corpus
# and of the run that reach the most code per byte (scripts/lib/corpus_budget.py).
merge_corpus() {
    local t=$1 named="$dir/corpus/$1-named" pool="$dir/corpus/$1-pool" f
    rm -rf "$named" "$pool"
    mkdir -p "$named" "$pool"
    for f in fuzz/corpus/"$t"/* "$dir/corpus/$t"/*; do
        if [[ $(basename "$f") =~ ^[0-9a-f]{40}$ ]]; then
            cp "$f" "$pool"/
        elif [[ $f == fuzz/corpus/* ]]; then
            cp "$f" "$named"/
        fi
    done
    if "$dir/fuzz/fuzz_$t" -merge=1 -merge_control_file="$findings/$t-merge.control" \
        "$named" "$pool" > "$findings/$t-merge.log" 2>&1; then
        python3 scripts/lib/corpus_budget.py "$findings/$t-merge.control" fuzz/corpus/"$t" \
            $((budget_kb * 1024))
    else
        echo "merge of $t failed: see $findings/$t-merge.log"
    fi
}

for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    fuzz_target "$t" &
done
wait

final_stat() { grep -m1 "^stat::$2:" "$findings/$1.log" | awk '{print $2}' || true; }
printf '%-20s %12s %10s %12s %12s\n' target executions new-units slowest-s peak-rss-mb
failed=()
for t in "${targets[@]}"; do
    printf '%-20s %12s %10s %12s %12s\n' "$t" "$(final_stat "$t" number_of_executed_units)" \
        "$(final_stat "$t" new_units_added)" "$(final_stat "$t" slowest_unit_time_sec)" \
        "$(final_stat "$t" peak_rss_mb)"
    if [ -e "$findings/$t.failed" ]; then
        failed+=("$t")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "findings in: ${failed[*]}"
    ls "$findings"/*-{crash,leak,timeout,oom,slow-unit}-* 2>/dev/null || true
    exit 1
fi
echo "every target ran clean"

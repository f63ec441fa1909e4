#!/usr/bin/env bash
# Runs every fuzz target of the "fuzz" preset on its corpus for a fixed time, side by side, and
# prints each target's executions per second and coverage. A target that finds a crash, a leak or
# undefined behaviour fails the run; the input is left in build/fuzz/findings/<target>/.
#   fuzz/run.sh [seconds per target] [target ...]      (default: 60 seconds, every target)
# The working corpora stay in build/fuzz/corpus/ between runs; the seeds come from the sample
# assets, fuzz/corpus/ and the kept findings (fuzz/regressions/).
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(tmx layout plist font skeleton saves replies board)
bin=build/fuzz/fuzz
work=build/fuzz
# The harnesses write their inputs as files: a memory-backed folder keeps that cheap.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# The seed files of a target, gathered from the sample assets.
seeds() {
    local target=$1 out=$work/seeds/$1
    rm -rf "$out"
    mkdir -p "$out"
    case $target in
        tmx) find assets tests/fixtures -name '*.tmx' -exec cp {} "$out/" \; ;;
        layout) find assets -name '*.csb' -exec cp --backup=numbered {} "$out/" \; ;;
        plist) find assets tests/fixtures -name '*.plist' -exec cp --backup=numbered {} "$out/" \; ;;
        font) find assets -name '*.fnt' -exec cp --backup=numbered {} "$out/" \; ;;
        skeleton) find assets -path '*spinepet*' -name '*.json' -exec cp --backup=numbered {} "$out/" \; ;;
        saves) find assets/databases -maxdepth 2 -name '*.json' -size -24k -exec cp --backup=numbered {} "$out/" \; ;;
    esac
    for dir in fuzz/corpus/$target fuzz/regressions/$target; do
        [ -d "$dir" ] && find "$dir" -type f -exec cp --backup=numbered {} "$out/" \;
    done
    echo "$out"
}

max_len() {
    case $1 in
        plist) echo 40000 ;;
        saves | board | replies) echo 40000 ;;
        *) echo 12000 ;;
    esac
}

run() {
    local target=$1 seedDir log=$work/logs/$1.log
    seedDir=$(seeds "$target")
    mkdir -p "$work/corpus/$target" "$work/findings/$target" "$work/logs"
    local dict=()
    [ -f "fuzz/dict/$target.dict" ] && dict=("-dict=fuzz/dict/$target.dict")
    "$bin/fuzz_$target" "$work/corpus/$target" "$seedDir" "${dict[@]}" -max_total_time="$seconds" \
        -timeout=20 -rss_limit_mb=3072 -max_len="$(max_len "$target")" -print_final_stats=1 \
        -artifact_prefix="$work/findings/$target/" >"$log" 2>&1
    local status=$?
    local done_line execs
    done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1)
    execs=$(grep -E '^stat::average_exec_per_sec' "$log" | awk '{print $2}')
    if [ $status -eq 0 ]; then
        printf 'fuzz %-9s %6s exec/s  %s\n' "$target" "${execs:-?}" \
            "$(echo "$done_line" | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9a-zA-Z]+')"
    else
        echo "fuzz $target FOUND A FAULT (exit $status); input in $work/findings/$target/, log $log:"
        grep -E 'ERROR|runtime error|SUMMARY|Test unit written' "$log" | head -20
        return 1
    fi
}

for target in "${targets[@]}"; do
    [ -x "$bin/fuzz_$target" ] || { echo "fuzz: $bin/fuzz_$target is not built (cmake --build --preset fuzz)"; exit 1; }
done
pids=()
for target in "${targets[@]}"; do
    run "$target" &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done
exit $status

#!/usr/bin/env bash
# Runs every test executable of a build folder whole, as one process: all cases in order, then
# shuffled with a fixed seed. ctest gives each case its own process; this shows what one case leaves
# behind for the next. The executables run side by side; the log of one that fails is printed.
#   scripts/run-test-binaries.sh BUILD_DIR [in-order|shuffled|both]
set -uo pipefail

build=${1:?usage: run-test-binaries.sh BUILD_DIR [in-order|shuffled|both]}
modes=${2:-both}
seed=17
logs="$build/whole-runs"
mkdir -p "$logs"

run() {  # exe mode
    local exe=$1 mode=$2 log="$logs/$(basename "$1").$2.log"
    local args=()
    [ "$mode" = shuffled ] && args=(--gtest_shuffle "--gtest_random_seed=$seed")
    if "$exe" "${args[@]}" >"$log" 2>&1; then
        echo "whole run: $(basename "$exe") $mode passed"
    else
        echo "whole run: $(basename "$exe") $mode FAILED; its log:"
        grep -E '^\[  FAILED  \]|Failure|ERROR|Sanitizer|runtime error' "$log" | head -50
        tail -20 "$log"
        return 1
    fi
}

pids=()
for exe in "$build"/*_tests; do
    [ -x "$exe" ] || continue
    case "$modes" in
        in-order) run "$exe" in-order & pids+=($!) ;;
        shuffled) run "$exe" shuffled & pids+=($!) ;;
        *) { run "$exe" in-order && run "$exe" shuffled; } & pids+=($!) ;;
    esac
done
status=0
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done
exit $status

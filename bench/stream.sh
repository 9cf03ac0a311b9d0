#!/usr/bin/env bash
# Streams searches with very many hits (the wildcard "*" on generated trees)
# into a visible results view on the offscreen platform, and compares their
# time with fif writing the same hits to a file:
#   - 8,000,000 hits in 8,000 files, grouped by file;
#   - 1,000,000 hits in 1,000 files, grouped by file and flat (no result limit).
#
# Usage: bench/stream.sh [RUNS]   (default 1; view and fif are run in turn)
#        CASES="8M-grouped 1M-grouped 1M-flat" bench/stream.sh   (a subset)
#
# Prints per run the view's total time, the longest gap between two ticks of
# a 5 ms timer in the GUI thread (wall clock, and the GUI thread's own CPU
# time in that gap, which waiting for a shared core does not inflate), the
# peak resident memory per hit beyond the lines' own text, the time Clear
# takes and the resident memory after it against that before the search,
# and fif's time.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
fif_install_packages "${FIF_BUILD_PACKAGES[@]}" perl-base

runs="${1:-1}"
cases="${CASES:-8M-grouped 1M-grouped 1M-flat}"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DFIF_BUILD_TESTS=OFF -DFIF_BUILD_APP=OFF >/dev/null
cmake --build "$build" --target fif fif_stream_bench >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
out="$work/hits.txt"
bench="$build/bench/fif_stream_bench"

echo "$(lscpu | grep 'Model name' | tr -s ' '), $(nproc) cores"
for case in $cases; do
  case "$case" in
    8M-*) hits=8000000 files=8000 ;;
    *)    hits=1000000 files=1000 ;;
  esac
  grouped=""
  [[ "$case" == *-grouped ]] && grouped="--grouped"
  tree="$work/tree-$hits"
  # The first run writes the tree (and warms the cache).
  [[ -d "$tree" ]] || QT_QPA_PLATFORM=offscreen "$bench" --hits "$hits" --files "$files" \
      --tree "$tree" --no-view >/dev/null 2>&1 || true
  for run in $(seq "$runs"); do
    load="$(cut -d' ' -f1-3 /proc/loadavg)"
    view="$(QT_QPA_PLATFORM=offscreen "$bench" --hits "$hits" --files "$files" \
            --tree "$tree" $grouped 2>/dev/null)"
    start=$(date +%s.%N)
    "$build/cli/fif" --wildcard '*' "$tree" >"$out" 2>/dev/null
    end=$(date +%s.%N)
    total=$(sed -n 's/^total: \([0-9.]*\) s/\1/p' <<<"$view")
    perl -e 'printf "%s, run %d (load %s): fif to a file %.3f s (%d lines); view/fif %.2f\n", @ARGV[0..2], $ARGV[3], $ARGV[4], $ARGV[5] / $ARGV[3]' \
      "$case" "$run" "$load" "$(perl -e "print $end - $start")" "$(wc -l <"$out")" "$total"
    sed 's/^/    /' <<<"$view"
  done
done

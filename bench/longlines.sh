#!/usr/bin/env bash
# Searches a tree of 20 files, each one line of 5 MB with a match, in the
# application's window (offscreen) and prints the longest gap between
# event-loop turns while searching, painting the results, opening each hit
# and scrolling the viewer; the target is under 100 ms throughout.
#
# Usage: bench/longlines.sh [RUNS]   (default 3)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
fif_install_packages "${FIF_BUILD_PACKAGES[@]}"

runs="${1:-3}"
build="$root/build/bench-app"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFIF_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target fif fif_longlines_bench >/dev/null

tree="$(mktemp -d)/tree"
trap 'rm -rf "$(dirname "$tree")"' EXIT
# Writes the tree, and warms the cache.
QT_QPA_PLATFORM=offscreen "$build/bench/fif_longlines_bench" --tree "$tree" >/dev/null 2>&1 || true
start=$(date +%s.%N)
"$build/cli/fif" needle "$tree" >/dev/null
end=$(date +%s.%N)

echo "$(lscpu | grep 'Model name' | tr -s ' '), $(nproc) cores; load average now: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "fif on the same tree: $(perl -e "printf '%.3f', $end - $start") s"
for run in $(seq "$runs"); do
  echo "run $run:"
  QT_QPA_PLATFORM=offscreen "$build/bench/fif_longlines_bench" --tree "$tree" 2>/dev/null | sed 's/^/    /'
done

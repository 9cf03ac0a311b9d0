#!/usr/bin/env bash
# What skipping the files Git ignores costs a search, with a Release build of
# the library (bench/fif_ignore_bench, which runs a job as the application
# does; the ways take turns, RUNS rounds after a warm-up; ratios of the
# median and least wall times and of the median CPU times, the last the
# steadiest on a loaded machine):
#   1. /usr/include, no repository: the option on against off (at most 3 %
#      slower is the aim).
#   2. A generated repository: /usr/include as its sources and, ignored by
#      its .gitignore, a build folder (a second copy of /usr/include and
#      object files). On against off (faster), and on against off with the
#      filter "!build;!.git", which searches the same files (at most 10 %
#      slower is the aim).
# The copies are hard links where the file system allows, else copies.
#
# Usage: bench/ignore.sh [WORD]        (default: QTextDocumentFragment)
#   RUNS=n   timed runs of each search (default 11)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
fif_install_packages "${FIF_BUILD_PACKAGES[@]}" git

word="${1:-QTextDocumentFragment}"
runs="${RUNS:-11}"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DFIF_BUILD_TESTS=OFF -DFIF_BUILD_APP=OFF >/dev/null
cmake --build "$build" --target fif_ignore_bench >/dev/null
bench="$build/bench/fif_ignore_bench"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
repo="$work/repo"
git init -q "$repo"
cp -al /usr/include "$repo/src" 2>/dev/null || cp -r /usr/include "$repo/src"
mkdir -p "$repo/build"
cp -al /usr/include "$repo/build/include" 2>/dev/null || cp -r /usr/include "$repo/build/include"
for i in $(seq 1 2000); do printf 'obj %s\n' "$i" >"$repo/build/f$i.o"; done
printf '/build/\n*.o\n*.tmp\n' >"$repo/.gitignore"

# ratios LABEL-A LABEL-B OUTPUT: A / B of the median wall, least wall and median CPU times
ratios() {
  awk -v a="$1" -v b="$2" -F'[ ,;]+' '
    function take(v) { for (i = 1; i <= NF; i++) if ($i == "median" || $i == "least") v[++n] = $(i + 1); }
    index($0, a) == 1 { n = 0; take(x) } index($0, b) == 1 { n = 0; take(y) }
    END { printf "wall median %.3f, wall least %.3f, CPU median %.3f", x[1] / y[1], x[2] / y[2], x[3] / y[3] }' <<<"$3"
}

echo "== /usr/include, no repository"
out="$("$bench" --runs "$runs" "$word" /usr/include)"
echo "$out"
echo "on / off: $(ratios "ignore rules on" "ignore rules off" "$out")"
echo "== repository: /usr/include as sources, an ignored build folder"
out="$("$bench" --runs "$runs" "$word" "$repo" '!build;!.git')"
echo "$out"
echo "on / off: $(ratios "ignore rules on" "ignore rules off" "$out")"
echo "on / off with !build;!.git (the same files): $(ratios "ignore rules on" "off, filter" "$out")"

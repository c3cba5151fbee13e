#!/usr/bin/env bash
# Builds in Release and prints, from one run, the speed figures of p18dis:
# the microbenchmarks, p18dis-list beside `wc -l` on the same 100 MB file,
# --source beside the listing, and the window beside a bare QPlainTextEdit.
#
#   scripts/bench.sh [RUNS]          RUNS whole-process runs each (default 7), median taken
#   scripts/bench.sh --ab REV [RUNS] p18dis-list of the commit REV beside this
#                                    tree's, runs interleaved, medians of RUNS
#                                    (default 9) and their ratio
set -euo pipefail
cd "$(dirname "$0")/.."
ab_base=""
if [[ "${1:-}" == "--ab" ]]; then
  ab_base="${2:?usage: scripts/bench.sh --ab REV [RUNS]}"
  shift 2
  runs="${1:-9}"
else
  runs="${1:-7}"
fi

scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DP18DIS_TESTS=OFF >/dev/null
cmake --build build-release >/dev/null
bin=build-release/bin
data=build-release/bench-data
mkdir -p "$data"
[[ -f $data/full.hex ]] || "$bin/p18dis-gen-hex" full "$data/full.hex"
[[ -f $data/stress.hex ]] || "$bin/p18dis-gen-hex" stress 100 "$data/stress.hex"
[[ -f $data/stress10.hex ]] || "$bin/p18dis-gen-hex" stress 10 "$data/stress10.hex"
[[ -f $data/lines.hex ]] || "$bin/p18dis-gen-hex" lines 1000000 "$data/lines.hex"
[[ -f $data/program.hex ]] || "$bin/p18dis-gen-hex" program 2048 "$data/program.hex"
[[ -f $data/PIC18F57Q99.PIC ]] || "$bin/p18dis-gen-hex" pack 2560 "$data/PIC18F57Q99.PIC"
# Notes files that are junk: 100 MB of random bytes, and a million lines that are no note.
[[ -f $data/junk.p18dis ]] || head -c 100000000 /dev/urandom | tr -d '\032' >"$data/junk.p18dis"
[[ -f $data/bad-lines.p18dis ]] || yes 'bogus line' | head -n 1000000 >"$data/bad-lines.p18dis"

# Wall time in seconds of one run of the command, its output thrown away.
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo "scale=4; ($end - $start) / 1000000000" | bc
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Median wall time of RUNS runs of the command.
median_seconds() {
  local times=()
  for _ in $(seq "$runs"); do times+=("$(seconds "$@")"); done
  printf '%s\n' "${times[@]}" | median
}
peak_mb() { { /usr/bin/time -v "$@" >/dev/null; } 2>&1 | awk -F': ' '/Maximum resident/ { printf "%.1f", $2 / 1024 }'; }

# The same lister runs of two builds, interleaved so that the machine's
# drift falls on both alike, each pair in alternating order.
compare_with() {
  local base=$1 tree=build-ab/tree build=build-ab/build
  rm -rf "$tree"
  git worktree prune
  git worktree add --detach --force "$tree" "$base" >/dev/null
  cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DP18DIS_TESTS=OFF -DP18DIS_BENCH=OFF \
    -DP18DIS_WINDOW=OFF >/dev/null
  cmake --build "$build" --target p18dis-list >/dev/null
  git worktree remove --force "$tree"
  local old="$build/bin/p18dis-list" new="$bin/p18dis-list"
  echo "== p18dis-list of $(git rev-parse --short "$base") (A) beside this tree (B), medians of $runs interleaved runs"
  cat "$data/stress.hex" "$data/full.hex" >/dev/null  # both read them from the page cache
  # TITLE:ARGUMENTS, or TITLE:ARGUMENTS OF A|ARGUMENTS OF B where B is asked more.
  for what in "listing of the 100 MB file:$data/stress.hex" "listing of the 128 KB image:$data/full.hex" \
    "--source of the 128 KB image:--source $data/full.hex" \
    "listing of the 100 MB file, B with --processor 18F4550:$data/stress.hex|--processor 18F4550 $data/stress.hex"; do
    local title=${what%%:*} arguments_a arguments_b a=() b=()
    local both=${what#*:}
    read -ra arguments_a <<<"${both%%|*}"
    read -ra arguments_b <<<"${both#*|}"
    for run in $(seq "$runs"); do
      if ((run % 2)); then
        a+=("$(seconds "$old" "${arguments_a[@]}")")
        b+=("$(seconds "$new" "${arguments_b[@]}")")
      else
        b+=("$(seconds "$new" "${arguments_b[@]}")")
        a+=("$(seconds "$old" "${arguments_a[@]}")")
      fi
    done
    local ma mb
    ma=$(printf '%s\n' "${a[@]}" | median)
    mb=$(printf '%s\n' "${b[@]}" | median)
    echo "$title: A $ma s   B $mb s   B/A $(echo "scale=3; $mb / $ma" | bc)"
  done
}

if [[ -n $ab_base ]]; then
  compare_with "$ab_base"
  exit 0
fi

echo "== Microbenchmarks"
"$bin/p18dis-listing-bench" --benchmark_min_time=1

stress="$data/stress.hex"
megabytes=$(echo "scale=1; $(stat -c %s "$stress") / 1048576" | bc)
list_times=() wc_times=()
cat "$stress" >/dev/null  # both read it from the page cache
for _ in $(seq "$runs"); do
  list_times+=("$(seconds "$bin/p18dis-list" "$stress")")
  wc_times+=("$(seconds wc -l "$stress")")
done
list=$(printf '%s\n' "${list_times[@]}" | median)
wc=$(printf '%s\n' "${wc_times[@]}" | median)

echo
echo "== p18dis-list on $stress ($megabytes MB), median of $runs runs"
echo "p18dis-list $list s   wc -l $wc s   ratio $(echo "scale=2; $list / $wc" | bc)"
echo "input $(echo "scale=0; $megabytes / $list" | bc) MB/s   peak resident" \
  "$(peak_mb "$bin/p18dis-list" "$data/stress10.hex") MB (10 MB file), $(peak_mb "$bin/p18dis-list" "$stress") MB (100 MB)"

full="$data/full.hex"
listing=$(median_seconds "$bin/p18dis-list" "$full")
source=$(median_seconds "$bin/p18dis-list" --source "$full")
echo
echo "== p18dis-list --source beside the listing, 128 KB image, median of $runs runs"
echo "listing $listing s   --source $source s   ratio $(echo "scale=2; $source / $listing" | bc)"
echo "--source peak resident: $(peak_mb "$bin/p18dis-list" --source "$full") MB (128 KB image)," \
  "$(peak_mb "$bin/p18dis-list" --source "$data/program.hex") MB (all 2 MB of program memory)"
# A part named from a device pack's file as large as the largest real one (2.5 MB).
packed=(--pack "$data/PIC18F57Q99.PIC" --source --processor 18F57Q99 "$full")
with_pack=$(median_seconds "$bin/p18dis-list" "${packed[@]}")
echo "--source with a 2.5 MB pack $with_pack s   limit 3 x listing + 0.05 s = $(echo "scale=4; 3 * $listing + 0.05" | bc) s" \
  "  peak resident $(peak_mb "$bin/p18dis-list" "${packed[@]}") MB"

echo
echo "== --source of the 128 KB image with a notes file of junk, median of $runs runs"
quiet() { "$@" 2>/dev/null; }
echo "peak resident: $(peak_mb "$bin/p18dis-list" --source "$full") MB without notes," \
  "$(peak_mb "$bin/p18dis-list" --source --notes "$data/junk.p18dis" "$full") MB with 100 MB of random bytes"
echo "a million bad lines: $(median_seconds quiet "$bin/p18dis-list" --source --notes "$data/bad-lines.p18dis" "$full") s" \
  "beside $source s without notes"

echo
echo "== Window (offscreen): the same path as File, Open beside a bare QPlainTextEdit"
for image in full lines; do
  case $image in full) title="128 KB image" ;; lines) title="1,000,000 lines" ;; esac
  echo "$title:"
  "$bin/p18dis-window-bench" "$data/$image.hex" 2>/dev/null | tail -n 3 | sed 's/^/  /'
done

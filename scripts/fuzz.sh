#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs them for SECONDS in all (default 60):
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# TARGET is list (any text as a HEX file, through every form), pack (any
# bytes as a device pack's file) or notes (any bytes as a notes file); with
# none named, all three share the time: half for the lister, a quarter for
# each of the others. Their corpora grow in build-fuzz/corpus-TARGET, seeded
# from fuzz/seeds and examples/, the tests' packs, and fuzz/notes-seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  targets=(list pack notes)
fi

# Each target's share of the time when all run, its seeds and its largest input.
declare -A share=([list]=2 [pack]=1 [notes]=1)
declare -A seeds=([list]="fuzz/seeds/* examples/*.hex" [pack]="tests/packs/*.PIC" [notes]="fuzz/notes-seeds/*")
declare -A max_len=([list]=8192 [pack]=16384 [notes]=8192)
shares=0
for target in "${targets[@]}"; do
  if [[ -z "${share[$target]:-}" ]]; then
    echo "fuzz.sh: no fuzz target '$target': list, pack or notes" >&2
    exit 2
  fi
  shares=$((shares + share[$target]))
done

scripts/install-deps.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DP18DIS_FUZZ=ON -DP18DIS_WINDOW=OFF -DP18DIS_BENCH=OFF -DP18DIS_TESTS=OFF >/dev/null
cmake --build build-fuzz --target "${targets[@]/#/p18dis-fuzz-}" >/dev/null

# Runs fuzz target NAME for TIME seconds over its corpus, seeded from its seeds.
run() {
  local name=$1 time=$2
  local corpus="build-fuzz/corpus-$name" seeded="build-fuzz/seeds-$name"
  mkdir -p "$corpus" "$seeded"
  # shellcheck disable=SC2086 # the seeds are globs
  cp ${seeds[$name]} "$seeded/"
  "build-fuzz/bin/p18dis-fuzz-$name" -max_total_time="$time" -max_len="${max_len[$name]}" -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix=build-fuzz/ -print_final_stats=1 "$corpus" "$seeded" 2>&1 |
    tee "build-fuzz/last-run-$name.log" |
    { grep -aE "^(stat::|#[0-9]+ +DONE|==|invariant|SUMMARY|artifact_prefix)" || true; }
  # With pipefail, libFuzzer's status decides the pipeline's: a crash, a
  # sanitizer's report or a broken invariant ends the script with it.
}

for target in "${targets[@]}"; do
  run "$target" $((seconds * share[$target] / shares))
done

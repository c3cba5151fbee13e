#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs them for SECONDS in all (default 60):
# two thirds for the lister, a third for the reader of device packs. Their
# corpora grow in build-fuzz/corpus and build-fuzz/pack-corpus, seeded from
# fuzz/seeds and examples/, and from the tests' packs.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

scripts/install-deps.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DP18DIS_FUZZ=ON -DP18DIS_WINDOW=OFF -DP18DIS_BENCH=OFF -DP18DIS_TESTS=OFF >/dev/null
cmake --build build-fuzz --target p18dis-fuzz-list p18dis-fuzz-pack >/dev/null

# Runs fuzz target NAME for SECONDS over CORPUS, seeded from SEEDS, inputs of at most MAX_LEN bytes.
run() {
  local name=$1 time=$2 corpus=$3 seeds=$4 max_len=$5
  mkdir -p "$corpus"
  "build-fuzz/bin/$name" -max_total_time="$time" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=build-fuzz/ -print_final_stats=1 "$corpus" "$seeds" 2>&1 |
    tee "build-fuzz/last-run-$name.log" | grep -aE "^(stat::|#[0-9]+ +DONE|==|invariant|SUMMARY|artifact_prefix)" || true
  # libFuzzer's status decides: a crash, sanitizer report or broken invariant fails the run.
  return "${PIPESTATUS[0]}"
}

mkdir -p build-fuzz/seeds build-fuzz/pack-seeds
cp fuzz/seeds/* examples/*.hex build-fuzz/seeds/
cp tests/packs/*.PIC build-fuzz/pack-seeds/
run p18dis-fuzz-list $((seconds * 2 / 3)) build-fuzz/corpus build-fuzz/seeds 8192
run p18dis-fuzz-pack $((seconds - seconds * 2 / 3)) build-fuzz/pack-corpus build-fuzz/pack-seeds 16384

#!/usr/bin/env bash
# Builds the libFuzzer target with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs it for SECONDS (default 60).
# Its corpus grows in build-fuzz/corpus, seeded from fuzz/seeds and examples/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

scripts/install-deps.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DP18DIS_FUZZ=ON -DP18DIS_WINDOW=OFF -DP18DIS_BENCH=OFF -DP18DIS_TESTS=OFF >/dev/null
cmake --build build-fuzz --target p18dis-fuzz-list >/dev/null

corpus=build-fuzz/corpus
seeds=build-fuzz/seeds
mkdir -p "$corpus" "$seeds"
cp fuzz/seeds/* examples/*.hex "$seeds/"

build-fuzz/bin/p18dis-fuzz-list -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix=build-fuzz/ -print_final_stats=1 "$corpus" "$seeds" 2>&1 |
  tee build-fuzz/last-run.log | grep -aE "^(stat::|#[0-9]+ +DONE|==|invariant|SUMMARY|artifact_prefix)" || true
# libFuzzer's status decides: a crash, sanitizer report or broken invariant fails the run.
exit "${PIPESTATUS[0]}"

#!/usr/bin/env bash
# Installs what is missing, checks that no include runs up or sideways and
# that the code is formatted as .clang-format asks, builds, and runs every
# test: the whole suite, then the core, the lister and their tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz
# targets for a minute.
set -euo pipefail
cd "$(dirname "$0")"
jobs="$(nproc)"

scripts/install-deps.sh

scripts/check-includes.sh
scripts/check-format.sh

# ./run.sh builds without the tests and benchmarks in the same folder.
cmake -S . -B build -G Ninja -DP18DIS_TESTS=ON -DP18DIS_BENCH=ON
cmake --build build
ctest --test-dir build --output-on-failure --parallel "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DP18DIS_SANITIZE=ON \
  -DP18DIS_WINDOW=OFF -DP18DIS_BENCH=OFF
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure --parallel "$jobs"

scripts/fuzz.sh 60

#!/usr/bin/env bash
# Builds the core with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# (in build-asan), runs the host unit tests there, then each libFuzzer target
# for FUZZ_SECONDS (60 by default) on its corpus in tests/fuzz/corpus. What a
# run finds goes to a temporary copy, not into the repository; a crash stops
# the script and leaves its input in build-asan/fuzz-findings.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"

CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLIRROW_FUZZ=ON >/dev/null
targets=(fuzz_launch_args fuzz_store_document fuzz_file_url)
# command-names: the host unit tests compare its list with the interface's.
cmake --build build-asan -j2 --target host_tests command-names "${targets[@]}"

echo "== host unit tests under ASan and UBSan"
ctest --test-dir build-asan --output-on-failure

echo "== fuzzing, ${seconds} s a target"
findings=build-asan/fuzz-findings
mkdir -p "$findings"
for target in "${targets[@]}"; do
  corpus="$(mktemp -d)"
  cp tests/fuzz/corpus/"${target#fuzz_}"/* "$corpus"/
  build-asan/tests/fuzz/"$target" -max_total_time="$seconds" -max_len=4096 -print_final_stats=0 \
    -artifact_prefix="$findings/$target-" "$corpus" 2>&1 | tail -n 3
  rm -rf "$corpus"
done

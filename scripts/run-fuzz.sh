#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own build folder and runs
# each for a bounded time. Exits non-zero when a target crashes (the crashing
# input is left in the build folder's fuzz-artifacts/).
#   scripts/run-fuzz.sh [build-folder] [seconds-per-target]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
seconds=${2:-30}
targets=(fuzz_page_title fuzz_decode_text)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DZELCAP_BUILD_FUZZ=ON \
  -DZELCAP_BUILD_TESTS=OFF -DZELCAP_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}"

artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"
status=0
for target in "${targets[@]}"; do
  corpus=$build/fuzz-corpus/$target
  mkdir -p "$corpus"
  echo "== $target: ${seconds} s"
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
      -artifact_prefix="$artifacts/$target-" -print_final_stats=1 "$corpus"; then
    echo "!! $target crashed; input in $artifacts" >&2
    status=1
  fi
done
exit $status

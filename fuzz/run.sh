#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a while.
#   fuzz/run.sh [seconds per target] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
vtl_ensure_packages

seconds="${1:-60}"
shift || true
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DVTL_FUZZ=ON -DVTL_WERROR=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target fuzzers -j "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for bin in build-fuzz/bin/fuzz_*; do targets+=("$(basename "$bin")"); done
fi
mkdir -p build-fuzz/artifacts
for target in "${targets[@]}"; do
    corpus="fuzz/corpus/${target#fuzz_}"
    work="build-fuzz/corpus/${target#fuzz_}"
    mkdir -p "$corpus" "$work"
    vtl_log "Fuzzing $target for ${seconds}s"
    ASAN_OPTIONS=detect_leaks=0 "build-fuzz/bin/$target" -max_total_time="$seconds" -timeout=5 -max_len=4096 \
        -artifact_prefix=build-fuzz/artifacts/"$target"- "$work" "$corpus"
done

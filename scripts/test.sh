#!/usr/bin/env bash
# Installs what is missing, configures, builds everything with tests and runs CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build="$root/build"
jobs=$(nproc)
start=$(date +%s)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs"
end=$(date +%s)
echo "Build took $((end - start)) s on $jobs cores"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 600

# With VELMORA_SANITIZE=1: the script engine's tests again under AddressSanitizer
# and UBSan, in a build folder of their own (libFuzzer as well when clang is there).
if [ "${VELMORA_SANITIZE:-0}" = "1" ]; then
  san="$root/build-sanitize"
  cmake -S "$root" -B "$san" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TESTS=ON -DVELMORA_BENCH=OFF \
        -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
  cmake --build "$san" -j "$jobs" --target test_script fuzz_prog_eval
  export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1
  "$san/bin/test_script"
  "$san/bin/fuzz_prog_eval" "$root/tests/script/hostile" "$root/tests/script/corpus"
fi

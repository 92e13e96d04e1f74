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

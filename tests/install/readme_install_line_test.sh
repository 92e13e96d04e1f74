#!/usr/bin/env bash
# The README's install line for each of its two commands names the folder that
# command builds into: `cmake --install <folder>` after it must find a build.
set -euo pipefail
root=$1
readme=$root/README.md
fail=0
for script in test.sh run.sh; do
  folder=$(sed -n 's|^build="\$root/\([^"]*\)"$|\1|p' "$root/scripts/$script")
  [ -n "$folder" ] || { echo "scripts/$script names no build folder"; exit 1; }
  # The README pairs the command with its install line.
  if ! tr '\n' ' ' <"$readme" | grep -q "cmake --install $folder --prefix /usr/local\` after the $( [ $script = test.sh ] && echo "tests'" || echo start) command"; then
    echo "README gives no install line from $folder/ after scripts/$script"
    fail=1
  fi
done
exit $fail

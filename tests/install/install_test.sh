#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed program as a
# user who cannot write that prefix: it must reach its module list with the sample
# persons, keeping its records in the user's data folder.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
home=$work/home
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/velmora share/applications/velmora.desktop share/icons/hicolor/scalable/apps/velmora.svg \
         share/velmora/prog share/velmora/data share/velmora/ephe share/velmora/style share/velmora/lang; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
mkdir -p "$home"
chmod 755 "$work"
env_run=(env -i HOME="$home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
         VELMORA_EXIT_AFTER_PAINT=1 XDG_RUNTIME_DIR="$home/run")
if [ "$(id -u)" -eq 0 ]; then
  # Root writes anything: start as nobody, who owns only the home folder.
  chown -R nobody:nogroup "$home"
  chmod -R a+rX,go-w "$prefix"
  run=(setpriv --reuid=nobody --regid=nogroup --clear-groups "${env_run[@]}")
else
  chmod -R a-w "$prefix"
  trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
  run=("${env_run[@]}")
fi
out=$(timeout 180 "${run[@]}" "$prefix/bin/velmora" 2>"$work/stderr") || {
  echo "the installed program failed (exit $?)"; cat "$work/stderr"; exit 1; }
echo "$out"
echo "$out" | grep -Eq '^velmora: painted, [1-9][0-9]* module rows, 30 persons$' || {
  echo "the installed program did not show its module list with the sample persons"; cat "$work/stderr"; exit 1; }
db=$home/.local/share/Velmora/Documents/VadBir.sqlite
[ -f "$db" ] || { echo "records not kept in the user's data folder: $db"; ls -R "$home"; exit 1; }
[ ! -e "$prefix/share/velmora/Documents" ] || { echo "the program wrote into its installed folder"; exit 1; }
echo "install test passed"

#!/usr/bin/env bash
# Installs the build into a temporary prefix that its users cannot write and starts
# the installed program as they meet it: a user's first start is silent and keeps
# the records in that user's data folder; a start as root (sudo) does the same in
# root's and leaves the prefix as installed, so the user's next start opens the
# user's own records, still silent. A documents folder an earlier version left in
# the prefix is named once, at the start that makes the user's records.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/velmora share/applications/velmora.desktop share/icons/hicolor/scalable/apps/velmora.svg \
         share/velmora/prog share/velmora/data share/velmora/ephe share/velmora/style share/velmora/lang; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
chmod 755 "$work"
as_root=0
[ "$(id -u)" -eq 0 ] && as_root=1
if [ $as_root -eq 1 ]; then
  chmod -R a+rX,go-w "$prefix"
else
  chmod -R a-w "$prefix"
  trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
fi
installed() { (cd "$prefix" && find . -printf '%y %m %s %T@ %p\n' | sort); }
as_installed=$(installed)

# start NAME HOME [root]: one start of the installed program until its first-run
# sequence has said its notices; the ordinary user is nobody when the test runs as root.
start() {
  local name=$1 home=$2 who=${3:-user} out
  mkdir -p "$home/run"
  chmod 700 "$home/run"
  local run=(env -i HOME="$home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
             VELMORA_EXIT_AFTER_PAINT=2 XDG_RUNTIME_DIR="$home/run")
  if [ $as_root -eq 1 ] && [ "$who" = user ]; then
    chown -R nobody:nogroup "$home"
    run=(setpriv --reuid=nobody --regid=nogroup --clear-groups "${run[@]}")
  fi
  out=$(timeout 180 "${run[@]}" "$prefix/bin/velmora" 2>"$work/$name.err") || {
    echo "$name: the installed program failed (exit $?)"; cat "$work/$name.err"; exit 1; }
  echo "$name: $out"
  painted=$(echo "$out" | sed -nE 's/^velmora: painted, [1-9][0-9]* module rows, ([0-9]+) persons$/\1/p')
  [ -n "$painted" ] || { echo "$name: the module list was not shown"; cat "$work/$name.err"; exit 1; }
  notices=$(grep '^velmora: ' "$work/$name.err" || true)
  [ "$(installed)" = "$as_installed" ] || {
    echo "$name: the program wrote into its installed folder"; diff <(echo "$as_installed") <(installed) || true; exit 1; }
}
silent() { [ -z "$notices" ] || { echo "$1: a start that had nothing to say said: $notices"; exit 1; }; }
records() { echo "$1/.local/share/Velmora/Documents/VadBir.sqlite"; }

# A user's first start: the sample persons in the user's data folder, nothing said.
user=$work/user
start "first start" "$user"
silent "first start"
[ "$painted" = 30 ] || { echo "first start: $painted persons, not the 30 samples"; exit 1; }
[ -f "$(records "$user")" ] || { echo "records not kept in the user's data folder"; ls -R "$user"; exit 1; }
# The user's own records from now on: 3 persons.
sqlite3 "$(records "$user")" 'DELETE FROM Bir WHERE iKey NOT IN (SELECT iKey FROM Bir ORDER BY iKey LIMIT 3);'

if [ $as_root -eq 1 ]; then
  # Root's start (sudo): root's own records in root's data folder, the prefix untouched.
  start "root's start" "$work/root" root
  silent "root's start"
  [ -f "$(records "$work/root")" ] || { echo "root's records not kept in root's data folder"; exit 1; }
fi

# The user's next start opens the user's own records, silent.
start "the user's next start" "$user"
silent "the user's next start"
[ "$painted" = 3 ] || { echo "the user's next start showed $painted persons, not the user's 3"; exit 1; }

# A documents folder an earlier version made in the prefix: passed over, named once.
chmod u+w "$prefix/share/velmora"
mkdir "$prefix/share/velmora/Documents"
[ $as_root -eq 1 ] || chmod -R a-w "$prefix"
as_installed=$(installed)
start "a new user, a documents folder in the prefix" "$work/new"
[ "$(echo "$notices" | grep -c "$prefix/share/velmora/Documents/")" = 1 ] || {
  echo "the passed-over documents folder was not named once: $notices"; exit 1; }
echo "$notices" | grep -q "$work/new/.local/share/Velmora/Documents/" || {
  echo "the user's documents folder was not named: $notices"; exit 1; }
start "that user's next start" "$work/new"
silent "that user's next start"
echo "install test passed"

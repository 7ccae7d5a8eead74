#!/usr/bin/env bash
# scripts/trial.sh as two ./scripts/run one after the other use it: the second never deletes the
# folder of a terminal that runs from it, and names that terminal's process; once it has ended the
# folder is made anew. Two ./scripts/run started a moment apart: the second refuses while the first
# builds, naming it, and the first's terminal keeps its folder. Also the game port of "gm.cfg", the
# demo's "transport.cfg", the price walk's seed, the stand-ins' language file, and the refusals of ./scripts/run's --game-port before anything is
# installed or built.
#   trial_test.sh SOURCE_ROOT
# A copy of sleep(1) plays the program: /proc/<pid>/exe then names the folder's QuillmarTerminal.
set -u
root=$(cd "$1" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

. "$root/scripts/trial.sh"
bin="$work/bin"
trial="$work/trial"
mkdir -p "$bin"
cp "$(command -v sleep)" "$bin/QuillmarTerminal"

# Runs the command every tenth of a second until it succeeds: the waiting is for what it checks,
# not for a time (two minutes at most: the machine may be busy building). Fails when it never did.
await() {
  local i
  for i in $(seq 1 1200); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
runs_program() { [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$2" ]; }
started() { await runs_program "$1" "$2"; }
ended() { ! kill -0 "$1" 2>/dev/null; }
locked() { ! flock -n "$1" true; }
unlocked() { flock -n "$1" true; }

# 1. A first run makes the folder and its terminal starts from it.
prepare_trial "$root" "$bin" "$trial" || fail "the first prepare_trial failed"
[ -x "$trial/QuillmarTerminal" ] || fail "no program in the trial folder"
grep -q 'Port="2048"' "$trial/transport.cfg" || fail "transport.cfg does not name the demo's dealing server: $(cat "$trial/transport.cfg")"
[ "${QUILL_STANDIN_TRANSPORT_LISTEN:-}" = "127.0.0.1:2048" ] || fail "the transport stand-in is not told to listen: ${QUILL_STANDIN_TRANSPORT_LISTEN:-}"
[ -e "$trial/gm.cfg" ] && fail "gm.cfg written without a game port"
# The demo's market moves (a seed for the quotes stand-in's walk), and the names of the stand-ins'
# windows have their Russian beside the program's language files.
[[ "${QUILL_STANDIN_PRICE_WALK:-}" =~ ^[0-9]+$ ]] || fail "no seed for the price walk: ${QUILL_STANDIN_PRICE_WALK:-}"
[ -e "$trial/Localization/Language/Russian_StandIns.lng" ] || fail "the stand-ins' language file is not in the trial folder"
touch "$trial/marker"
"$trial/QuillmarTerminal" 300 &
first=$!
pids+=("$first")
started "$first" "$(realpath "$trial")/QuillmarTerminal" || fail "the first terminal did not start"

# 2. A second run while it runs: refused, naming the process; nothing of the folder goes.
output=$(prepare_trial "$root" "$bin" "$trial" 1148 2>&1) && fail "the second prepare_trial went ahead"
case "$output" in
  *"process $first"*) ;;
  *) fail "the refusal does not name process $first: $output" ;;
esac
[ -e "$trial/marker" ] || fail "the running terminal's folder was made anew"
[ -e "$trial/gm.cfg" ] && fail "the refused run wrote gm.cfg"
exe=$(readlink "/proc/$first/exe")
[ "$exe" = "$(realpath "$trial")/QuillmarTerminal" ] || fail "the first terminal's program reads \"$exe\""
kill -0 "$first" 2>/dev/null || fail "the first terminal ended"
[ "$(trial_terminals "$trial")" = "$first" ] || fail "trial_terminals lists \"$(trial_terminals "$trial")\""

# 3. A terminal whose program was deleted under it still counts.
other="$work/other"
mkdir -p "$other"
cp "$bin/QuillmarTerminal" "$other/QuillmarTerminal"
"$other/QuillmarTerminal" 300 &
second=$!
pids+=("$second")
started "$second" "$(realpath "$other")/QuillmarTerminal" || fail "the second terminal did not start"
rm -f "$other/QuillmarTerminal"
[ "$(trial_terminals "$other")" = "$second" ] || fail "a deleted program is not found: \"$(trial_terminals "$other")\""

# 4. Once the terminal has ended, the next run makes the folder anew, with the game port asked for.
kill "$first"
wait "$first" 2>/dev/null
prepare_trial "$root" "$bin" "$trial" 1148 || fail "prepare_trial after the terminal ended failed"
[ -e "$trial/marker" ] && fail "the folder was not made anew"
grep -q '<First Address="127.0.0.1" Port="1148"/>' "$trial/gm.cfg" 2>/dev/null || fail "gm.cfg does not name port 1148"
grep -q '<GMFile FileName="GMData.rgm"/>' "$trial/gm.cfg" 2>/dev/null || fail "gm.cfg does not name the game data file"

# 5. Two ./scripts/run a moment apart, each as on a fresh clone: a copy of the scripts whose
# installation does nothing and whose build takes a while before it yields the program. The first
# holds the folder from its check to the start of its terminal; the second, started while the
# first builds, refuses and names it; the first's terminal then runs from a folder nobody made
# anew, and a third run refuses too, naming that terminal. Once it has ended, a run goes ahead.
fake="$work/clone"
mkdir -p "$fake/scripts" "$fake/build/release/bin"
cp "$root/scripts/run" "$root/scripts/trial.sh" "$fake/scripts/"
ln -s "$root/stand_ins" "$fake/stand_ins"
printf '#!/usr/bin/env bash\nexit 0\n' > "$fake/scripts/deps.sh"
printf '#!/usr/bin/env bash\necho $PPID >> "%s/build/builds"\nsleep 3\ncp "%s" "%s/build/release/bin/QuillmarTerminal"\n' \
  "$fake" "$(command -v sleep)" "$fake" > "$fake/scripts/build.sh"
chmod +x "$fake/scripts/deps.sh" "$fake/scripts/build.sh"
fake_trial="$(realpath "$fake")/build/trial"
# A display is named, so that the program is started as it is (no Xvfb).
DISPLAY=:quill-test "$fake/scripts/run" 300 >"$work/run1.out" 2>&1 &
run1=$!
pids+=("$run1")
await test -s "$fake/build/builds"
[ "$(cat "$fake/build/builds" 2>/dev/null)" = "$run1" ] || fail "the first run does not build: $(cat "$work/run1.out")"
output=$(DISPLAY=:quill-test "$fake/scripts/run" 300 2>&1) && fail "the second run went ahead while the first built"
[ "$(cat "$fake/build/builds")" = "$run1" ] || fail "the second run built too"
case "$output" in
  *"Another ./scripts/run (process $run1"*) ;;
  *) fail "the second run's refusal does not name run $run1: $output" ;;
esac
started "$run1" "$fake_trial/QuillmarTerminal" || fail "the first run's terminal did not start: $(cat "$work/run1.out")"
touch "$fake_trial/marker"
output=$(DISPLAY=:quill-test "$fake/scripts/run" 300 2>&1) && fail "a third run went ahead while the terminal ran"
case "$output" in
  *"process $run1"*) ;;
  *) fail "the third run's refusal does not name process $run1: $output" ;;
esac
[ -e "$fake_trial/marker" ] || fail "the running terminal's folder was made anew"
[ "$(readlink "/proc/$run1/exe")" = "$fake_trial/QuillmarTerminal" ] || fail "the first terminal's program reads \"$(readlink "/proc/$run1/exe")\""
# The lock goes once the terminal runs, and stays with nobody after it has ended.
await unlocked "$fake/build/trial.lock" || fail "the lock is still held while the terminal runs"
kill "$run1"
wait "$run1" 2>/dev/null
DISPLAY=:quill-test "$fake/scripts/run" 0 >"$work/run4.out" 2>&1 || fail "a run after the terminal ended failed: $(cat "$work/run4.out")"
[ -e "$fake_trial/marker" ] && fail "the folder was not made anew after the terminal ended"

# 6. A run killed with kill -9 while it builds takes its build with it: the build and what the
# build started end, the lock is free, and the next run goes ahead (two minutes at most for each
# wait: the machine may be busy).
printf '#!/usr/bin/env bash\necho $$ > "%s/build/build-pid"\nsleep 300 &\necho $! > "%s/build/build-child"\nwait\n' \
  "$fake" "$fake" > "$fake/scripts/build.sh"
rm -f "$fake/build/build-pid" "$fake/build/build-child"
DISPLAY=:quill-test "$fake/scripts/run" 300 >"$work/run5.out" 2>&1 &
run5=$!
pids+=("$run5")
await test -s "$fake/build/build-child"
build_pid=$(cat "$fake/build/build-pid" 2>/dev/null)
build_child=$(cat "$fake/build/build-child" 2>/dev/null)
if [ -z "$build_child" ]; then
  fail "the run to be killed did not build: $(cat "$work/run5.out")"
else
  kill -9 "$run5"
  wait "$run5" 2>/dev/null
  await ended "$build_pid" || fail "the build (process $build_pid) outlived its killed run"
  await ended "$build_child" || fail "what the build started (process $build_child) outlived its killed run"
  unlocked "$fake/build/trial.lock" || fail "the lock is still held after the killed run's build ended"
  # The next run builds (its build is the same slow one: it is ended as the run is).
  rm -f "$fake/build/build-pid" "$fake/build/build-child"
  DISPLAY=:quill-test "$fake/scripts/run" 300 >"$work/run6.out" 2>&1 &
  run6=$!
  pids+=("$run6")
  await test -s "$fake/build/build-child" || fail "the run after the killed one did not build: $(cat "$work/run6.out")"
  build_child=$(cat "$fake/build/build-child" 2>/dev/null)
  kill "$run6"
  wait "$run6" 2>/dev/null
  await ended "$build_child" || fail "what the build started (process $build_child) outlived its ended run"
fi

# 7. A lock that processes of an ended run still hold: the refusal names the first of them, not
# the run that has gone.
# The lock names a run that has ended ($gone) and a process it left ($holder) holds it for
# SECONDS.
hold_lock_after_ended_run() {
  true &
  gone=$!
  wait "$gone"
  printf '%s\n' "$gone" > "$fake/build/trial.lock"
  ( exec 9<>"$fake/build/trial.lock"; flock 9; exec sleep "$1" ) &
  holder=$!
  pids+=("$holder")
  await locked "$fake/build/trial.lock"
}
hold_lock_after_ended_run 300
leftover=$holder
output=$(DISPLAY=:quill-test "$fake/scripts/run" 300 2>&1) && fail "a run went ahead while a leftover held the lock"
case "$output" in
  *"held by process $leftover: sleep 300"*"(process $gone) that has ended"*"kill $leftover;"*) ;;
  *) fail "the refusal does not name the leftover process $leftover: $output" ;;
esac
kill "$leftover"
wait "$leftover" 2>/dev/null

# A run that has just ended may leave its lock with a watcher for a moment: the next run waits
# for it rather than refusing.
printf '#!/usr/bin/env bash\ncp "%s" "%s/build/release/bin/QuillmarTerminal"\n' \
  "$(command -v sleep)" "$fake" > "$fake/scripts/build.sh"
hold_lock_after_ended_run 1
lingering=$holder
DISPLAY=:quill-test "$fake/scripts/run" 0 >"$work/run8.out" 2>&1 || fail "a run refused a lock its ended run's watcher let go of: $(cat "$work/run8.out")"
wait "$lingering" 2>/dev/null

# 8. ./scripts/run refuses a port that is none before it installs or builds anything.
for port in abc 0 65536 -5 ""; do
  out=$("$root/scripts/run" --game-port "$port" 2>&1)
  status=$?
  [ "$status" = 2 ] || fail "--game-port \"$port\" ended with $status"
  case "$out" in
    *"--game-port needs a port from 1 to 65535"*) ;;
    *) fail "--game-port \"$port\" said: $out" ;;
  esac
done
"$root/scripts/run" --help | grep -q -- "--game-port N" || fail "--help does not show --game-port"

if [ "$failures" -gt 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
echo "trial folder checks passed"

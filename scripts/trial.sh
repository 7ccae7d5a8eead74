# Sourced by ./scripts/run and tools/desktopshot: prepare_trial ROOT BIN TRIAL [GAME_PORT] makes
# TRIAL a program folder with the program of BIN, its modules and plug-ins, and every stand-in but
# the main window's, with the demo's sample data, and exports the stand-ins' variables. With
# GAME_PORT its "gm.cfg" names that game port (the game server's port, 1048 without it).
#
# A program folder that a terminal runs from is never deleted under it: prepare_trial then fails
# and names the terminal's process (trial_terminals TRIAL lists them). ./scripts/run holds the
# folder's lock (trial_lock) from its check that no terminal runs there until its own terminal
# has started (trial_hand_over_lock), so that two runs started a moment apart never both pass the
# check: the second refuses and names the first.

# The dealing server the demo's "transport.cfg" names; the transport stand-in accepts connections
# there, so that the proxy test's tunnel to it stands through a working proxy.
TRIAL_DEALING_SERVER_PORT=2048

# The ids of the processes that run the program of the folder TRIAL (its "QuillmarTerminal",
# also when it was deleted under them), one a line. One pass over /proc: a single find reads
# every process's program.
trial_terminals() {
  local program dir target
  program="$(realpath -m "$1")/QuillmarTerminal"
  while IFS=$'\t' read -r dir target; do
    case "$target" in
      "$program"|"$program (deleted)") echo "${dir#/proc/}" ;;
    esac
  done < <(find /proc/[0-9]* -maxdepth 1 -name exe -printf '%h\t%l\n' 2>/dev/null)
}

# The ids of the processes that have the file LOCK open, that is hold its lock or may, one a
# line. One pass over /proc, as trial_terminals.
trial_lock_holders() {
  local lock dir target
  lock=$(realpath -m "$1")
  while IFS=$'\t' read -r dir target; do
    [ "$target" = "$lock" ] || continue
    dir=${dir#/proc/}
    echo "${dir%/fd}"
  done < <(find /proc/[0-9]*/fd -maxdepth 1 -type l -printf '%h\t%l\n' 2>/dev/null) | sort -un
}

# The parent process id of PID; empty when it has ended.
trial_parent() {
  local line
  { read -r line < "/proc/$1/stat"; } 2>/dev/null || return 0
  line=${line##*) }
  line=${line#* }
  echo "${line%% *}"
}

# The command line of PID, blanks between its words; empty when it has ended.
trial_command() {
  local command
  command=$(tr '\0' ' ' < "/proc/$1/cmdline" 2>/dev/null) || command=
  echo "${command% }"
}

# Takes the lock of the folder TRIAL (the file "TRIAL.lock" beside it) without waiting, on the
# file descriptor TRIAL_LOCK_FD, and writes this run's process id into it. Fails, naming the run
# that holds it, when another run has it; when that run has ended and processes it left hold the
# lock, names those.
trial_lock() {
  local trial=$1 lock holder command pid parent named=
  lock="$(realpath -m "$trial").lock"
  mkdir -p "$(dirname "$lock")" || return 1
  # Read and write: opening it must not empty the name of the run that holds it.
  exec {TRIAL_LOCK_FD}<>"$lock" || return 1
  if ! flock -n "$TRIAL_LOCK_FD"; then
    exec {TRIAL_LOCK_FD}>&-
    unset TRIAL_LOCK_FD
    holder=$(head -n 1 "$lock" 2>/dev/null | tr -cd '0-9') || holder=
    if [ -n "$holder" ] && kill -0 "$holder" 2>/dev/null; then
      command=$(trial_command "$holder")
      echo "Another ./scripts/run (process $holder${command:+: $command}) is preparing $trial and starts its terminal there; this run stops and leaves the folder to it." >&2
      echo "Wait for that terminal's window, or end that run with: kill $holder; then start ./scripts/run again." >&2
      return 1
    fi
    # The run that took the lock has gone; what holds it now is what it started. Named are the
    # first of them (those whose parent holds no lock), not each compiler below them.
    local -a holders=() first=()
    mapfile -t holders < <(trial_lock_holders "$lock")
    for pid in "${holders[@]}"; do
      parent=$(trial_parent "$pid")
      [[ " ${holders[*]} " == *" $parent "* ]] || first+=("$pid")
    done
    for pid in "${first[@]}"; do
      command=$(trial_command "$pid")
      named+="${named:+, }process $pid${command:+: $command}"
    done
    echo "The lock of $trial ($lock) is held${named:+ by $named}, left by an earlier ./scripts/run${holder:+ (process $holder)} that has ended; this run stops and leaves the folder to it." >&2
    if [ ${#first[@]} -gt 0 ]; then
      echo "Wait for it to end, or end it with: kill ${first[*]}; then start ./scripts/run again." >&2
    else
      echo "No process of this user has the lock file open: another user's process holds it. Start ./scripts/run again once it has ended." >&2
    fi
    return 1
  fi
  printf '%s\n' "$$" > "$lock"
}

# The ids of PID and of every process it started, and they started, one a line, PID first.
trial_tree() {
  local stat line rest pid ppid
  local -A children=()
  for stat in /proc/[0-9]*/stat; do
    { read -r line < "$stat"; } 2>/dev/null || continue
    pid=${line%% *}
    rest=${line##*) }
    rest=${rest#* }
    ppid=${rest%% *}
    children[$ppid]+=" $pid"
  done
  local -a queue=("$1")
  while [ ${#queue[@]} -gt 0 ]; do
    pid=${queue[0]}
    queue=("${queue[@]:1}")
    echo "$pid"
    # shellcheck disable=SC2206
    queue+=(${children[$pid]:-})
  done
}

# Ends PID and every process below it: asked first (TERM), made to (KILL) after ten seconds.
trial_end_tree() {
  local -a pids=()
  mapfile -t pids < <(trial_tree "$1")
  [ ${#pids[@]} -gt 0 ] || return 0
  kill -TERM "${pids[@]}" 2>/dev/null || true
  local i pid alive
  for i in $(seq 1 100); do
    alive=
    for pid in "${pids[@]}"; do
      kill -0 "$pid" 2>/dev/null && { alive=1; break; }
    done
    [ -z "$alive" ] && return 0
    sleep 0.1
  done
  kill -KILL "${pids[@]}" 2>/dev/null || true
}

# Runs COMMAND [ARGS...] as a child of this run and waits for it, with its status. Should this
# run end first, however it ends (kill -9 included), a watcher ends the command and everything it
# started: a build never goes on without its run, holding the folder's lock, or beside the next
# run's build in the same build folder. Ctrl-C reaches the command as it would in the foreground.
trial_run_tied() {
  local runner=$$ child watcher status=0
  # A command started with & ignores Ctrl-C and reads nothing: both as in the foreground again.
  env --default-signal=INT,QUIT "$@" <&0 &
  child=$!
  (
    set +e
    trap '' HUP INT
    # The watcher holds no lock: the folder is free once the command has ended.
    if [ -n "${TRIAL_LOCK_FD:-}" ]; then exec {TRIAL_LOCK_FD}>&-; fi
    while kill -0 "$child" 2>/dev/null; do
      if ! kill -0 "$runner" 2>/dev/null; then
        trial_end_tree "$child"
        break
      fi
      sleep 0.2
    done
  ) </dev/null >/dev/null 2>&1 &
  watcher=$!
  wait "$child" || status=$?
  kill "$watcher" 2>/dev/null || true
  wait "$watcher" 2>/dev/null || true
  return "$status"
}

# Before this run becomes the terminal (exec): the lock passes to a small watcher that holds it
# until a terminal runs from TRIAL, this run has ended, or a minute has passed, so that no other
# run finds the folder free in between; this process lets it go, so that neither the terminal nor
# what it starts (a browser) keeps it.
trial_hand_over_lock() {
  local trial=$1 runner=$$
  [ -n "${TRIAL_LOCK_FD:-}" ] || return 0
  # Twice forked: the watcher is no child of the terminal.
  ( (
    trap '' HUP INT
    SECONDS=0
    while [ "$SECONDS" -lt 60 ] && kill -0 "$runner" 2>/dev/null && [ -z "$(trial_terminals "$trial")" ]; do
      sleep 0.1
    done
  ) </dev/null >/dev/null 2>&1 & )
  exec {TRIAL_LOCK_FD}>&-
  unset TRIAL_LOCK_FD
}

# Fails, saying why, when a terminal runs from the folder TRIAL.
trial_refuse_if_running() {
  local trial=$1 pids
  pids=$(trial_terminals "$trial" | tr '\n' ' ')
  pids=${pids% }
  [ -z "$pids" ] && return 0
  echo "A terminal started from $trial is still running (process $pids); its folder is left as it is." >&2
  echo "Close that terminal (File, Exit) or end it with: kill $pids; then start ./scripts/run again." >&2
  return 1
}

prepare_trial() {
  local root=$1 bin=$2 trial=$3 game_port=${4:-}
  trial_refuse_if_running "$trial" || return 1
  rm -rf "$trial" && mkdir -p "$trial" || return 1
  # The modules, and the libraries the program needs from its own folder (libcurl-gnutls.so.4).
  cp "$bin"/QuillmarTerminal "$bin"/*.so* "$trial"/ 2>/dev/null || cp "$bin"/QuillmarTerminal "$trial"/ || return 1
  # The shipped language files: without them every language but English is missing. The
  # stand-ins' own beside them (the program ships none of them): their names in the frames'
  # titles, their boxes.
  [ -d "$bin"/Localization ] && cp -r "$bin"/Localization "$trial"/
  mkdir -p "$trial/Localization/Language" || return 1
  cp "$root"/stand_ins/Localization/Language/*.lng "$trial/Localization/Language/" || return 1
  # The web view plug-in of the information pages.
  [ -d "$bin"/Plugins ] && cp -r "$bin"/Plugins "$trial"/
  # Every stand-in but the main window's, which only the core's tests use: the real main window
  # (libBrisolt.so) is in the program folder.
  local so
  for so in "$root"/build/release/stand_ins/*.so; do
    [ -e "$so" ] || continue
    [ "$(basename "$so")" = libStandInMainWindow.so ] || cp "$so" "$trial"/
  done
  # Sample broker message 151 with local parts: its paths in "etc/keywords" (folder 162), its
  # header, body and banner in "Localization/ASM" (folder 163).
  mkdir -p "$trial/etc/keywords" "$trial/Localization/ASM"
  cp "$root/stand_ins/messages/messagePaths.xml" "$trial/etc/keywords/"
  cp -r "$root/stand_ins/messages/ASM/." "$trial/Localization/ASM/"
  # Game mode: the game data file that the game-mode server stand-in accepts, and the prices the
  # quotes stand-in feeds (to the windows and the game server); lines appended later are read.
  [ -e "$trial/GMData.rgm" ] || printf '\0\0\0\1' > "$trial/GMData.rgm"
  cp "$root/stand_ins/quotes/sample_prices.txt" "$trial/prices.txt"
  # The game port: "gm.cfg" of the program folder (the core completes what it lacks).
  if [ -n "$game_port" ]; then
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<File>\n  <MFReal>\n    <First Address="127.0.0.1" Port="%s"/>\n  </MFReal>\n  <GMFile FileName="GMData.rgm"/>\n</File>\n' \
      "$game_port" > "$trial/gm.cfg"
  fi
  # The broker's dealing server of the demo: a first start copies "transport.cfg" into the user's
  # data folder, where the proxy test reads it.
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<File>\n  <MFReal>\n    <First Address="127.0.0.1" Port="%s"/>\n  </MFReal>\n</File>\n' \
    "$TRIAL_DEALING_SERVER_PORT" > "$trial/transport.cfg"
  export QUILL_STANDIN_TRANSPORT_LISTEN=${QUILL_STANDIN_TRANSPORT_LISTEN:-127.0.0.1:$TRIAL_DEALING_SERVER_PORT}
  export QUILL_STANDIN_PRICES=${QUILL_STANDIN_PRICES:-$trial/prices.txt}
  # The demo's market moves: the prices walk a few pips a minute around the file's, from a seed of
  # the clock; a seed of your own replays its walk, an empty value keeps the file's prices.
  export QUILL_STANDIN_PRICE_WALK=${QUILL_STANDIN_PRICE_WALK-$(date +%s)}
  # The news stand-in offers its sample titles to the news viewer once the main window exists.
  export QUILL_STANDIN_NEWS_JSON=${QUILL_STANDIN_NEWS_JSON:-$root/stand_ins/news/sample_feed.json}
  export QUILL_STANDIN_NEWS_AUTO=${QUILL_STANDIN_NEWS_AUTO:-1}
  # The transport stand-in reports the servers' states and progress from this file's lines.
  export QUILL_STANDIN_TRANSPORT=${QUILL_STANDIN_TRANSPORT:-$root/stand_ins/transport/sample_states.txt}
}

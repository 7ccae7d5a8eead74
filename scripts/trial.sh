# Sourced by ./scripts/run and tools/desktopshot: prepare_trial ROOT BIN TRIAL [GAME_PORT] makes
# TRIAL a program folder with the program of BIN, its modules and plug-ins, and every stand-in but
# the main window's, with the demo's sample data, and exports the stand-ins' variables. With
# GAME_PORT its "gm.cfg" names that game port (the game server's port, 1048 without it).
#
# A program folder that a terminal runs from is never deleted under it: prepare_trial then fails
# and names the terminal's process (trial_terminals TRIAL lists them).

# The dealing server the demo's "transport.cfg" names; the transport stand-in accepts connections
# there, so that the proxy test's tunnel to it stands through a working proxy.
TRIAL_DEALING_SERVER_PORT=2048

# The ids of the processes that run the program of the folder TRIAL (its "QuillmarTerminal",
# also when it was deleted under them), one a line.
trial_terminals() {
  local program
  program="$(realpath -m "$1")/QuillmarTerminal"
  local exe pid
  for exe in /proc/[0-9]*/exe; do
    pid=${exe#/proc/}
    pid=${pid%/exe}
    case "$(readlink "$exe" 2>/dev/null)" in
      "$program"|"$program (deleted)") echo "$pid" ;;
    esac
  done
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
  # The shipped language files: without them every language but English is missing.
  [ -d "$bin"/Localization ] && cp -r "$bin"/Localization "$trial"/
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
  # The news stand-in offers its sample titles to the news viewer once the main window exists.
  export QUILL_STANDIN_NEWS_JSON=${QUILL_STANDIN_NEWS_JSON:-$root/stand_ins/news/sample_feed.json}
  export QUILL_STANDIN_NEWS_AUTO=${QUILL_STANDIN_NEWS_AUTO:-1}
  # The transport stand-in reports the servers' states and progress from this file's lines.
  export QUILL_STANDIN_TRANSPORT=${QUILL_STANDIN_TRANSPORT:-$root/stand_ins/transport/sample_states.txt}
}

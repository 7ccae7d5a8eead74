# Sourced by ./scripts/run and tools/desktopshot: prepare_trial ROOT BIN TRIAL makes TRIAL a
# program folder with the program of BIN, its modules and plug-ins, and every stand-in but the
# main window's, with the demo's sample data, and exports the stand-ins' variables.
prepare_trial() {
  local root=$1 bin=$2 trial=$3
  rm -rf "$trial" && mkdir -p "$trial"
  # The modules, and the libraries the program needs from its own folder (libcurl-gnutls.so.4).
  cp "$bin"/QuillmarTerminal "$bin"/*.so* "$trial"/ 2>/dev/null || cp "$bin"/QuillmarTerminal "$trial"/
  # The shipped language files: without them every language but English is missing.
  [ -d "$bin"/Localization ] && cp -r "$bin"/Localization "$trial"/
  # The web view plug-in of the information pages.
  [ -d "$bin"/Plugins ] && cp -r "$bin"/Plugins "$trial"/
  # Every stand-in but the main window's, which only the core's tests use: the real main window
  # (libBrisolt.so) is in the program folder.
  for so in "$root"/build/release/stand_ins/*.so; do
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
  export QUILL_STANDIN_PRICES=${QUILL_STANDIN_PRICES:-$trial/prices.txt}
  # The news stand-in offers its sample titles to the news viewer once the main window exists.
  export QUILL_STANDIN_NEWS_JSON=${QUILL_STANDIN_NEWS_JSON:-$root/stand_ins/news/sample_feed.json}
  export QUILL_STANDIN_NEWS_AUTO=${QUILL_STANDIN_NEWS_AUTO:-1}
  # The transport stand-in reports the servers' states and progress from this file's lines.
  export QUILL_STANDIN_TRANSPORT=${QUILL_STANDIN_TRANSPORT:-$root/stand_ins/transport/sample_states.txt}
}

#!/usr/bin/env bash
# Installs with apt whatever a fresh Debian 12 machine lacks to build and test the terminal.
# Every name below is a Debian 12 package: on a machine that has them all, apt is not touched.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-declarative-dev qt6-5compat-dev
  qt6-multimedia-dev libgl-dev
  qt6-webengine-dev
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtqml-workerscript
  qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-layouts
  libxerces-c-dev libboost-dev zlib1g-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth libxml2-utils xdotool imagemagick openbox python3-pyatspi at-spi2-core
  tinyproxy lighttpd
  qtkeychain-qt6-dev gnome-keyring libsecret-tools dbus-daemon python3-dbus python3-gi
  qt6-translations-l10n
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=()
[ "$(id -u)" -eq 0 ] || SUDO=(sudo)
if ! "${SUDO[@]}" apt-get update -qq; then
  echo "deps.sh: apt-get update failed; missing packages: ${missing[*]}" >&2
  exit 1
fi
if ! DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  echo "deps.sh: apt-get install failed; missing packages: ${missing[*]}" >&2
  exit 1
fi

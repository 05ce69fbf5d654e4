#!/usr/bin/env bash
# Installs every build and test dependency from Debian's package archive.
# Idempotent: packages already present are left alone.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libprotobuf-dev protobuf-compiler
  libcurl4-openssl-dev libssl-dev openssl
  # the system's certificate authorities, which verify every TLS server
  # and which a fresh system without recommended packages lacks
  ca-certificates
  libmagickcore-6.q16-dev
  zlib1g-dev libsqlite3-dev
  libmicrohttpd-dev nlohmann-json3-dev
  python3
  qt6-base-dev qt6-svg-dev qt6-tools-dev qt6-translations-l10n qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # the PDF viewer's renderer
  qt6-pdf-dev
  # the web pages: start page, sign-on, plan page
  qt6-webengine-dev qt6-webchannel-dev
  # the alarm ticker's reserved screen edge on X11
  libxcb1-dev
  libsecret-1-dev
  # the hills view's GL module: its link library, and the Mesa driver that
  # draws under Xvfb
  libgl-dev libgl1-mesa-dri libqt6opengl6-dev
  # DOCX files are zip archives the program writes itself.
  libzip-dev
  fonts-dejavu fonts-liberation
  # What tests start or read, each tool named in tests/support/RequiredTools.h:
  # the private keyring, the virtual display, the time-zone files.
  gnome-keyring dbus-daemon dbus-bin libsecret-tools
  xvfb xdotool x11-utils
  tzdata
  # the printed PDF read back: text, page count, page images; the DOCX read
  # back by an independent reader; a dropped picture opened by another program.
  poppler-utils python3-docx imagemagick
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

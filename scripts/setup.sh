#!/usr/bin/env bash
# Installs the Debian packages (and the npm package) that building, running and testing Kestrelio need.
# Only what is missing is installed. Run as root, or as a user with sudo.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git
  # Qt 6
  qt6-base-dev qt6-base-private-dev qt6-declarative-dev qt6-declarative-private-dev
  qt6-shadertools-dev qt6-svg-dev qt6-quick3d-dev qt6-quick3d-dev-tools qt6-quicktimeline-dev
  libqt6opengl6-dev qt6-image-formats-plugins qt6-l10n-tools qt6-tools-dev-tools
  qml6-module-qtquick qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qtquick-window
  qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-layouts
  qml6-module-qtquick-shapes qml6-module-qtquick-dialogs qml6-module-qt-labs-platform qml6-module-qt-labs-folderlistmodel
  qml6-module-qtquick-timeline qml6-module-quick3d
  qml6-module-quick3d-helpers qml6-module-qttest qml6-module-qtqml-models
  # libraries
  libzxing-dev libwebp-dev nlohmann-json3-dev libtesseract-dev libleptonica-dev tesseract-ocr-eng
  zlib1g-dev libminizip-dev libjpeg-dev
  libxcb1-dev libxcb-keysyms1-dev libxcb-shm0-dev libxcb-composite0-dev libxcb-xfixes0-dev
  libxcb-shape0-dev libxcb-damage0-dev libxcb-xinput-dev libxcb-ewmh-dev libxcb-icccm4-dev libxcb-xtest0-dev
  libxkbcommon-dev libxkbcommon-x11-dev libgl-dev
  # fonts and run time
  fonts-inter fonts-dejavu-core fonts-noto-color-emoji libgl1-mesa-dri
  # cutting the static Archivo faces out of the variable web font at build time
  python3-fonttools python3-brotli
  # opening files in the desktop's default application, registering the program with the desktop
  xdg-utils desktop-file-utils shared-mime-info
  # the install's tests: the software centre's validator and GLib's view of the default applications
  appstream libglib2.0-bin
  # test tools: an X server, a window manager and X11 clients, image and archive checks, a private session bus
  xvfb xauth openbox xdotool x11-utils wmctrl webp unzip python3 imagemagick dbus-daemon
  x11-xserver-utils xclip xcompmgr
  # the scrolling capture's real-program test scrolls a pager in a terminal
  xterm less
  # the thumbnailer's tests: system call tracing and the freedesktop thumbnail service
  strace tumbler time
  # certificates for the TLS test servers
  openssl
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm may come from elsewhere; Debian's is installed only when no npm is on the path.
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} Debian packages and npm are installed"
else
  echo "setup: installing ${#missing[@]} missing Debian packages: ${missing[*]}"
  as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  echo "setup: Debian packages installed"
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ ! -f "$root/third_party/node_modules/pluralize/pluralize.js" ] \
   || [ ! -f "$root/third_party/node_modules/@fontsource-variable/archivo/files/archivo-latin-wdth-normal.woff2" ]; then
  echo "setup: installing the npm packages pluralize and @fontsource-variable/archivo into third_party/"
  npm ci --prefix "$root/third_party" --no-audit --no-fund --silent >/dev/null
fi
echo "setup: done"

#!/usr/bin/env bash
# Installs everything Lirrow needs to build, run and test, then the npm
# packages. Safe to run again: it only installs what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

DEBIAN_PACKAGES=(
  # build
  build-essential cmake pkg-config libglib2.0-dev-bin
  libgtk-3-dev libwebkit2gtk-4.1-dev nlohmann-json3-dev libgtest-dev libqpdf-dev libspeechd-dev libtesseract-dev
  # run: reading aloud through the speech service and its voices
  speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
  # run: text recognition of scanned pages, in the interface's ten languages
  tesseract-ocr-eng tesseract-ocr-ara tesseract-ocr-ben tesseract-ocr-spa tesseract-ocr-fra
  tesseract-ocr-hin tesseract-ocr-por tesseract-ocr-rus tesseract-ocr-urd tesseract-ocr-chi-sim
  # run: fonts for Latin, CJK, Indic and Arabic scripts
  fonts-dejavu-core fonts-noto-core fonts-noto-cjk
  # tests: virtual display, session bus, WebDriver, fixtures, screenshots
  xvfb xauth dbus dbus-x11 webkit2gtk-driver xdotool xclip imagemagick libxdamage-dev
  qpdf ghostscript
  # tests of reading aloud: a sound server with a null sink, which plays in
  # real time on a machine without a sound card
  pulseaudio
  # tests and benchmarks of the page's text: the accessibility bus as a screen
  # reader reads it, and the text extractor the find benchmark compares with
  at-spi2-core gir1.2-atspi-2.0 python3-gi poppler-utils
  # sanitizer and libFuzzer build of the core (scripts/fuzz.sh)
  clang
  # the C++ sources' layout and checks (scripts/lint-cpp.sh)
  clang-format clang-tidy
  # installing and packaging: icons rendered at build time, the desktop's own
  # tools, the validators and the package checker
  librsvg2-bin desktop-file-utils appstream xdg-utils libglib2.0-bin x11-utils lintian
)

missing=()
for pkg in "${DEBIAN_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ -f package-lock.json ]; then
  if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    npm ci --no-audit --no-fund
  fi
fi

#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Does nothing when every package is already present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev libxkbcommon-dev qt6-translations-l10n
  libgl-dev
  libsqlite3-dev sqlite3 libcurl4-openssl-dev libyaml-cpp-dev
  libxlsxwriter-dev libarchive-dev libpugixml-dev libxml2-utils libfreexl-dev libsecret-1-dev
  libpcre2-dev libdeflate-dev zlib1g-dev libicu-dev libssl-dev libcpp-httplib-dev libjemalloc-dev libigraph-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  xvfb xauth gnome-keyring dbus-x11 dbus libsecret-tools at-spi2-core python3-pyatspi
  python3-docx python3-openpyxl python3-pandas python3-sklearn python3-statsmodels python3-networkx fonts-dejavu
  libreoffice-writer-nogui poppler-utils
  librsvg2-bin desktop-file-utils appstream dpkg-dev lintian
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Instalando pacotes ausentes: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, but
# only those that are missing. Uses sudo when not run as root.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  freeglut3-dev libgl-dev libglu1-mesa-dev libx11-dev libxext-dev libxtst-dev zlib1g-dev
  googletest libgtest-dev libbenchmark-dev
  console-data
  xvfb xauth x11-utils xdotool imagemagick faketime
  librsvg2-bin dpkg-dev lintian desktop-file-utils appstream mandoc
  tmux
  emscripten chromium nodejs
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# Debian's npm, unless the installed node brings its own (as NodeSource's does,
# whose nodejs conflicts with Debian's npm).
command -v npm >/dev/null 2>&1 || missing+=(npm)

# The browser tests' driver (playwright-core, from npm; it drives Debian's
# chromium, no browser is downloaded), installed as package-lock.json pins it.
install_driver() {
  local driver=tests/web/driver
  cd "$(dirname "$0")/.."
  if [ ! -d "$driver/node_modules/playwright-core" ] || [ "$driver/package-lock.json" -nt "$driver/node_modules" ]; then
    (cd "$driver" && npm ci --no-audit --no-fund --loglevel=error) || return 1
  fi
}

if [ ${#missing[@]} -eq 0 ]; then
  install_driver
  exit
fi

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO=(sudo); else
    echo "These packages are missing and installing them needs root or sudo: ${missing[*]}" >&2
    exit 1
  fi
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
install_driver

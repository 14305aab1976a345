#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, but
# only those that are missing. Uses sudo when not run as root.
#   tools/deps.sh            everything: the build, the tests, the packaging checks
#   tools/deps.sh --build    only what building the game needs (tests and
#                            benchmarks off, as the README's players' build)
set -euo pipefail

BUILD_PACKAGES=(
  build-essential cmake pkg-config dpkg-dev
  freeglut3-dev libgl-dev libglu1-mesa-dev libx11-dev libxext-dev zlib1g-dev
  console-data librsvg2-bin libncurses-dev
)
TEST_PACKAGES=(
  libxtst-dev
  googletest libgtest-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool imagemagick faketime
  lintian devscripts desktop-file-utils appstream mandoc
  tmux clang-format
  clang libclang-rt-14-dev
  emscripten chromium nodejs
)
PACKAGES=("${BUILD_PACKAGES[@]}")
[ "${1:-}" = --build ] || PACKAGES+=("${TEST_PACKAGES[@]}")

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

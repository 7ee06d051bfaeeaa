#!/usr/bin/env bash
# Installs what the build needs, fetches V8 (Debian's libnode) into the build
# tree when no libnode-dev is installed, then configures and builds.
# Running it again only rebuilds what changed.
#   QUENLIX_BUILD_DIR  build folder (default: build)
#   QUENLIX_EXTRA_PACKAGES  further Debian packages to install
#   QUENLIX_LIBNODE_ROOT  where V8 is unpacked (default: the build folder's
#                         libnode); a second build tree may share the first's
#   QUENLIX_CMAKE_ARGS  further arguments of the first configuration
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUENLIX_BUILD_DIR:-$root/build}

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev
  libbenchmark-dev libuv1 libicu72 libc-ares2 libnghttp2-14 libbrotli1
  libssl3 zlib1g ${QUENLIX_EXTRA_PACKAGES:-})

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
if ((${#missing[@]})); then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "These Debian packages are missing. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    echo "then run this script again." >&2
    exit 1
  fi
fi

libnode_root=${QUENLIX_LIBNODE_ROOT:-$build/libnode}
if installed libnode-dev; then
  libnode_root=/usr
elif [ ! -e "$libnode_root/usr/include/node/v8.h" ]; then
  echo "Fetching libnode108 and libnode-dev (V8) into $libnode_root"
  download=$(mktemp -d)
  trap 'rm -rf "$download"' EXIT
  if ! (cd "$download" && apt-get download -qq libnode108 libnode-dev 2>/dev/null); then
    if [ "$(id -u)" -eq 0 ]; then
      apt-get update -qq
      (cd "$download" && apt-get download -qq libnode108 libnode-dev 2>/dev/null)
    else
      echo "apt-get download failed; run 'sudo apt-get update' and try again." >&2
      exit 1
    fi
  fi
  mkdir -p "$libnode_root"
  for deb in "$download"/*.deb; do dpkg-deb -x "$deb" "$libnode_root"; done
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  # shellcheck disable=SC2086
  cmake -S "$root" -B "$build" -G Ninja -DQUENLIX_LIBNODE_ROOT="$libnode_root" \
    ${QUENLIX_CMAKE_ARGS:-}
fi
cmake --build "$build"

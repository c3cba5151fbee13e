#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running p18dis need,
# only those that are missing, with sudo when not run as root.
#
#   scripts/install-deps.sh              build, tests (gpasm judges the source form; the
#                                        window walks in Xvfb with openbox), window,
#                                        benchmarks, fuzzing, the format check
#   scripts/install-deps.sh --run        only what building the window and the lister needs
#   scripts/install-deps.sh --screenshot also what scripts/screenshot.sh needs
set -euo pipefail

# The build reads gputils' device data, so gputils is needed to build at all.
packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev fonts-liberation
  libpugixml-dev libzip-dev
  gputils
)
if [[ "${1:-}" != "--run" ]]; then
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-14 libclang-rt-14-dev clang-format-14
    time
    xvfb xauth x11-utils x11-apps openbox xdotool
  )
fi
if [[ "${1:-}" == "--screenshot" ]]; then
  packages+=(imagemagick)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$package")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps.sh: these Debian packages are missing: ${missing[*]}" >&2
    echo "install-deps.sh: installing them needs root, and sudo is not installed. As root, run" >&2
    echo "  apt-get install ${missing[*]}" >&2
    echo "or install sudo (apt-get install sudo) and give yourself its rights, then run this again." >&2
    exit 1
  fi
  as_root=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

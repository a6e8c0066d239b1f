#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing.
# Usage: scripts/install-deps.sh run|test
# As root it installs them quietly; otherwise it prints the command to run.
set -euo pipefail

build=(cmake ninja-build g++ make libgtest-dev)
# The window and sound output: SDL2, the OpenGL headers, and Mesa's drivers,
# whose software renderer gives the headless tests an OpenGL 3.3 context.
build+=(libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0)
# The launcher and the in-game settings: Dear ImGui (with its SDL2 and OpenGL3
# back ends), stb_image for the launcher's photograph, pkg-config to find
# them, and the Open Sans fonts the UI draws its texts with.
build+=(pkg-config libimgui-dev libstb-dev fonts-open-sans)
# chdman (mame-tools) makes the demo disc's .chd when it is installed.
test_only=(g++-multilib qemu-user valgrind libbenchmark-dev mame-tools)

case "${1:-run}" in
  run) wanted=("${build[@]}") ;;
  test) wanted=("${build[@]}" "${test_only[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

command="apt-get install -y -qq --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages; as root run: apt-get update && $command" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
$command >/dev/null

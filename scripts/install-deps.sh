#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing.
# Usage: scripts/install-deps.sh run|test
# As root it installs them quietly; otherwise it prints the command to run.
set -euo pipefail

build=(cmake ninja-build g++ make libgtest-dev)
# ccache keeps rebuilds short; the build uses it when it is there.
build+=(ccache)
# The window and sound output: SDL2, the OpenGL headers, and Mesa's drivers,
# whose software renderer gives the headless tests an OpenGL 3.3 context.
build+=(libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0)
# The launcher and the in-game settings: Dear ImGui (with its SDL2 and OpenGL3
# back ends), stb_image for the launcher's photograph, pkg-config to find
# them, and the Open Sans fonts the UI draws its texts with.
build+=(pkg-config libimgui-dev libstb-dev fonts-open-sans)
test_only=(g++-multilib qemu-user valgrind)
# The CHD reader's decompression libraries, and their i386 builds for the
# 32-bit tests; chdman makes the CHD fixtures and the demo disc's .chd;
# clang's libFuzzer runs the fuzz targets; Google Benchmark builds the
# benchmarks.
build+=(zlib1g-dev liblzma-dev libzstd-dev libflac-dev)
test_only+=(zlib1g-dev:i386 liblzma-dev:i386 libzstd-dev:i386 libflac-dev:i386)
test_only+=(mame-tools clang libclang-rt-dev libbenchmark-dev)

case "${1:-run}" in
  run) wanted=("${build[@]}") ;;
  test) wanted=("${build[@]}" "${test_only[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

# The i386 packages need that architecture enabled.
add_i386=0
if [ "${1:-run}" = test ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  add_i386=1
fi

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

command="apt-get install -y -qq --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  prefix=""
  [ $add_i386 -eq 1 ] && prefix="dpkg --add-architecture i386 && "
  echo "Missing packages; as root run: ${prefix}apt-get update && $command" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
[ $add_i386 -eq 1 ] && dpkg --add-architecture i386
apt-get update -qq
$command >/dev/null

#!/usr/bin/env bash
# Installs every Debian 12 package the game, its tests and its tools need.
# Safe to run again: packages that are already installed are skipped.
set -euo pipefail

PACKAGES=(
  # toolchain
  cmake ninja-build g++ pkg-config git
  # engine libraries
  libsdl2-dev libgl-dev libegl-dev libbullet-dev librecast-dev libopenal-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  libcurl4-openssl-dev nlohmann-json3-dev libglm-dev libstb-dev libfreetype-dev
  # glTF models (header only): Gruth's skinned body
  libtinygltf-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # windowed smoke test, asset tools and measuring what we build
  xvfb xauth libgl1-mesa-dri mesa-utils ffmpeg sox fonts-dejavu-core python3
  # the shop's money font is cut from WenQuanYi Micro Hei (tools/make_coin_font.py)
  fonts-wqy-microhei python3-fonttools
  # the titles' typewriter face is copied from GNU Typewriter (assets/fonts/README.md)
  fonts-gnutypewriter
  # the difficulty sweeps' plot (tools/plot_sweeps.py)
  python3-matplotlib
  # checks that the shaders are valid GLSL ES 3.00 as well as desktop GLSL
  glslang-tools
  # building the Debian package (cpack, dpkg-shlibdeps) and checking it
  dpkg-dev file lintian desktop-file-utils
  # fuzz targets (libFuzzer comes with clang's runtime libraries)
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

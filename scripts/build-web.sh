#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly) into build-web/:
#   index.html, gruth.js, gruth.wasm, gruth.data (the game's data), the web
#   app manifest and its icons; scripts/run-web.sh serves it.
# On a fresh Debian 12 machine (as root, or with sudo for apt) it installs
# Emscripten, fetches the sources of SDL2, Bullet and FreeType with `apt-get source`
# (adding a deb-src entry when there is none) and builds them once into
# build-web/cache; later runs reuse them.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
out="$root/build-web"
cache="$out/cache"
jobs="${JOBS:-$(nproc)}"
sudo=""
[ "$(id -u)" = 0 ] || sudo="sudo"

need=()
for pkg in emscripten dpkg-dev cmake ninja-build nlohmann-json3-dev libglm-dev libstb-dev libtinygltf-dev python3; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed" || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  $sudo apt-get update
  $sudo DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}"
fi

mkdir -p "$cache/src" "$cache/prefix/lib" "$cache/prefix/include"

# ---- the libraries' sources, from Debian's archive ----
fetch_source() {  # package, folder it unpacks to (a glob); prints the folder
  local pkg="$1" pattern="$2"
  if ! compgen -G "$cache/src/$pattern" >/dev/null; then
    if ! (cd "$cache/src" && apt-get source "$pkg") >&2; then
      if ! grep -rqs '^\(deb-src\|Types: *deb-src\)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        echo "== adding Debian's source archive to apt" >&2
        printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
          $sudo tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
      fi
      $sudo apt-get update >&2
      (cd "$cache/src" && apt-get source "$pkg") >&2
    fi
  fi
  compgen -G "$cache/src/$pattern" | head -n 1
}

export CCACHE_DIR="${CCACHE_DIR:-$root/.ccache}"
# Emscripten's JavaScript tools need Debian's node modules (acorn); a node from elsewhere does not look there.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
if [ ! -f "$cache/prefix/lib/libSDL2.a" ]; then
  echo "== SDL2 (Emscripten backend)"
  sdl="$(fetch_source libsdl2 'libsdl2-*/')"
  emcmake cmake -S "$sdl" -B "$cache/build-sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DCMAKE_INSTALL_PREFIX="$cache/prefix" >/dev/null
  cmake --build "$cache/build-sdl2" -j "$jobs"
  cmake --install "$cache/build-sdl2" >/dev/null
fi
if [ ! -f "$cache/prefix/lib/libbullet.a" ]; then
  echo "== Bullet (collision and dynamics)"
  bullet="$(fetch_source bullet 'bullet-*/')"
  mkdir -p "$cache/build-bullet" "$cache/prefix/include/bullet"
  # Bullet's own one-file builds of its three libraries, single precision as on the desktop.
  for unit in btLinearMathAll btBulletCollisionAll btBulletDynamicsAll; do
    em++ -O3 -I"$bullet/src" -c "$bullet/src/$unit.cpp" -o "$cache/build-bullet/$unit.o" &
  done
  wait
  emar rcs "$cache/prefix/lib/libbullet.a" "$cache/build-bullet/"*.o
  (cd "$bullet/src" && find . -name "*.h" -exec cp --parents {} "$cache/prefix/include/bullet/" \;)
fi

if [ ! -f "$cache/prefix/lib/libfreetype.a" ]; then
  echo "== FreeType (the fonts)"
  freetype="$(fetch_source freetype 'freetype-*/')"
  emcmake cmake -S "$freetype" -B "$cache/build-freetype" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DCMAKE_INSTALL_PREFIX="$cache/prefix" >/dev/null
  cmake --build "$cache/build-freetype" -j "$jobs"
  cmake --install "$cache/build-freetype" >/dev/null
fi

# The desktop's header-only libraries, each in a folder of its own so that no
# other host header is seen (web/include has what Emscripten lacks).
mkdir -p "$cache/include"
ln -sfn /usr/include/nlohmann "$cache/include/nlohmann"
ln -sfn /usr/include/glm "$cache/include/glm"
ln -sfn /usr/include/stb "$cache/include/stb"
mkdir -p "$cache/include/tinygltf"
ln -sf /usr/include/tiny_gltf.h "$cache/include/tinygltf/tiny_gltf.h"

# ---- the game ----
echo "== the game"
emcmake cmake -S . -B "$cache/build-game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DGRUTH_WEB_DEPS="$cache" -DCMAKE_CXX_COMPILER_LAUNCHER="$(command -v ccache || true)" >/dev/null
cmake --build "$cache/build-game" -j "$jobs"

cp "$cache/build-game/gruth.js" "$cache/build-game/gruth.wasm" "$cache/build-game/gruth.data" "$out/"
cp web/index.html web/shell.js web/manifest.webmanifest "$out/"
mkdir -p "$out/icons"
cp packaging/icons/*.png "$out/icons/" 2>/dev/null || true
echo "== built $out (serve it with scripts/run-web.sh)"

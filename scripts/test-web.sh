#!/usr/bin/env bash
# The browser build's tests: builds build-web/ (scripts/build-web.sh), installs
# Chromium and the test driver (puppeteer-core, from npm) when missing, and
# runs tests/web in headless Chromium against the served build.
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=""
[ "$(id -u)" = 0 ] || sudo="sudo"
need=()
for pkg in chromium nodejs; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed" || need+=("$pkg")
done
command -v npm >/dev/null || need+=(npm)
if [ ${#need[@]} -gt 0 ]; then
  $sudo apt-get update
  $sudo DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}"
fi
scripts/build-web.sh
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
echo "== browser tests (headless Chromium)"
node --test tests/web/

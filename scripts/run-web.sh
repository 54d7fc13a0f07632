#!/usr/bin/env bash
# Serves the browser build (build-web/, from scripts/build-web.sh) on
# 127.0.0.1 and prints the address. Options: --port N (default 8080, 0 picks
# a free one). Ctrl-C stops it.
set -euo pipefail
cd "$(dirname "$0")/.."
exec node web/serve.js build-web "$@"

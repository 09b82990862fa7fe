#!/usr/bin/env bash
# Installs the browser tests' one npm package (playwright-core, which drives the system's
# chromium; it never downloads a browser) into tests/browser/node_modules, when the lock changed.
set -euo pipefail
cd "$(dirname "$0")"
stamp=node_modules/.lock-stamp
if [ -f "$stamp" ] && cmp -s package-lock.json "$stamp"; then exit 0; fi
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
cp package-lock.json "$stamp"

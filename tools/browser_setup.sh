#!/usr/bin/env bash
# Installs Debian's chromium, the browser that the test of the run report's
# page opens in headless mode. The browser is optional: without it that one
# test is skipped, so a failed installation is told and the script still
# ends with status 0.
set -uo pipefail

if command -v chromium >/dev/null 2>&1; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "chromium is not installed; the report page's browser test will be" \
    "skipped. Install it with: sudo apt-get install -y chromium" >&2
  exit 0
fi
echo "Installing: chromium"
if ! { apt-get update -qq &&
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    chromium >/dev/null; }; then
  echo "chromium could not be installed; the report page's browser test" \
    "will be skipped." >&2
fi
exit 0

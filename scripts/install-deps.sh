#!/usr/bin/env bash
# Installs the Debian packages Spoolex builds, tests and runs with.
# Idempotent: packages already present are skipped; uses sudo when not root.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libcairo2-dev libfreetype-dev libpng-dev zlib1g-dev libx11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libsndfile1-dev
  xvfb xauth fonts-liberation2
  # LV2: headers and validator, a host library for the tests, editor embedding,
  # and the hosts the tests load the bundle in
  lv2-dev sordi liblilv-dev lilv-utils libsuil-dev jalv jackd2 lv2file sox xdotool
  # the LV2 editor's tests drive the pointer through XTest
  libxtst-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
  run=()
else
  run=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -qq
"${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2

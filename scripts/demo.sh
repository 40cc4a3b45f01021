#!/usr/bin/env bash
# The main job on its built-in default. Until the command-line host exists,
# this builds the plug-in and says what is there.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j "${JOBS:-2}"
if [ -x build/app/spoolex ]; then
  exec build/app/spoolex demo "$@"
fi
echo "Spoolex built in ./build. The command-line renderer (spoolex demo) comes later;" >&2
echo "run ./scripts/test.sh to exercise what exists." >&2

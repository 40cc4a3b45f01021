#!/usr/bin/env bash
# The main job on its built-in default: builds spoolex and runs its demo,
# which writes a demo mix, its renders through several tape decks, the editor
# picture and two plots into ./spoolex-demo (or the folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j "${JOBS:-2}" --target spoolex
exec build/app/spoolex demo "$@"

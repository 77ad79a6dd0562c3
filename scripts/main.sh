#!/usr/bin/env bash
# Installs what is missing, builds the programs and runs the main job on
# sample images that the program makes itself.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGX_BUILD_TESTS=OFF -DGX_BUILD_BENCH=OFF
cmake --build build
CLI=build/glimmerdex/glimmerdex-cli
mkdir -p out
"$CLI" samples out/samples
"$CLI" info out/samples/*

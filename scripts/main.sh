#!/usr/bin/env bash
# Installs what is missing, builds the programs, and makes a web catalog of
# sample pictures that the program draws itself.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGX_BUILD_TESTS=OFF -DGX_BUILD_BENCH=OFF
cmake --build build
CLI=build/glimmerdex/glimmerdex-cli
mkdir -p out
rm -rf out/samples out/catalog out/catalog-modern
"$CLI" samples out/samples
"$CLI" info out/samples/*
"$CLI" catalog --yes --copy-sources --title "Glimmerdex samples" -o out/catalog out/samples
# The same pictures in the modern design: a grid that fits any screen and a
# viewer page for each picture.
"$CLI" catalog --yes --copy-sources --design modern --title "Glimmerdex samples" -o out/catalog-modern out/samples

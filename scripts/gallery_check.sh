#!/usr/bin/env bash
# The whole-gallery check: makes a tree of 300 photos (gx_gallery_tree),
# catalogs it in the modern design with albums, and checks the result as
# a visitor's browser and an HTML checker see it; see gallery_check.py.
#   scripts/gallery_check.sh [--reference DIR] [--work DIR] [--keep]
#   scripts/gallery_check.sh --make-reference DIR
# BUILD names the build folder (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${BUILD:-build}
if [ ! -x "$BUILD/glimmerdex/glimmerdex-cli" ] || [ ! -x "$BUILD/tests/gx_gallery_tree" ]; then
  echo "Build first, with the tests (cmake --build $BUILD)." >&2
  exit 2
fi
exec python3 scripts/gallery_check.py --build "$BUILD" "$@"

#!/usr/bin/env bash
# Screenshots of the desktop program's windows as a user sees them: the Qt
# screenshot tests run on a virtual X server (Xvfb) with a small window
# manager (openbox) drawing the frames around the windows. The pictures go
# to <build>/tests/screenshots; the tests' own checks run as well.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${BUILD:-build}
if [ ! -d "$BUILD/tests" ]; then
  echo "Build first (scripts/test.sh or cmake --build $BUILD)." >&2
  exit 2
fi
export BUILD
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -u
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  sleep 2
  status=0
  for test in "$BUILD"/tests/test_*_qt; do
    QT_QPA_PLATFORM=xcb timeout 300 "$test" --gtest_brief=1 || status=1
  done
  kill "$wm"
  exit $status
'
echo "Screenshots: $BUILD/tests/screenshots"

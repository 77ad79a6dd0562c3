#!/usr/bin/env bash
# Builds the libFuzzer programs with clang and runs each for a short time
# on its seed corpus. SECONDS_PER_FUZZER (default 30) sets the time.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
TESTDATA=${GX_TESTDATA_DIR:-$(cd .. && pwd)/shared/testdata}
BUILD_DIR=${BUILD_DIR:-build-fuzz}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DGX_FUZZ=ON -DGX_BUILD_QT=OFF -DGX_BUILD_TESTS=OFF -DGX_BUILD_BENCH=OFF
cmake --build "$BUILD_DIR"

seconds=${SECONDS_PER_FUZZER:-30}
status=0
for source in fuzz/*.cpp; do
  name=$(basename "$source" .cpp)
  binary="$BUILD_DIR/fuzz/$name"
  [ -x "$binary" ] || continue
  # Seeds: the .seeds file lists folders relative to the test data (or to
  # fuzz/ when a line starts with ./); kept regression files come too.
  corpus=$(mktemp -d)
  dirs=()
  if [ -f "fuzz/$name.seeds" ]; then
    while IFS= read -r line; do
      line=${line%%#*}
      line=$(echo "$line" | xargs)
      [ -n "$line" ] || continue
      case "$line" in
        ./*) dir="fuzz/${line#./}" ;;
        *) dir="$TESTDATA/$line" ;;
      esac
      [ -d "$dir" ] && dirs+=("$dir")
    done < "fuzz/$name.seeds"
  fi
  [ -d "fuzz/regressions/$name" ] && dirs+=("fuzz/regressions/$name")
  # Seeds the build made with the format's own encoder.
  [ -d "$BUILD_DIR/fuzz/seeds/$name" ] && dirs+=("$BUILD_DIR/fuzz/seeds/$name")
  echo "== $name for ${seconds}s on ${#dirs[@]} seed folders"
  if ! "$binary" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$BUILD_DIR/$name-" "$corpus" "${dirs[@]}" 2>"$BUILD_DIR/$name.log"; then
    echo "!! $name failed; see $BUILD_DIR/$name.log"
    tail -40 "$BUILD_DIR/$name.log"
    status=1
  else
    grep -E 'stat::number_of_executed_units|Done' "$BUILD_DIR/$name.log" | tail -2
  fi
  rm -rf "$corpus"
done
exit $status

#!/usr/bin/env bash
# Builds the libFuzzer programs with clang, the seed makers with them, and
# fuzzes every target (one per fuzz/fuzz_*.cpp) on its seeds.
#
#   bash scripts/fuzz.sh
#       A short run of each target in turn, SECONDS_PER_FUZZER (default
#       30) each, on a corpus thrown away afterwards: what CI runs.
#   bash scripts/fuzz.sh --campaign DIR [--minutes N] [--jobs J]
#                        [--no-testdata] [TARGET...]
#       A long campaign: each target (all, or those named) for N minutes
#       (default 60), J at once (default 4). DIR, outside the tree, keeps
#       per target its corpus (DIR/TARGET/corpus, grown from run to run),
#       the inputs that failed (DIR/TARGET/artifacts) and the logs; a target
#       that finds something starts again on its corpus until its time is
#       up. --no-testdata leaves out the public suites' seed folders.
#
# Either way a table of executions, coverage (edges at the start and at
# the end), corpus files, artifacts and per-input leak checks per target
# ends the run, and the run fails when a target failed or its leak checks
# were switched off. UndefinedBehaviorSanitizer stops at its first report,
# so that undefined behaviour leaves an artifact as a crash does.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)

campaign=
minutes=60
jobs=4
testdata=1
targets=()
while (($#)); do
  case "$1" in
    --campaign) campaign=${2:?--campaign needs a folder}; shift 2 ;;
    --minutes) minutes=${2:?--minutes needs a number}; shift 2 ;;
    --jobs) jobs=${2:?--jobs needs a number}; shift 2 ;;
    --no-testdata) testdata=0; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "unknown option $1 (see --help)" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ -n "$campaign" ]; then
  [[ "$minutes" =~ ^[0-9]+$ && "$minutes" -gt 0 ]] || { echo "--minutes takes a whole number above 0" >&2; exit 2; }
  [[ "$jobs" =~ ^[0-9]+$ && "$jobs" -gt 0 ]] || { echo "--jobs takes a whole number above 0" >&2; exit 2; }
  mkdir -p "$campaign"
  campaign=$(cd "$campaign" && pwd)
  case "$campaign/" in
    "$top/"*) echo "the campaign folder must lie outside the tree: $campaign" >&2; exit 2 ;;
  esac
fi

bash scripts/deps.sh
TESTDATA=${GX_TESTDATA_DIR:-$(cd .. && pwd)/shared/testdata}
BUILD_DIR=${BUILD_DIR:-build-fuzz}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DGX_FUZZ=ON -DGX_BUILD_QT=OFF -DGX_BUILD_TESTS=OFF -DGX_BUILD_BENCH=OFF
cmake --build "$BUILD_DIR"
BUILD_DIR=$(cd "$BUILD_DIR" && pwd)

if ((${#targets[@]} == 0)); then
  for source in fuzz/fuzz_*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
for name in "${targets[@]}"; do
  [ -x "$BUILD_DIR/fuzz/$name" ] || { echo "no fuzz target $name in $BUILD_DIR/fuzz" >&2; exit 2; }
done

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

# The seed folders of a target, one a line: its .seeds file names them
# relative to the test data (or to fuzz/ when a line starts with ./, or to
# the build's made seeds when it starts with made/); its kept regression
# files and the seeds made for it by name come too.
seed_folders() {
  local name=$1 line dir
  if [ -f "fuzz/$name.seeds" ]; then
    while IFS= read -r line; do
      line=${line%%#*}
      line=$(echo "$line" | xargs)
      [ -n "$line" ] || continue
      case "$line" in
        ./*) dir="$top/fuzz/${line#./}" ;;
        made/*) dir="$BUILD_DIR/fuzz/seeds/${line#made/}" ;;
        *) ((testdata)) || continue; dir="$TESTDATA/$line" ;;
      esac
      [ -d "$dir" ] && echo "$dir"
    done < "fuzz/$name.seeds"
  fi
  if [ -d "fuzz/regressions/$name" ]; then echo "$top/fuzz/regressions/$name"; fi
  # Seeds the build's make_seeds wrote for this target with the format's
  # own encoder.
  if [ -d "$BUILD_DIR/fuzz/seeds/$name" ]; then echo "$BUILD_DIR/fuzz/seeds/$name"; fi
}

# Runs target name for seconds on corpus, the failing inputs kept under the
# prefix artifacts, the output appended to log.
run_target() {
  local name=$1 seconds=$2 corpus=$3 artifacts=$4 log=$5
  local dirs=()
  mapfile -t dirs < <(seed_folders "$name")
  echo "== $name for ${seconds}s on ${#dirs[@]} seed folders" | tee -a "$log"
  "$BUILD_DIR/fuzz/$name" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts" "$corpus" "${dirs[@]}" >>"$log" 2>&1
}

# A campaign target: runs until its time is up, starting again on its
# corpus after a finding (at most ten findings).
campaign_target() {
  local name=$1 folder="$campaign/$1"
  mkdir -p "$folder/corpus" "$folder/artifacts"
  local log
  log="$folder/log-$(date -u +%Y%m%dT%H%M%SZ).txt"
  ln -sfn "$(basename "$log")" "$folder/log.txt"
  local deadline=$((SECONDS + 60 * minutes)) findings=0 left
  while left=$((deadline - SECONDS)); ((left > 5)); do
    if run_target "$name" "$left" "$folder/corpus" "$folder/artifacts/" "$log"; then
      break
    fi
    findings=$((findings + 1))
    echo "!! $name: finding $findings, starting again" >>"$log"
    ((findings < 10)) || break
  done
}

# One table row: target, executions, edges at the start and the end,
# corpus files, artifacts (the files under their prefix), per-input leak
# checks, result.
table_row() {
  local name=$1 log=$2 corpus=$3 artifacts=$4 result=$5
  local executions start edges files found leaks
  executions=$( (grep -o 'stat::number_of_executed_units: [0-9]*' "$log" || true) | awk '{n += $2} END {print n + 0}')
  start=$( (grep -o 'INITED cov: [0-9]*' "$log" || true) | head -1 | awk '{print $3}')
  edges=$( (grep -o ' cov: [0-9]*' "$log" || true) | tail -1 | awk '{print $2}')
  files=$(find "$corpus" -type f 2>/dev/null | wc -l)
  found=$(compgen -G "$artifacts*" | wc -l || true)
  leaks=on
  if grep -q 'disabled leak detection' "$log"; then leaks=off; fi
  printf '%-12s %12s %10s %10s %8s %10s %6s  %s\n' "$name" "$executions" "${start:--}" "${edges:--}" \
    "$files" "$found" "$leaks" "$result"
}

table_head() {
  printf '%-12s %12s %10s %10s %8s %10s %6s  %s\n' target executions "cov start" "cov end" corpus artifacts leaks result
}

status=0
if [ -z "$campaign" ]; then
  seconds=${SECONDS_PER_FUZZER:-30}
  rows=()
  for name in "${targets[@]}"; do
    corpus=$(mktemp -d)
    log="$BUILD_DIR/$name.log"
    : >"$log"
    result=ok
    if ! run_target "$name" "$seconds" "$corpus" "$BUILD_DIR/$name-" "$log"; then
      echo "!! $name failed; see $log"
      tail -40 "$log"
      result=failed
      status=1
    fi
    if grep -q 'disabled leak detection' "$log"; then
      echo "!! $name: libFuzzer switched its per-input leak checks off; see $log"
      status=1
    fi
    rows+=("$(table_row "$name" "$log" "$corpus" "$BUILD_DIR/$name-" "$result")")
    rm -rf "$corpus"
  done
  table_head
  printf '%s\n' "${rows[@]}"
  exit $status
fi

echo "Campaign of ${#targets[@]} targets, $minutes minutes each, $jobs at once, in $campaign"
for name in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
  campaign_target "$name" &
done
wait
{
  echo "Campaign of $(date -u '+%Y-%m-%d %H:%M UTC'): $minutes minutes per target, $jobs at once$( ((testdata)) || echo ', without the public suites')"
  table_head
  for name in "${targets[@]}"; do
    folder="$campaign/$name"
    result=ok
    found=$(find "$folder/artifacts" -maxdepth 1 -type f | wc -l)
    if ((found > 0)); then result="see $folder/artifacts"; status=1; fi
    if grep -q 'disabled leak detection' "$folder/log.txt"; then status=1; fi
    table_row "$name" "$folder/log.txt" "$folder/corpus" "$folder/artifacts/" "$result"
  done
} | tee "$campaign/summary.txt"
exit $status

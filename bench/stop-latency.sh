#!/bin/bash
# How soon a run stops after Ctrl+C, and that it keeps every result it
# wrote whole: batch conversion of COUNT photo-like JPEGs (made by
# bench_make_photos, WIDTH x HEIGHT) at JOBS workers, interrupted by SIGINT
# at several moments. Prints, for each, the time from the signal to the
# program's end, how many results it kept, and checks that each kept file
# reads whole and that nothing else was left in the folder.
#
#   bash bench/stop-latency.sh build [COUNT] [JOBS] [WIDTH] [HEIGHT]
#
# STOP_DELAYS sets the moments of the signals (seconds into the run);
# GX_CLI another glimmerdex-cli to measure (an earlier build) with the
# photos of this one.
set -euo pipefail
build=${1:?usage: stop-latency.sh BUILD [COUNT] [JOBS] [WIDTH] [HEIGHT]}
count=${2:-48}
jobs=${3:-15}
width=${4:-8000}
height=${5:-6000}
cli=${GX_CLI:-$build/glimmerdex/glimmerdex-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/photos"
# One photo a process, on every core.
seq 0 $((count - 1)) | xargs -P "$(nproc)" -I{} "$build/bench/bench_make_photos" 1 "$width" "$height" "$work/photos" {}
photos=()
for ((i = 0; i < count; i++)); do photos+=("$work/photos/big$i.jpg"); done

now() { date +%s.%N; }
worst=0
for delay in ${STOP_DELAYS:-1.0 2.0 3.0 4.0 5.0 6.0}; do
  rm -rf "$work/out"
  mkdir "$work/out"
  "$cli" convert --yes -j "$jobs" --format jpeg -o "$work/out" "${photos[@]}" >"$work/paths" 2>"$work/err" &
  pid=$!
  sleep "$delay"
  start=$(now)
  kill -INT "$pid" 2>/dev/null || echo "  the run ended before the signal" >&2
  status=0
  wait "$pid" || status=$?
  end=$(now)
  latency=$(echo "$end - $start" | bc)
  kept=$(wc -l <"$work/paths")
  # Every kept result reads whole; the folder holds those and nothing else.
  bad=0
  while read -r path; do
    "$cli" info "$path" >/dev/null 2>&1 || bad=$((bad + 1))
  done <"$work/paths"
  left=$(find "$work/out" -type f | wc -l)
  printf 'stop at %4ss: ended %.3f s after the signal, exit %d, %2d results kept, %d unreadable, %d files in the folder\n' \
    "$delay" "$latency" "$status" "$kept" "$bad" "$left"
  if [ "$(echo "$latency > $worst" | bc)" = 1 ]; then worst=$latency; fi
  [ "$status" -eq 130 ] || echo "  expected exit 130" >&2
  [ "$bad" -eq 0 ] && [ "$left" -eq "$kept" ] || echo "  kept files differ from the paths printed" >&2
done
printf 'longest: %.3f s\n' "$worst"

#!/bin/bash
# Peak resident memory of whole processes, as /usr/bin/time -v reports it:
# glimmerdex-cli making a default catalog of the corpus (with 1 and 8 jobs)
# and of each 100-megapixel photo, beside djpeg decoding the same photos
# (the largest of the corpus's photos for the corpus).
#
#   bash bench/peak-rss.sh build/glimmerdex/glimmerdex-cli CORPUS LARGE
#
# With --bombs, instead: 15 picture bombs of each kind (bench_make_bombs,
# beside the program's build) in one catalog run of 8 jobs under a memory
# budget (default 2G), the peak beside the budget plus the program's base
# (the peak of a catalog of one small picture).
#
#   bash bench/peak-rss.sh --bombs build/glimmerdex/glimmerdex-cli [BUDGET]
set -euo pipefail
if [ "${1:-}" = "--bombs" ]; then
  cli=${2:?usage: peak-rss.sh --bombs GLIMMERDEX-CLI [BUDGET]}
  budget=${3:-2G}
  make_bombs="$(dirname "$(dirname "$cli")")/bench/bench_make_bombs"
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
  # A bomb's row fails (its data ends early): the run's status is not
  # this script's.
  peak() {
    { /usr/bin/time -v "$@" 2>&1 >/dev/null || true; } | sed -n 's/.*Maximum resident set size (kbytes): //p'
  }
  mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }
  budget_kib=$(awk -v b="$budget" 'BEGIN {
    n = b + 0; u = toupper(substr(b, length(b)));
    if (u == "K") n *= 1; else if (u == "M") n *= 1024; else if (u == "G") n *= 1024 * 1024; else n /= 1024;
    printf "%d", n }')
  mkdir -p "$out/small"
  "$cli" samples "$out/small" >/dev/null 2>&1 || true
  small=$(find "$out/small" -type f -name '*.bmp' | head -n 1)
  base=$(peak "$cli" catalog --yes --quiet --jobs 1 -o "$out/base" "$small")
  printf '%-18s %14s %14s %14s\n' "" peak "budget+base" within
  for kind in tiff-strip tiff-tiles jpeg-progressive webp; do
    rm -rf "$out/bombs" "$out/catalog"
    mkdir -p "$out/bombs"
    "$make_bombs" "$kind" 15 "$out/bombs"
    kib=$(peak "$cli" catalog --yes --quiet --jobs 8 --memory "$budget" -o "$out/catalog" "$out/bombs")
    limit=$((budget_kib + base))
    printf '%-18s %14s %14s %14s\n' "$kind" "$(mib "$kib")" "$(mib "$limit")" "$([ "$kib" -le "$limit" ] && echo yes || echo NO)"
  done
  exit 0
fi
cli=${1:?usage: peak-rss.sh GLIMMERDEX-CLI CORPUS LARGE}
corpus=${2:?usage: peak-rss.sh GLIMMERDEX-CLI CORPUS LARGE}
large=${3:?usage: peak-rss.sh GLIMMERDEX-CLI CORPUS LARGE}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Maximum resident set size in KiB of the command.
peak() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p'
}
mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }
catalog() {
  rm -rf "$out/catalog"
  peak "$cli" catalog --yes --quiet --jobs "$1" -o "$out/catalog" "$2"
}

largest=0
for photo in "$corpus"/*.jpg; do
  kib=$(peak djpeg -outfile /dev/null "$photo")
  if [ "$kib" -gt "$largest" ]; then largest=$kib; fi
done
printf '%-28s %14s %14s\n' "" glimmerdex djpeg
printf '%-28s %14s %14s\n' "corpus, --jobs 1" "$(mib "$(catalog 1 "$corpus")")" "$(mib "$largest")"
printf '%-28s %14s %14s\n' "corpus, --jobs 8" "$(mib "$(catalog 8 "$corpus")")" ""
for name in big100-baseline big100-progressive; do
  photo="$large/$name.jpg"
  printf '%-28s %14s %14s\n' "$name, --jobs 1" "$(mib "$(catalog 1 "$photo")")" \
    "$(mib "$(peak djpeg -outfile /dev/null "$photo")")"
done

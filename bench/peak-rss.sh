#!/bin/bash
# Peak resident memory of whole processes, as /usr/bin/time -v reports it:
# glimmerdex-cli making a default catalog of the corpus (with 1 and 8 jobs)
# and of each 100-megapixel photo, beside djpeg decoding the same photos
# (the largest of the corpus's photos for the corpus).
#
#   bash bench/peak-rss.sh build/glimmerdex/glimmerdex-cli CORPUS LARGE
set -euo pipefail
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

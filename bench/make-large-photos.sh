#!/bin/bash
# Makes the two 100-megapixel photographs of the benchmarks from a corpus
# made by make-corpus.sh: a mosaic of 4 x 4 of its photos, each scaled to
# 3000 x 2100, into a picture of 12000 x 8400, written by cjpeg at quality
# 90 with 4:2:0 sampling as DEST/big100-baseline.jpg and, progressive,
# DEST/big100-progressive.jpg. Needs netpbm and libjpeg-turbo-progs.
#
#   bash bench/make-large-photos.sh /path/to/corpus /path/to/large
set -euo pipefail
corpus=${1:?usage: make-large-photos.sh CORPUS DEST}
dest=${2:?usage: make-large-photos.sh CORPUS DEST}
mkdir -p "$dest"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mapfile -t photos < <(ls "$corpus"/*.jpg | sort)
if [ "${#photos[@]}" -eq 0 ]; then
  echo "no photos in $corpus" >&2
  exit 1
fi
i=0
for row in 0 1 2 3; do
  tiles=()
  for column in 0 1 2 3; do
    tile="$work/tile-$row-$column.ppm"
    djpeg -pnm "${photos[$((i % ${#photos[@]}))]}" | pamscale -xsize 3000 -ysize 2100 -filter sinc > "$tile"
    tiles+=("$tile")
    i=$((i + 1))
  done
  pnmcat -lr "${tiles[@]}" > "$work/row-$row.ppm"
  rm -f "${tiles[@]}"
done
pnmcat -tb "$work"/row-0.ppm "$work"/row-1.ppm "$work"/row-2.ppm "$work"/row-3.ppm > "$work/big100.ppm"
cjpeg -quality 90 -sample 2x2 -outfile "$dest/big100-baseline.jpg" "$work/big100.ppm"
cjpeg -quality 90 -sample 2x2 -progressive -outfile "$dest/big100-progressive.jpg" "$work/big100.ppm"
ls -l "$dest"/big100-*.jpg

#!/usr/bin/env bash
# Small diskette images by mkfs.fat and mformat, with files, a directory and
# long names on them: the seeds of the FAT fuzz target.
#
#   make_seed_images.sh OUT_DIR
set -euo pipefail
out=$1
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'short file\r\n' > "$work/short.txt"
head -c 3000 /dev/zero | tr '\0' 'x' > "$work/three.bin"

fill() {
  local image=$1
  mcopy -i "$image" "$work/short.txt" ::README.TXT
  mcopy -i "$image" "$work/three.bin" "::A long file name.bin"
  mmd -i "$image" ::SUB
  mcopy -i "$image" "$work/short.txt" ::SUB/INNER.TXT
  mcopy -i "$image" "$work/three.bin" "::SUB/Another long name.txt"
}

rm -f "$out"/seed-*.img
mkfs.fat -C "$out/seed-mkfs-64k.img" 64 > /dev/null
fill "$out/seed-mkfs-64k.img"
mkfs.fat -C -f 1 -s 2 -r 16 "$out/seed-mkfs-one-fat.img" 100 > /dev/null
fill "$out/seed-mkfs-one-fat.img"
mformat -C -i "$out/seed-mformat-64k.img" -t 4 -h 2 -s 16 ::
fill "$out/seed-mformat-64k.img"
mformat -C -i "$out/seed-mformat-sector-1024.img" -t 4 -h 2 -s 8 -S 3 ::
fill "$out/seed-mformat-sector-1024.img"

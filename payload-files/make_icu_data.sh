#!/usr/bin/env bash
# Makes icudt18l.dat: an ICU data package with the converters the program
# needs (the code pages its catalogue names, and the common Western ones),
# taken from Debian's ICU with icupkg (icu-devtools). The package keeps the
# installed ICU's item prefix, so that this ICU finds the items in it.
set -euo pipefail
cd "$(dirname "$0")"

items=(
  cnvalias.icu
  ibm-5346_P100-1998.cnv # cp1250
  ibm-850_P100-1995.cnv  # cp850
  ibm-912_P100-1995.cnv  # iso-8859-2
  ibm-5348_P100-1997.cnv # cp1252
  ibm-437_P100-1995.cnv  # cp437
  ibm-923_P100-1998.cnv  # iso-8859-15
)

library=$(ls /usr/lib/*/libicudata.so.[0-9]* | head -n 1)
package="icudt${library##*.so.}l"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Debian's libicudata holds the whole common data package as its read-only data.
objcopy -O binary --only-section=.rodata "$library" "$work/$package.dat"
icupkg -l "$work/$package.dat" > "$work/all.txt"
printf '%s\n' "${items[@]}" > "$work/keep.txt"
grep -v -x -F -f "$work/keep.txt" "$work/all.txt" > "$work/remove.txt"
rm -f icudt18l.dat
icupkg --auto_toc_prefix -r "$work/remove.txt" "$work/$package.dat" icudt18l.dat

#!/usr/bin/env bash
# Makes icudt18l.dat: an ICU data package with the alias table and the
# converters of every code page a Windows machine can have (the ANSI, OEM and
# double-byte pages, under their Windows and their IBM names), taken from
# Debian's ICU with icupkg (icu-devtools). The package keeps the installed
# ICU's item prefix, so that this ICU finds the items in it. The same ICU
# gives the same file byte for byte.
# Usage: make_icu_data.sh [OUTPUT]   (default: icudt18l.dat beside this script)
set -euo pipefail
output=$(realpath -m "${1:-$(dirname "$0")/icudt18l.dat}")

items=(
  cnvalias.icu
  # ANSI pages: cp874/windows-874 and cp1250 to cp1258
  windows-874-2000.cnv ibm-5346_P100-1998.cnv ibm-5347_P100-1998.cnv ibm-5348_P100-1997.cnv
  ibm-5349_P100-1998.cnv ibm-5350_P100-1998.cnv ibm-9447_P100-2002.cnv ibm-9448_X100-2005.cnv
  ibm-9449_P100-2002.cnv ibm-5354_P100-1998.cnv
  # the same pages' IBM tables: ibm-874 and ibm-1250 to ibm-1258
  ibm-874_P100-1995.cnv ibm-1250_P100-1995.cnv ibm-1251_P100-1995.cnv ibm-1252_P100-2000.cnv
  ibm-1253_P100-1995.cnv ibm-1254_P100-1995.cnv ibm-1255_P100-1995.cnv ibm-1256_P110-1997.cnv
  ibm-1257_P100-1995.cnv ibm-1258_P100-1997.cnv
  # OEM pages: cp437, cp737, cp775, cp850, cp852, cp855, cp857, cp858, cp860 to cp866, cp869
  ibm-437_P100-1995.cnv ibm-737_P100-1997.cnv ibm-775_P100-1996.cnv ibm-850_P100-1995.cnv
  ibm-852_P100-1995.cnv ibm-855_P100-1995.cnv ibm-857_P100-1995.cnv ibm-858_P100-1997.cnv
  ibm-860_P100-1995.cnv ibm-861_P100-1995.cnv ibm-862_P100-1995.cnv ibm-863_P100-1995.cnv
  ibm-864_X110-1999.cnv ibm-865_P100-1995.cnv ibm-866_P100-1995.cnv ibm-869_P100-1995.cnv
  # double-byte pages: cp932/shift_jis, cp936/gbk, cp949, cp950/big5, each
  # extension with the base table it builds on
  ibm-943_P15A-2003.cnv
  windows-936-2000.cnv ibm-1386_P100-2001.cnv
  windows-949-2000.cnv ibm-1363_P11B-1998.cnv
  windows-950-2000.cnv ibm-1373_P100-2002.cnv
  # their IBM tables: ibm-932, ibm-943, ibm-949, ibm-950
  ibm-942_P12A-1999.cnv ibm-943_P130-1999.cnv ibm-949_P110-1999.cnv ibm-949_P11A-1999.cnv
  ibm-950_P110-1999.cnv
  # iso-8859-2 and iso-8859-15
  ibm-912_P100-1995.cnv ibm-923_P100-1998.cnv
)

library=$(ls /usr/lib/*/libicudata.so.[0-9]* | head -n 1)
package="icudt${library##*.so.}l"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Debian's libicudata holds the whole common data package as its read-only data.
objcopy -O binary --only-section=.rodata "$library" "$work/$package.dat"
icupkg -l "$work/$package.dat" > "$work/all.txt"
printf '%s\n' "${items[@]}" > "$work/keep.txt"
missing=$(grep -v -x -F -f "$work/all.txt" "$work/keep.txt" || true)
if [ -n "$missing" ]; then
  echo "this ICU has no $missing" >&2
  exit 1
fi
grep -v -x -F -f "$work/keep.txt" "$work/all.txt" > "$work/remove.txt"
rm -f "$output"
icupkg --auto_toc_prefix -r "$work/remove.txt" "$work/$package.dat" "$output"

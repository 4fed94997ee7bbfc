#!/usr/bin/env bash
# Runs one fuzz target for the given number of seconds on the corpus kept in
# WORK_DIR (made from the seed files on first use). Crashes are written to
# WORK_DIR and end the run with a non-zero status. Files a target makes for
# itself go to WORK_DIR/tmp (as TMPDIR), or to FUZZ_TMPDIR when that is set.
#
#   run_fuzzer.sh FUZZER SECONDS WORK_DIR SEED...
# With FUZZ_FRESH=1 the corpus starts from the seeds again; FUZZ_MAX_LEN
# bounds an input's length (160000 bytes unless set).
set -euo pipefail
fuzzer=$1
seconds=$2
work=$3
shift 3
if [ "${FUZZ_FRESH:-0}" = 1 ]; then
  rm -rf "$work"
fi
mkdir -p "$work/corpus" "$work/tmp"
export TMPDIR="${FUZZ_TMPDIR:-$work/tmp}"
for seed in "$@"; do
  cp -n "$seed" "$work/corpus/" 2>/dev/null || true
done
exec "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=1024 -max_len="${FUZZ_MAX_LEN:-160000}" \
  -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus"

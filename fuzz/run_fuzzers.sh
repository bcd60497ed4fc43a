#!/bin/sh
# Runs each fuzz target for a short time, seeded with its corpus.
#   fuzz/run_fuzzers.sh <fuzz build directory> [seconds per target]
# Exits non-zero when a target finds a crash; the input that caused it is
# left in the current directory as crash-<hash>.
set -eu
build=${1:?usage: run_fuzzers.sh <fuzz build directory> [seconds]}
seconds=${2:-30}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for exe in "$build"/bin/*_fuzz; do
  t=$(basename "$exe" _fuzz)
  mkdir -p "$work/$t"
  echo "== $t (${seconds}s)"
  if ! "$exe" "$work/$t" "$here/corpus/$t" -max_total_time="$seconds" \
      -print_final_stats=1 >"$work/$t.log" 2>&1; then
    tail -n 60 "$work/$t.log"
    exit 1
  fi
  grep -E "stat::number_of_executed_units" "$work/$t.log" || true
done

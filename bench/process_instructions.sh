#!/bin/sh
# Instructions executed by the whole tarn process and the whole zint process for the same small
# symbol, counted by callgrind: a measure the other programs on a shared machine cannot disturb.
# Usage: bench/process_instructions.sh path/to/tarn
set -eu
tarn=$1
if ! command -v valgrind >/dev/null || ! command -v zint >/dev/null; then
  echo "process instructions: valgrind or zint missing, skipped"
  exit 0
fi
count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null | sed -n 's/.*Collected : //p'
}
ours=$(count "$tarn" pattern datamatrix 12)
theirs=$(count zint -b 71 -d 12 --dump)
echo
echo "Instructions of the whole process (callgrind), tarn pattern datamatrix 12 vs zint -b 71 -d 12 --dump:"
echo "  tarn $ours   zint $theirs   ratio $(awk "BEGIN { printf \"%.3f\", $ours / $theirs }")"

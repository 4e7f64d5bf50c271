#!/bin/sh
# Runs every libFuzzer harness of BUILD_DIR for SECONDS each, starting from the seed corpora of
# fuzz/corpus/<harness>. New inputs go to BUILD_DIR/fuzz-corpus/<harness>, never to the seeds;
# a crash, a leak or a broken promise leaves its input in BUILD_DIR/fuzz-findings and fails the run.
# Usage: fuzz/run_fuzzers.sh BUILD_DIR SECONDS
set -eu
build=$(cd "$1" && pwd)  # absolute: the tool harness works in a folder of its own
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
findings=$build/fuzz-findings
mkdir -p "$findings"
status=0
# One after another, each with the whole of SECONDS: the encoders alone first, then drawing and
# export per symbology, then the interfaces, the tool and the C library.
for harness in fuzz_encode_datamatrix fuzz_encode_qrcode fuzz_encode_pdf417 fuzz_encode_hexmark \
    fuzz_datamatrix fuzz_qrcode fuzz_pdf417 fuzz_hexmark fuzz_linear fuzz_stream fuzz_bag fuzz_dispatch \
    fuzz_metafile fuzz_tarn_args fuzz_batch fuzz_capi; do
  work=$build/fuzz-corpus/$harness
  mkdir -p "$work"
  log=$build/fuzz-$harness.log
  # Inputs may grow to kilobytes at once (-len_control=0), except the encoders': their cost grows
  # with the message, so their inputs grow as libFuzzer's length control lets them, as coverage
  # stops growing, and most inputs stay quick. One input may take 2 GB and 25 s at most.
  case $harness in
    fuzz_encode_*) length_control= ;;
    *) length_control=-len_control=0 ;;
  esac
  if "$build/fuzz/$harness" -max_total_time="$seconds" $length_control -max_len=16384 -rss_limit_mb=2048 \
      -timeout=25 -print_final_stats=1 -artifact_prefix="$findings/$harness-" \
      "$work" "$here/corpus/$harness" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
    echo "$harness: $runs runs ($((runs / seconds)) a second), $cov"
  else
    echo "$harness: FAILED (see $log and $findings)"
    tail -40 "$log"
    status=1
  fi
done
exit $status

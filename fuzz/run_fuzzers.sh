#!/bin/sh
# Runs every libFuzzer harness of BUILD_DIR for SECONDS each, starting from the seed corpora of
# fuzz/corpus/<harness>. New inputs go to BUILD_DIR/fuzz-corpus/<harness>, never to the seeds;
# a crash, a leak or a broken promise leaves its input in BUILD_DIR/fuzz-findings and fails the run.
# Harnesses run JOBS at a time (one per core by default: libFuzzer runs one input at a time), so
# each has a core of its own for its whole SECONDS.
# Usage: fuzz/run_fuzzers.sh BUILD_DIR SECONDS [JOBS]
set -eu
build=$(cd "$1" && pwd)  # absolute: the tool harness works in a folder of its own
seconds=$2
jobs=${3:-$(nproc 2>/dev/null || echo 1)}
here=$(cd "$(dirname "$0")" && pwd)
findings=$build/fuzz-findings
mkdir -p "$findings"

# One harness: its run, then one line of figures, or the end of its log when it failed.
run_one() {
  harness=$1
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
    return 1
  fi
}

if [ "${RUN_ONE:-}" ]; then run_one "$RUN_ONE"; exit; fi

# The encoders alone first, then drawing and export per symbology, then the interfaces, the tool
# and the C library. xargs answers non-zero when any harness failed.
printf '%s\n' fuzz_encode_datamatrix fuzz_encode_qrcode fuzz_encode_pdf417 fuzz_encode_hexmark \
    fuzz_datamatrix fuzz_qrcode fuzz_pdf417 fuzz_hexmark fuzz_linear fuzz_stream fuzz_bag fuzz_dispatch \
    fuzz_metafile fuzz_tarn_args fuzz_batch fuzz_capi |
  xargs -P "$jobs" -I{} env RUN_ONE={} "$0" "$1" "$seconds"

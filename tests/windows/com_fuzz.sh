#!/bin/sh
# Runs tarn_com_fuzz (com_fuzz.cpp) of a Windows set under Wine: COUNT seeded random inputs per
# control (the linear one too), one process per control, with Wine's heap checks on. A crash, a broken promise or a
# heap fault Wine reports fails the run; the driver names the command that replays the input.
# run_wine_tests.sh calls it inside its run (prefix open, Wine of the set on PATH); `make fuzz`
# calls it alone for the 64-bit set, and it then makes the prefix if needed and registers the set.
# Usage: com_fuzz.sh BUILD_DIR COUNT SEED
set -u
build=$(cd "$1" && pwd)
count=$2
seed=$3
export LC_ALL=C.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX=${WINEPREFIX:-$build/wineprefix}
unset DISPLAY
hang=${TARN_HANG_SECONDS:-900}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  WINEDEBUG=-all timeout "$hang" wineboot -i >/dev/null 2>&1
  WINEDEBUG=-all wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
fi
for library in Tessera Gridlet Stackline Hexmark Barcode; do
  WINEDEBUG=-all wine regsvr32 /s "$build/bin/$library.dll" || { echo "FAILED: registering $library"; exit 1; }
done

# The driver writes nothing (the controls refuse their file exports to it), but runs in a folder
# of its own all the same.
work=$build/com-fuzz
mkdir -p "$work"
cd "$work" || exit 1
status=0
for progid in Tessera.TarnTessera Gridlet.QRCode Stackline.PDF417 Hexmark.TarnHexmark Barcode.TarnBarcode; do
  log=$work/$progid.log
  WINEDEBUG=-all,err+heap,warn+heap timeout "$hang" wine "$build/bin/tarn_com_fuzz.exe" --seed "$seed" --count "$count" \
    --control "$progid" > "$log" 2>&1
  result=$?
  tr -d '\r' < "$log" | grep -v ':heap:' | sed 's/^/  /'
  if grep -q ':heap:' "$log"; then
    echo "FAILED: Wine's heap checks report a fault while driving $progid (seed $seed):"
    grep ':heap:' "$log" | head -5
    status=1
  fi
  if [ "$result" -ne 0 ]; then
    [ "$result" -eq 124 ] && echo "HANG: the COM driver on $progid did not finish within $hang s"
    echo "FAILED: the COM driver on $progid (status $result)"
    status=1
  fi
done
exit $status

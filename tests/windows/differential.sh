#!/bin/sh
# The differential test of the control libraries: seeded random settings of every writable member
# (in and out of range), messages with characters outside the code page, colours with a top byte
# and odd boxes (0 and negative ones too), drawn by each control from a script client under Wine
# (one cscript per control) and by `tarn save`, whose BMP, WMF and EMF (the clipboard's) must be
# the same bytes, and whose outcomes (written, or refused with no file) must agree. It runs at the
# prefix's 96 dpi, then a fifth as many cases at 120 dpi (the prefix goes back to 96 after).
# Usage: differential.sh BUILD_DIR TARN_TOOL
#   BUILD_DIR holds bin/tarn_clipboard_metafile.exe; the control libraries must be registered in
#   the current WINEPREFIX. WINE is the command prefix that runs a Windows program (default
#   "wine"; split into words). TARN_DIFFERENTIAL_SEED (default 23) and TARN_DIFFERENTIAL_CASES
#   (cases per control at 96 dpi, default 300) choose the cases. The work is in
#   BUILD_DIR/differential; only the files of failing cases are kept.
# Exit status 0 when every case agrees.
set -u
WINE=${WINE:-wine}
seed=${TARN_DIFFERENTIAL_SEED:-23}
cases=${TARN_DIFFERENTIAL_CASES:-300}
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
tarn=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$build/differential
rm -rf "$work"
failed=0

screen_resolution() {  # DPI: the prefix's screen for the programs started from now on
  if [ "$1" = 96 ]; then
    $WINE reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1
  else
    $WINE reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  fi
}

run_pass() {  # DPI CASES SEED
  mkdir -p "$work/$1"
  cd "$work/$1" || return 1
  echo "differential at $1 dpi: seed $3, $2 cases per control"
  python3 "$here/differential.py" generate "$3" "$2" "$1" "$here/../.." || return 1
  started=$(date +%s)
  # The tool's files are made while Wine draws the controls'.
  python3 "$here/differential.py" expect "$tarn" > expect.log 2>&1 &
  expecting=$!
  screen_resolution "$1"
  for entry in Tessera:Tessera.TarnTessera Gridlet:Gridlet.QRCode Stackline:Stackline.PDF417 \
               Hexmark:Hexmark.TarnHexmark Barcode:Barcode.TarnBarcode; do
    library=${entry%%:*}
    cp "$here/differential_client.vbs" "$build/bin/tarn_clipboard_metafile.exe" "$library/"
    # A relative script path: cscript reads a leading "/" as a switch. A script that crashes may
    # leave Wine's debugger waiting: the tests' hang bound ends it.
    (cd "$library" && timeout "${TARN_HANG_SECONDS:-900}" $WINE cscript //nologo differential_client.vbs "${entry#*:}" "$library" \
      cases.txt) > "$library/script.log" 2>&1
    if ! tr -d '\r' < "$library/script.log" | tail -n 1 | grep -q "^DONE $library "; then
      echo "FAILED: the $library script stopped:"
      tr -d '\r' < "$library/script.log" | tail -n 5 | sed 's/^/  /'
    fi
  done
  screen_resolution 96
  wait "$expecting" || { cat expect.log; return 1; }
  echo "differential at $1 dpi: the tool and the scripts took $(($(date +%s) - started)) s"
  python3 "$here/differential.py" compare "$WINE"
}

run_pass 96 "$cases" "$seed" || failed=1
run_pass 120 $((cases / 5)) $((seed + 1)) || failed=1
exit $failed

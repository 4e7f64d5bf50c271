#!/bin/sh
# The differential test of the control libraries: seeded random settings of every writable member
# (in and out of range), messages with characters outside the code page, colours with a top byte
# and odd boxes (0 and negative ones too), drawn by each control from a script client under Wine
# (one cscript per control) and by `tarn save`, whose BMP, WMF and EMF (the clipboard's) must be
# the same bytes, and whose outcomes (written, or refused with no file) must agree.
# Usage: differential.sh BUILD_DIR TARN_TOOL
#   BUILD_DIR holds bin/tarn_clipboard_metafile.exe; the control libraries must be registered in
#   the current WINEPREFIX. WINE is the command prefix that runs a Windows program (default
#   "wine"; split into words). TARN_DIFFERENTIAL_SEED (default 23) and TARN_DIFFERENTIAL_CASES
#   (cases per control, default 200) choose the cases. The work is in BUILD_DIR/differential.
# Exit status 0 when every case agrees.
set -u
WINE=${WINE:-wine}
seed=${TARN_DIFFERENTIAL_SEED:-23}
cases=${TARN_DIFFERENTIAL_CASES:-200}
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
tarn=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$build/differential
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1

echo "differential: seed $seed, $cases cases per control"
python3 "$here/differential.py" generate "$seed" "$cases" "$here/../.." || exit 1
# The tool's files are made while Wine draws the controls'.
started=$(date +%s)
python3 "$here/differential.py" expect "$tarn" > expect.log 2>&1 &
expecting=$!
for entry in Tessera:Tessera.TarnTessera Gridlet:Gridlet.QRCode Stackline:Stackline.PDF417 \
             Hexmark:Hexmark.TarnHexmark Barcode:Barcode.TarnBarcode; do
  library=${entry%%:*}
  cp "$here/differential_client.vbs" "$build/bin/tarn_clipboard_metafile.exe" "$library/"
  # A relative script path: cscript reads a leading "/" as a switch. A script that crashes may
  # leave Wine's debugger waiting: the time limit ends it.
  begun=$(date +%s)
  (cd "$library" && timeout 900 $WINE cscript //nologo differential_client.vbs "${entry#*:}" "$library" cases.txt) \
    > "$library/script.log" 2>&1
  echo "$library: the script took $(($(date +%s) - begun)) s"
  if ! tr -d '\r' < "$library/script.log" | tail -n 1 | grep -q "^DONE $library "; then
    echo "FAILED: the $library script stopped:"
    tr -d '\r' < "$library/script.log" | tail -n 5 | sed 's/^/  /'
  fi
done
wait "$expecting" || { cat expect.log; exit 1; }
echo "differential: the tool and the scripts took $(($(date +%s) - started)) s"
python3 "$here/differential.py" compare "$WINE"

#!/bin/sh
# Runs a set of control libraries (64- or 32-bit, told by its DLLs) under Wine, headless, in a
# prefix of the build's own: registration against `tarn registry`, the C++ client (whose files
# must equal `tarn save`'s, and whose window captures and printed pages must decode with zxing-cpp
# through tests/tarn_decode_bmp of the tool's build, the pages rendered by Ghostscript), a
# VBScript client per control whose files must equal `tarn save`'s, the differential test
# (differential.sh) and the host programs. The 32-bit set runs in the chroot of i386_wine.sh (its
# Wine cannot live beside the machine's own), which must be set up already.
# Prints "N passed, N failed" for its own checks.
# Usage: run_wine_tests.sh BUILD_DIR TARN_TOOL [I386_WINE_ROOT]
set -u
build=$(cd "$1" && pwd)
tarn=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
script=$(cd "$(dirname "$0")" && pwd)/control_client.vbs
windows_tests=$(dirname "$script")
project=$(cd "$windows_tests/../.." && pwd)

# The locale decides Wine's ANSI code page (1252 here, as the native tool's) and how it names
# non-ASCII files on disk (UTF-8).
export LC_ALL=C.UTF-8
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
# Every wait of the tests ends on its event; this only bounds a hang (a busy machine is slow, not
# wrong). The test programs read it too.
export TARN_HANG_SECONDS=${TARN_HANG_SECONDS:-900}
hang=$TARN_HANG_SECONDS

started=$(date +%s)
passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAILED: $*"; }
check() {  # check DESCRIPTION COMMAND...
  description=$1
  shift
  if "$@"; then pass; else fail "$description"; fi
}
# bounded WHAT COMMAND...: COMMAND's status; a run past the hang bound is stopped and named.
bounded() {
  what=$1
  shift
  timeout "$hang" "$@"
  status=$?
  [ "$status" -eq 124 ] && echo "HANG: $what did not finish within $hang s" >&2
  return "$status"
}

# One run at a time per set: a second one would share the prefix, the work folder and the
# chroot's binds (it waits for the first instead).
exec 9> "$build/.wine-tests.lock"
flock 9

# The machine of the set's DLLs, from the PE header (0x14c i386, 0x8664 x86-64).
pe_machine() {
  offset=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tx2 -j"$((offset + 4))" -N2 "$1" | tr -d ' '
}
if [ "$(pe_machine "$build/bin/Tessera.dll")" = 014c ]; then
  bits=32
  export WINEARCH=win32
  arch_folder=w32x86
  # wine, wineboot, wineserver and winepath of the chroot, run in this folder (bound at its path).
  i386_root=$(cd "${3:?the 32-bit set runs in the chroot of i386_wine.sh: give its folder}" && pwd)
  wine_bin=$build/wine-bin
  mkdir -p "$wine_bin"
  for program in wine wineboot wineserver winepath; do
    printf '#!/bin/sh
exec "%s" run "%s" %s "$@"
' "$windows_tests/i386_wine.sh" "$i386_root" "$program" \
      > "$wine_bin/$program"
    chmod +x "$wine_bin/$program"
  done
  export PATH="$wine_bin:$PATH"
  "$windows_tests/i386_wine.sh" mount "$i386_root" "$project" || exit 1
  trap '"$windows_tests/i386_wine.sh" umount "$i386_root"' EXIT
  trap 'exit 1' INT TERM HUP
else
  bits=64
  export WINEARCH=win64
  arch_folder=x64
fi
export WINEPREFIX="$build/wineprefix"
echo "The ${bits}-bit set under Wine"

# The prefix of $WINEPREFIX, made once and kept (the null graphics driver lets windows work
# without X), and one server for the rest of the run: every program after this one starts
# without starting Wine again.
open_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    bounded "making the prefix $WINEPREFIX" wineboot -i >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
    bounded "the new prefix's server" wineserver -w
  fi
  wineserver -p
}
open_prefix

# The test printer's description, where Wine's PostScript driver looks for it.
drivers="$WINEPREFIX/drive_c/windows/system32/spool/drivers/$arch_folder/3"
mkdir -p "$drivers"
cp "$windows_tests/resources/generic.ppd" "$drivers/generic.ppd"

work=$build/wine-test
rm -rf "$work"
mkdir -p "$work/expected"
cd "$work" || exit 1

# symbology library: the settings every comparison uses (the C++ client applies the same ones).
controls="datamatrix:Tessera qrcode:Gridlet pdf417:Stackline hexmark:Hexmark linear:Barcode"
settings="--set Orientation=1 --set BarColor=0x102030"
message="Tarn 2026"
# The expected files are what the controls write, a symbol cropped by its box included: every
# `tarn save` here runs with --force.
for control in $controls; do
  symbology=${control%%:*}
  library=${control##*:}
  "$tarn" properties "$symbology" $settings "$message" --write-stream "expected/$library.stream" >/dev/null
  "$tarn" properties "$symbology" $settings "$message" --write-bag "expected/$library.bag" >/dev/null
  "$tarn" pattern "$symbology" $settings "$message" > "expected/$library.pattern"
  "$tarn" save "$symbology" --force $settings --size 240x160 -o "expected/$library.bmp" "$message" >/dev/null
  "$tarn" save "$symbology" --force $settings --size 240x160 -o "expected/$library.wmf" "$message" >/dev/null
done

# The file exports at more settings (orientations, borders, module sizes, colours for 1 and 4 bits
# per pixel; 0xF09060 lies as near dark grey as light grey): "library:symbology:WxH:Name=Value,..."
# per case. The C++ client saves each case as save-N.bmp / save-N.wmf, which must equal the tool's.
save_cases="Tessera:datamatrix:160x120:Orientation=2,BorderStyle=1,ModuleSize=0.05
Tessera:datamatrix:97x61:BackColor=14737632,BarColor=8388608,Orientation=3
Tessera:datamatrix:120x120:BarColor=15765600
Gridlet:qrcode:200x200:Orientation=1,BorderStyle=2,ModuleSize=0.1
Gridlet:qrcode:150x90:BackColor=65535,Orientation=3,BorderStyle=1
Stackline:pdf417:300x120:Orientation=2,BorderStyle=1,NarrowBarWidth=0.05
Stackline:pdf417:140x300:Orientation=1,BarColor=255,BorderStyle=2
Hexmark:hexmark:200x180:Orientation=2,BarColor=8421376"
case_number=0
: > expected/save-cases.txt
for entry in $save_cases; do
  case_number=$((case_number + 1))
  library=$(echo "$entry" | cut -d: -f1)
  symbology=$(echo "$entry" | cut -d: -f2)
  size=$(echo "$entry" | cut -d: -f3)
  settings=$(echo "$entry" | cut -d: -f4 | tr ',' ' ')
  set_options=$(for setting in $settings; do printf -- '--set %s ' "$setting"; done)
  for extension in bmp wmf; do
    "$tarn" save "$symbology" --force $set_options --size "$size" -o "expected/save-$case_number.$extension" "$message" \
      >/dev/null
  done
  echo "$case_number $library ${size%x*} ${size#*x} $settings" >> expected/save-cases.txt
done

# A registry editor file as sorted "key|value" lines, without the deletions of registration.
normalized() {
  iconv -f "$1" -t UTF-8 | tr -d '\r' | awk '
    /^\[-/ { next }
    /^\[/ { key = $0; print key; next }
    /=/ { print key "|" $0 }' | sort
}

registered_keys() {  # the exports of every key the library's script writes
  for key in "$@"; do
    wine reg export "$key" exported.reg /y >/dev/null 2>&1 && iconv -f UTF-16 -t UTF-8 exported.reg | tail -n +2
  done
}

for control in $controls; do
  library=${control##*:}
  dll=$build/bin/$library.dll
  module=$(winepath -w "$dll" 2>/dev/null)
  "$tarn" registry "$library" --module "$module" > "expected/$library.reg"
  # The outermost keys the script writes (their exports hold everything below them).
  keys=$(tr -d '\r' < "expected/$library.reg" | sed -n 's/^\[\(HKEY_CLASSES_ROOT\\[^]]*\)\]$/\1/p' | awk '
    { key[NR] = $0 }
    END { for (i = 1; i <= NR; i++) { outer = 1
            for (j = 1; j <= NR; j++) if (index(key[i], key[j] "\\") == 1) outer = 0
            if (outer) print key[i] } }' | sed 's/^HKEY_CLASSES_ROOT/HKCR/')
  libid=$(tr -d '\r' < "expected/$library.reg" | awk '/\\TypeLib\]$/ { getline; print }' | sed 's/^@="\(.*\)"$/\1/')
  wine regsvr32 /s "$dll"
  check "regsvr32 $library.dll succeeds" test $? -eq 0
  check "regsvr32 registers the type library $libid" sh -c "wine reg query 'HKCR\\TypeLib\\$libid\\1.0' >/dev/null 2>&1"
  registered_keys $keys > registered.reg
  normalized UTF-8 < registered.reg > registered.txt
  normalized UTF-8 < "expected/$library.reg" > expected.txt
  check "the registry holds exactly what 'tarn registry $library' writes" cmp -s registered.txt expected.txt \
    || diff expected.txt registered.txt | head -10

  wine regsvr32 /u /s "$dll"
  check "regsvr32 /u $library.dll succeeds" test $? -eq 0
  for key in $keys; do
    check "regsvr32 /u removes $key" sh -c "! wine reg query '$key' >/dev/null 2>&1"
  done
  check "regsvr32 /u keeps HKCR\\CLSID" sh -c "wine reg query 'HKCR\\CLSID' /ve >/dev/null 2>&1"
  check "regsvr32 /u unregisters the type library" sh -c "! wine reg query 'HKCR\\TypeLib\\$libid\\1.0' >/dev/null 2>&1"
done

# A library whose type library is damaged: registration fails and leaves no keys behind.
cp "$build/bin/Tessera.dll" Broken.dll
perl -pi -e 's/MSFT/MSFX/g' Broken.dll
wine regsvr32 /s Broken.dll
check "a broken registration reports failure" test $? -ne 0
check "a broken registration leaves no keys" sh -c "! wine reg query 'HKCR\\Tessera.TarnTessera' >/dev/null 2>&1"

for control in $controls; do
  wine regsvr32 /s "$build/bin/${control##*:}.dll" || fail "registering ${control##*:} for the clients"
done

# The C++ client, at the prefix's 96 dpi (a run stopped during the 120-dpi part below would
# have left that resolution behind).
wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1
bounded "the C++ client" wine "$build/bin/tarn_com_client_tests.exe" expected > client.log 2>&1
status=$?
cat client.log
check "the C++ client passes" sh -c "[ $status -eq 0 ] && tail -n 1 client.log | grep -q ' passed, 0 failed'"
# The paint path, the view and Render at a screen of 120 dpi (the prefix goes back to 96 after).
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 120 /f >/dev/null 2>&1
bounded "the C++ client at 120 dpi" env TARN_SCREEN_DPI=120 wine "$build/bin/tarn_com_client_tests.exe" expected ScreenHasTheResolutionOfTheRun \
  DrawPaintsIntoAMemoryDeviceAsThePortablePaint DrawOnAScaledDeviceTakesTheBoundsInDevicePixels \
  DrawIntoAMetafileRecordsThePaint RenderDrawsOnARealDeviceContext GetActualSizeUsesTheResolutionOfARealDevice \
  WindowCapturesAreKeptForDecoding > client-120.log 2>&1
status=$?
wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1
sed 's/^/  120 dpi: /' client-120.log
check "the C++ client passes at 120 dpi" sh -c \
  "[ $status -eq 0 ] && tail -n 1 client-120.log | grep -q '^7 passed, 0 failed'"

# What each control's window showed at 96 and at 120 dpi, read by zxing-cpp.
decoder=$(dirname "$tarn")/../tests/tarn_decode_bmp
for dpi in 96 120; do
  for entry in Tessera:DataMatrix Gridlet:QRCode Stackline:PDF417 Hexmark:MaxiCode; do
    library=${entry%%:*}
    check "the $library window decodes to the message at $dpi dpi" sh -c \
      "[ \"\$('$decoder' window-$dpi-$library.bmp ${entry##*:})\" = '$message' ]"
  done
done

# The printed pages: every control wrote one; Ghostscript renders the pages whose symbols fit the
# sheet at the printer's size, and zxing-cpp reads them. The Hexmark symbol painted with the
# factor 15 is larger than the sheet; its page printed through Render is read instead.
for library in Tessera Gridlet Stackline Hexmark; do
  check "the $library control printed a page" test -s "print-$library.ps"
done
for entry in print-Tessera:DataMatrix print-Gridlet:QRCode print-Stackline:PDF417 render-Hexmark:MaxiCode; do
  page=${entry%%:*}
  gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=bmpmono -r150 -sOutputFile="$page.bmp" "$page.ps"
  check "the printed page $page decodes to the message" sh -c \
    "[ \"\$('$decoder' $page.bmp ${entry##*:})\" = '$message' ]"
done

# The message zxing-cpp reads in a BMP of any depth (FILE FORMAT ORIENTATION), turned upright
# from the control's Orientation first (zxing-cpp reads MaxiCode only upright).
decoded_upright() {
  case $3 in 1) turn=270 ;; 2) turn=180 ;; 3) turn=90 ;; *) turn=0 ;; esac
  convert "$1" -rotate "$turn" -colorspace gray -threshold 50% -type bilevel BMP3:upright.bmp && \
    "$decoder" upright.bmp "$2"
}

# The files equal the tool's.
while read -r number library width height settings; do
  for extension in bmp wmf; do
    check "the client's save-$number.$extension equals tarn save's" cmp -s "save-$number.$extension" \
      "expected/save-$number.$extension"
  done
done < expected/save-cases.txt
for caller in early late; do
  check "the client's Hexmark-$caller.bmp decodes to the message" \
    test "$(decoded_upright "Hexmark-$caller.bmp" MaxiCode 1)" = "$message"
done

# A VBScript client per control: a script error ends cscript silently with status 0 under Wine,
# so the script's last line must be its marker.
progids="Tessera:Tessera.TarnTessera Gridlet:Gridlet.QRCode Stackline:Stackline.PDF417 Hexmark:Hexmark.TarnHexmark
Barcode:Barcode.TarnBarcode"
cp "$script" .
for entry in $progids; do
  library=${entry%%:*}
  bounded "the $library script" wine cscript //nologo control_client.vbs "${entry##*:}" "$library" > "$library-script.log" 2>&1
  status=$?
  tr -d '\r' < "$library-script.log" | sed 's/^/  /'
  check "the $library script passes" sh -c "[ $status -eq 0 ] && tr -d '\r' < $library-script.log | tail -n 1 | grep -qx 'DONE $library 0 failed'"
  check "the $library script's BMP equals tarn save's" cmp -s "$library-script.bmp" "expected/$library.bmp"
  check "the $library script's WMF equals tarn save's" cmp -s "$library-script.wmf" "expected/$library.wmf"
done

check "the differential test passes" "$(dirname "$script")/differential.sh" "$build" "$tarn"

# The linear control: every entry of its list as the C++ client drew it through Barcode.dll
# (entries.txt: entry, box, message, secondary message), against `tarn save` with the same settings.
linear_settings="--set ShowText=-1 --set AddCheckDigit=0 --set BarHeight=1.5 --set NarrowBarWidth=0.04"
check "the C++ client listed the 91 entries" sh -c "[ \$(wc -l < entries.txt) -eq 91 ]"
tab=$(printf '\t')
while IFS="$tab" read -r entry size entry_message secondary; do
  if [ -n "$secondary" ]; then
    "$tarn" save linear --force --set Symbology="$entry" $linear_settings --set SetSecondaryMessage="$secondary" \
      --size "$size" -o "expected/entry-$entry.bmp" "$entry_message" >/dev/null
  else
    "$tarn" save linear --force --set Symbology="$entry" $linear_settings --size "$size" -o "expected/entry-$entry.bmp" \
      "$entry_message" >/dev/null
  fi
  check "entry $entry drawn through Barcode.dll equals tarn save's" cmp -s "entry-$entry.bmp" "expected/entry-$entry.bmp"
done < entries.txt

# The host's calls by name from VBScript, each export against `tarn save` with the same settings.
cp "$(dirname "$script")/barcode_client.vbs" .
bounded "the Barcode script" wine cscript //nologo barcode_client.vbs > barcode-script.log 2>&1
status=$?
tr -d '\r' < barcode-script.log | sed 's/^/  /'
check "the Barcode script passes" sh -c "[ $status -eq 0 ] && tr -d '\r' < barcode-script.log | tail -n 1 | grep -qx 'DONE Barcode 0 failed'"
linear_settings="--set ShowText=0 --set AddCheckDigit=0 --set BarHeight=1.5 --set NarrowBarWidth=0.04"
tr -d '\r' < barcode-script.log | grep '^CASE ' | while read -r _ entry size rest; do
  entry_message=${rest%%|*}
  setting=${rest#*|}
  if [ -n "$setting" ]; then
    "$tarn" save linear --force --set Symbology="$entry" $linear_settings --set "$setting" --size "$size" \
      -o "expected/script-$entry.bmp" "$entry_message" >/dev/null
  else
    "$tarn" save linear --force --set Symbology="$entry" $linear_settings --size "$size" -o "expected/script-$entry.bmp" \
      "$entry_message" >/dev/null
  fi
  cmp -s "script-$entry.bmp" "expected/script-$entry.bmp" || echo "FAILED: the script's entry $entry differs" 
done > script-compare.log
cat script-compare.log
check "the Barcode script's exports equal tarn save's" sh -c "[ ! -s script-compare.log ] && [ -s script-3.bmp ]"
fresh_size=$(tr -d '\r' < barcode-script.log | sed -n 's/^FRESH //p')
"$tarn" save linear --force --size "$fresh_size" -o expected/script-fresh.bmp 12 >/dev/null
check "a fresh instance exports with the control's defaults" cmp -s script-fresh.bmp expected/script-fresh.bmp

# Seeded random requests through the COM interfaces with Wine's heap checks on: a bounded count
# per control here (TARN_COM_FUZZ_COUNT, TARN_COM_FUZZ_SEED), longer ones from `make fuzz`.
check "the COM driver finds no fault" "$windows_tests/com_fuzz.sh" "$build" "${TARN_COM_FUZZ_COUNT:-20000}" \
  "${TARN_COM_FUZZ_SEED:-1}"

# The host programs driven in their windows.
. "$(dirname "$script")/host_tests.sh"

# How 32-bit hosts meet the 32-bit set on 64-bit Windows.
[ "$bits" = 32 ] && . "$windows_tests/wow64_tests.sh"

wineserver -k 2>/dev/null
echo "$passed passed, $failed failed (the ${bits}-bit set, $(($(date +%s) - started)) s)"
[ "$failed" -eq 0 ]

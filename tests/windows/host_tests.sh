# The host programs under Wine, sourced by run_wine_tests.sh (its prefix, `check`, `$build`,
# `$decoder`): each program runs from a folder of its own, a driver types, selects and clicks in
# its window and reads back what the hosted control received; its files, its printed pages
# (Ghostscript) and a capture of its window must decode.
hosts_work=$work/hosts
mkdir -p "$hosts_work"
cp "$build/bin/Demo.exe" "$build/bin/tarn_host_driver.exe" "$hosts_work/"
mkdir -p "$hosts_work/linedesk"
cp "$build/bin/tarn_host_driver.exe" "$hosts_work/linedesk/"
[ -f "$build/bin/Linedesk.exe" ] && cp "$build/bin/Linedesk.exe" "$hosts_work/linedesk/"
hosts_script_dir=$(dirname "$script")
# Every job of the default printer goes to this file, which the port does not truncate.
print_file="$WINEPREFIX/drive_c/tarn-host-print.ps"

# The driver's output goes through a file, not a pipe: a Wine process it starts (the desktop's, for
# one) keeps its standard output open past its exit, and a pipe would never end.
driven() {  # driven FOLDER COMMAND...: the driver's output without carriage returns
  (cd "$1" && shift && bounded "the driver's '$*'" wine tarn_host_driver.exe "$@" > driver.out 2>&1)
  tr -d '\r' < "$1/driver.out"
}
drive() {  # drive PROGRAM COMMAND...
  driven "$hosts_work" "$@"
}
clipboard_size() {  # the WIDTHxHEIGHT of a "CLIPBOARD WxH" line
  sed -n 's/^CLIPBOARD //p'
}
expect_lines() {  # expect_lines DESCRIPTION EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then pass; else fail "$1"; printf 'expected:\n%s\nactual:\n%s\n' "$2" "$3"; fi
}
# The message the barcode in a 1-bit BMP carries, as hex bytes (the decoder ends it with a newline).
decoded_hex() {  # decoded_hex FILE FORMAT
  "$decoder" "$1" "$2" | od -An -tx1 | tr -d ' \n' | sed 's/0a$//'
}
# One job of the default printer: the click returns once the program has handed the job to the
# spooler; it is complete once the printer's queue is empty and the file ends with the document's
# trailer. The driver's messages say which of these never came.
print_job() {  # print_job PROGRAM BUTTON...
  program=$1
  shift
  rm -f "$print_file"
  for button in "$@"; do drive "$program" click "$button"; done
  drive "$program" printed
  waited=0
  until [ "$(tail -n 1 "$print_file" 2>/dev/null | tr -d '\r')" = '%%EOF' ]; do
    if [ "$waited" -ge "$hang" ]; then
      echo "HANG: the print job's end (%%EOF) did not reach $print_file within $hang s"
      return 1
    fi
    sleep 1
    waited=$((waited + 1))
  done
}
# A page of the default printer rendered to a 1-bit BMP at 300 dpi.
print_with() {  # print_with PROGRAM BUTTON OUTPUT.bmp
  print_job "$1" "$2"
  gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=bmpmono -r300 -sOutputFile="$3" "$print_file" >/dev/null 2>&1
}

drive demo printer "Tarn Host Printer" 'C:\tarn-host-print.ps' >/dev/null
check "the test printer is the default printer" sh -c "wine reg query 'HKCU\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows' /v Device 2>/dev/null | grep -q 'Tarn Host Printer'"

# ---- Demo ----
# No window of an earlier run may answer in its place.
drive demo click cmdExit gone >/dev/null
(cd "$hosts_work" && wine Demo.exe >/dev/null 2>&1 &)
expect_lines "Demo's start-up values reach the control" "Data=1234
Mode=0
ErrorCorrectionLevel=2
Y2XRatio=3
NarrowBarWidth=0.07
Orientation=0
Rows=3
Columns=3
HandleTilde=0
TruncateSymbol=0" "$(drive demo wait get Data get Mode get ErrorCorrectionLevel get Y2XRatio get NarrowBarWidth \
  get Orientation get Rows get Columns get HandleTilde get TruncateSymbol)"
expect_lines "Demo's window shows its captions and lists" "TEXT Truncate Symbol |
TEXT Save AS WMF|
ITEM 0 Degree|
ITEM 90 Degrees|
ITEM 180 Degrees|
ITEM 270 Degrees|
ITEM 0.03|
ITEM 0.05|
ITEM 0.07|
ITEM 0.09|" "$(drive demo text chkTruncateSymbol text cmdWMF items cbxOrientation items cbxNarrowBarWidth)"
# The white space 90 x 100 around the bytes 0 and 1 (363 x 36 at 96 dpi), turned at 90 degrees.
expect_lines "Copy to ClipBoard sizes the control to the symbol and the white space" "CLIPBOARD 453x136
Data=~d000~d001
HandleTilde=-1
CLIPBOARD 126x463" "$(drive demo click cmdCopy clipboard get Data get HandleTilde select cbxOrientation 1 click cmdCopy \
  clipboard select cbxOrientation 0)"
expect_lines "Rows and Columns outside the window's range are sent as 3" "Rows=3
Columns=3
Columns=30
Rows=90" "$(drive demo type txtRows 95 get Rows type txtColumns 2 get Columns type txtColumns 30 get Columns \
  type txtRows 90 get Rows type txtRows 3 type txtColumns 3)"
expect_lines "a Unicode message goes as the escapes of its UTF-8 bytes" "Data=~d049~d050~d051~d052
HandleTilde=-1
Data=~d195~d169
Data=~d226~d130~d172" "$(drive demo click chkUnicode get Data get HandleTilde type txtMessage 'é' get Data \
  type txtMessage '€' get Data click chkUnicode type txtMessage 1234)"
# Letters in Rows end the settings there: the message before it is sent, the level after it not.
expect_lines "letters in Rows stop the settings at Rows" "ErrorCorrectionLevel=5
Data=Tarn
ErrorCorrectionLevel=5
ErrorCorrectionLevel=3" "$(drive demo select cbxECLevel 5 get ErrorCorrectionLevel type txtRows ab \
  type txtMessage Tarn get Data select cbxECLevel 3 get ErrorCorrectionLevel type txtRows 3 get ErrorCorrectionLevel)"

rm -f "$hosts_work/TarnDemo.bmp" "$hosts_work/TarnDemo.wmf"
drive demo click cmdBMP click cmdWMF >/dev/null
check "Save As BMP writes TarnDemo.bmp in the program's folder" test -s "$hosts_work/TarnDemo.bmp"
check "TarnDemo.bmp holds the characters 1 to 30" test "$(decoded_hex "$hosts_work/TarnDemo.bmp" PDF417)" = \
  0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e
check "Save AS WMF writes TarnDemo.wmf in the program's folder" test -s "$hosts_work/TarnDemo.wmf"
wmf2gd --maxwidth=1600 --maxheight=1600 --maxpect -t png -o "$hosts_work/wmf.png" "$hosts_work/TarnDemo.wmf" 2>/dev/null
convert "$hosts_work/wmf.png" -threshold 50% -type bilevel "BMP3:$hosts_work/wmf.bmp" 2>/dev/null
check "TarnDemo.wmf read by libwmf holds the bytes 0 and 1" test "$(decoded_hex "$hosts_work/wmf.bmp" PDF417)" = 0001

# A failing button says why: the WMF cannot be written where a folder has its name.
rm -f "$hosts_work/TarnDemo.wmf"
mkdir "$hosts_work/TarnDemo.wmf"
box=$(drive demo click cmdWMF)
echo "  $box"
check "a failing button shows its reason in a message box" sh -c 'printf "%s" "$1" | grep -q "^MESSAGE SaveAsWMF failed"' _ "$box"
rmdir "$hosts_work/TarnDemo.wmf"

# The four print methods on the default printer, read back from the rendered pages.
drive demo type txtMessage "Tarn 2026" >/dev/null
message_hex=$(printf 'Tarn 2026' | od -An -tx1 | tr -d ' \n')
for method in 1 2 3 4; do
  print_with demo cmdPrint$method "$hosts_work/demo-print$method.bmp"
  check "Print (Method $method) prints a page that decodes" test "$(decoded_hex "$hosts_work/demo-print$method.bmp" PDF417)" = "$message_hex"
done
# Method 4 at 600 dpi: 17-pixel bar units, 51-pixel rows, the start pattern one 136-pixel
# rectangle at x = 200 (the page's printable area starts 150 pixels in).
print_job demo cmdPrint4 >/dev/null
gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pgmraw -r600 -sOutputFile="$hosts_work/print4.pgm" "$print_file" >/dev/null 2>&1
first_run=$(python3 "$hosts_script_dir/first_dark_run.py" "$hosts_work/print4.pgm" 400)
echo "  Method 4's first rectangle (y height x width): $first_run"
check "Method 4's start pattern is one 136-pixel rectangle at x = 200, rows of 51 pixels" sh -c \
  "echo '$first_run' | awk '{ exit !(\$1 >= 499 && \$1 <= 501 && \$2 % 51 == 0 && \$3 == 350 && \$4 == 136) }'"

drive demo click cmdExit gone >/dev/null
check "Exit closes Demo's window" sh -c "! (cd '$hosts_work' && wine tarn_host_driver.exe demo text txtMessage >/dev/null 2>&1)"

# The window as the program captures it when it closes: the symbol on it reads back (the PNG is
# the README's screenshot).
(cd "$hosts_work" && wine Demo.exe /capture demo-window.bmp >/dev/null 2>&1 &)
drive demo wait click cmdExit gone >/dev/null
convert "$hosts_work/demo-window.bmp" "$hosts_work/demo-window.png" 2>/dev/null
convert "$hosts_work/demo-window.bmp" -threshold 50% -type bilevel "BMP3:$hosts_work/demo-window-1bit.bmp" 2>/dev/null
check "Demo's window capture decodes to 1234" test "$(decoded_hex "$hosts_work/demo-window-1bit.bmp" PDF417)" = 31323334

# ---- Linedesk ----
# Its control is Barcode.dll (registered with the other libraries); without it Linedesk is only built.
if [ -f "$build/bin/Barcode.dll" ] && [ -f "$hosts_work/linedesk/Linedesk.exe" ]; then
  ld_work=$hosts_work/linedesk
  ld_drive() { driven "$ld_work" linedesk "$@"; }
  wine regsvr32 /s "$build/bin/Barcode.dll"
  (cd "$ld_work" && wine Linedesk.exe /capture linedesk-end.bmp >/dev/null 2>&1 &)
  expect_lines "Linedesk's start-up values reach the control" "Symbology=3
Data=1234
ShowText=0
AddCheckDigit=0
BarHeight=1.5
NarrowBarWidth=0.04" "$(ld_drive wait get Symbology get Data get ShowText get AddCheckDigit get BarHeight get NarrowBarWidth)"
  items=$(ld_drive items cbxType)
  check "Linedesk lists 91 symbologies numbered 01 to 91" test "$(printf '%s\n' "$items" | grep -c '^ITEM [0-9][0-9] - ')" -eq 91
  expect_lines "three symbology entries end in a space" "ITEM 06 - Code 128 (Set B) |
ITEM 16 - EAN Velocity |
ITEM 82 - USPS PLANET |" "$(printf '%s\n' "$items" | grep ' |$')"
  expect_lines "the list entry k selects symbology k" "Symbology=25
Symbology=26
Symbology=91" "$(ld_drive select cbxType 24 get Symbology select cbxType 25 get Symbology select cbxType 90 get Symbology)"
  expect_lines "a bar height that is not a number stops the settings after the check digit" "ShowText=-1
BarHeight=1.5
BarHeight=2" "$(ld_drive type txtBarHeight tall click chkShowText get ShowText get BarHeight type txtBarHeight 2 \
    get BarHeight click chkShowText type txtBarHeight 1.5)"
  # The white space boxes are read by the buttons: 0 x 0 gives the symbol's own size.
  ld_drive select cbxType 3 type txtMessage "Tarn 2026" >/dev/null
  bare=$(ld_drive type txtWidth 0 type txtHeight 0 click cmdCopy clipboard | clipboard_size)
  spaced=$(ld_drive type txtWidth 60 type txtHeight 70 click cmdCopy clipboard | clipboard_size)
  fallback=$(ld_drive type txtWidth ab click cmdCopy clipboard type txtWidth 60 | clipboard_size)
  echo "  Linedesk's clipboard: $bare bare, $spaced with 60 x 70, $fallback with letters in Width"
  check "Copy to ClipBoard adds the white space 60 x 70" test "$spaced" = "$((${bare%x*} + 60))x$((${bare#*x} + 70))"
  check "letters in a white-space box give 50 x 50" test "$fallback" = "$((${bare%x*} + 50))x$((${bare#*x} + 50))"

  rm -f "$ld_work/TarnDemo.bmp" "$ld_work/TarnDemo.wmf"
  ld_drive click cmdBMP click cmdWMF >/dev/null
  # The BMP's instance has the control's own defaults (Code 128, "12").
  check "Linedesk's TarnDemo.bmp decodes to the control's default message" test \
    "$(decoded_hex "$ld_work/TarnDemo.bmp" Code128)" = 3132
  wmf2gd --maxwidth=1600 --maxheight=1600 --maxpect -t png -o "$ld_work/wmf.png" "$ld_work/TarnDemo.wmf" 2>/dev/null
  convert "$ld_work/wmf.png" -threshold 50% -type bilevel "BMP3:$ld_work/wmf.bmp" 2>/dev/null
  check "Linedesk's TarnDemo.wmf read by libwmf decodes" test "$(decoded_hex "$ld_work/wmf.bmp" Code128)" = "$message_hex"
  for method in 1 2 3; do
    print_job linedesk cmdPrint$method >/dev/null
    gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=bmpmono -r300 -sOutputFile="$ld_work/print$method.bmp" "$print_file" \
      >/dev/null 2>&1
    check "Linedesk's Print (Method $method) prints a page that decodes" test \
      "$(decoded_hex "$ld_work/print$method.bmp" Code128)" = "$message_hex"
  done
  # Captured as Exit closes it: the window shows the Code 128 symbol of "Tarn 2026".
  ld_drive click cmdExit gone >/dev/null
  convert "$ld_work/linedesk-end.bmp" -threshold 50% -type bilevel "BMP3:$ld_work/linedesk-end-1bit.bmp" 2>/dev/null
  check "Linedesk's window capture decodes" test "$(decoded_hex "$ld_work/linedesk-end-1bit.bmp" Code128)" = "$message_hex"
  # The window as it starts, for the README.
  (cd "$ld_work" && wine Linedesk.exe /capture linedesk-window.bmp >/dev/null 2>&1 &)
  ld_drive wait click cmdExit gone >/dev/null
  convert "$ld_work/linedesk-window.bmp" "$ld_work/linedesk-window.png" 2>/dev/null
else
  echo "  Linedesk: Barcode.dll is not built, its tests are skipped"
fi

# A window a failed check left open would keep the prefix's server waiting.
wineserver -k 2>/dev/null

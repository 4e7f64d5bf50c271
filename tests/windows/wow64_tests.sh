# The 32-bit set as 32-bit hosts meet it on 64-bit Windows: a 64-bit prefix of its own, the
# libraries registered by the 32-bit regsvr32 (their keys land in the registry's 32-bit view
# only), and every control created by ProgID from the 32-bit script host, its files equal to
# `tarn save`'s. Sourced by run_wine_tests.sh for the 32-bit set, after its own tests (it uses
# `check`, `bounded`, `open_prefix`, `$progids` and the expected files in `$work`).
wow64_work=$work/wow64
mkdir -p "$wow64_work"
wineserver -k 2>/dev/null
export WINEPREFIX="$build/wineprefix-wow64" WINEARCH=win64
open_prefix
syswow64='C:\windows\syswow64'

for control in $controls; do
  library=${control##*:}
  dll=$build/bin/$library.dll
  bounded "regsvr32 of $library" wine "$syswow64\\regsvr32.exe" /s "$dll"
  check "the 32-bit regsvr32 registers $library.dll in a 64-bit prefix" test $? -eq 0
done
# A class's keys, seen from each view of the registry.
clsid=$(tr -d '\r' < expected/Tessera.reg | sed -n 's/^\[HKEY_CLASSES_ROOT\\CLSID\\\({[^}]*}\)\]$/\1/p' | head -n 1)
check "Tessera's class is in the registry's 32-bit view" sh -c \
  "wine reg query 'HKCR\\CLSID\\$clsid\\InprocServer32' /reg:32 >/dev/null 2>&1"
check "Tessera's class is not in the 64-bit view" sh -c \
  "! wine reg query 'HKCR\\CLSID\\$clsid' /reg:64 >/dev/null 2>&1"

cp "$script" "$wow64_work/"
for entry in $progids; do
  library=${entry%%:*}
  (cd "$wow64_work" && bounded "the 32-bit script host's $library script" \
    wine "$syswow64\\cscript.exe" //nologo control_client.vbs "${entry##*:}" "$library") > "$wow64_work/$library.log" 2>&1
  status=$?
  tr -d '\r' < "$wow64_work/$library.log" | sed 's/^/  WoW64: /'
  check "the 32-bit script host drives $library" sh -c \
    "[ $status -eq 0 ] && tr -d '\r' < '$wow64_work/$library.log' | tail -n 1 | grep -qx 'DONE $library 0 failed'"
  check "the 32-bit script host's $library BMP equals tarn save's" \
    cmp -s "$wow64_work/$library-script.bmp" "expected/$library.bmp"
done
wineserver -k 2>/dev/null

# The package of `make dist`, where the run was given it.
[ -n "${TARN_DIST:-}" ] && . "$windows_tests/package_wow64_tests.sh"

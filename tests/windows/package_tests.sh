#!/bin/sh
# The Windows package of dist/make_dist.sh as a user meets it, under Wine in a fresh 64-bit prefix
# of its own (DIST_DIR/wineprefix, its own wineserver): the MSI installs per machine without self-
# registration, both sets land in their Program Files folders with their classes in their own
# registry views, every control is created by ProgID from the 64-bit script host and its file
# equals `tarn save`'s, the Start-menu shortcuts exist, a repair puts back a deleted file and key,
# a later version replaces it, and the uninstall takes away every file, folder, registry key and
# value the package added.
# The signatures and the zip are checked too. Prints "N passed, N failed".
# Usage: package_tests.sh DIST_DIR TARN_TOOL
set -u
dist=$(cd "$1" && pwd)
tarn=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
windows_tests=$(cd "$(dirname "$0")" && pwd)
# winemenubuilder is off: it would copy the package's shortcuts into the machine's own menus.
export LC_ALL=C.UTF-8 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" WINEARCH=win64
export WINEPREFIX="$dist/wineprefix"
unset DISPLAY
hang=${TARN_HANG_SECONDS:-900}

passed=0
failed=0
check() {  # check DESCRIPTION COMMAND...
  description=$1
  shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $description"; fi
}
bounded() {  # bounded WHAT COMMAND...: COMMAND's status; a run past the hang bound is stopped and named
  what=$1
  shift
  timeout "$hang" "$@"
  status=$?
  [ "$status" -eq 124 ] && echo "HANG: $what did not finish within $hang s" >&2
  return "$status"
}

set -- "$dist"/tarn-*.msi
msi=$1
zip=$(ls "$dist"/tarn-*-windows.zip)
certificates=$dist/test-certificate
echo "The package $(basename "$msi") under Wine"

work=$dist/package-test
rm -rf "$work"
mkdir -p "$work/expected"
cd "$work" || exit 1

# The package's own tables: no self-registration, components of both registry views, per machine.
check "the MSI has no SelfReg table" sh -c "! msiinfo tables '$msi' | grep -qx SelfReg"
msiinfo export "$msi" Component > components.txt
check "the MSI has 64-bit and 32-bit components" sh -c \
  "awk -F'\t' '\$4 == 256' components.txt | grep -q . && awk -F'\t' '\$4 == 0' components.txt | grep -q ."
check "the MSI installs per machine" sh -c "msiinfo export '$msi' Property | grep -q '^ALLUSERS	1'"

# Every file of the zip, and the MSI, carry a signature that verifies against the test CA.
unzip -q "$zip" -d zip
check "the zip holds both sets and the text on registering by hand" test -f zip/README-Windows.txt \
  -a -f zip/x64/Tessera.dll -a -f zip/x86/Tessera.dll
if [ -f "$certificates/ca.pem" ]; then
  for file in "$msi" zip/x64/* zip/x86/*; do
    check "$(basename "$file") ($(basename "$(dirname "$file")")) is signed" \
      sh -c "osslsigncode verify -CAfile '$certificates/ca.pem' -in '$file' >/dev/null 2>&1"
  done
  # The check above can fail: a library changed after signing no longer verifies.
  cp zip/x64/Tessera.dll changed.dll
  printf 'X' | dd of=changed.dll bs=1 seek=1024 conv=notrunc 2>/dev/null
  check "a library changed after signing fails verification" \
    sh -c "! osslsigncode verify -CAfile '$certificates/ca.pem' -in changed.dll >/dev/null 2>&1"
fi

# The registry of the prefix as sorted "hive|key|value" lines, without Wine's timestamps.
registry_lines() {
  for hive in system.reg user.reg userdef.reg; do
    awk -v hive="$hive" '
      /^\[/ { key = $0; sub(/\] [0-9]+$/, "]", key); print hive "|" key; next }
      /^#/ || /^$/ || /^WINE REGISTRY/ || /^;;/ { next }
      { print hive "|" key "|" $0 }' "$WINEPREFIX/$hive"
  done | sort
}
# The files of the prefix's drive, without those Wine rewrites on its own.
drive_files() {
  (cd "$WINEPREFIX/drive_c" && find . ! -path './windows/*' ! -path './users/*/Temp/*' | sort)
}

rm -rf "$WINEPREFIX"
bounded "making the prefix $WINEPREFIX" wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
# The script host registers its own type libraries and Wine its display devices on first use:
# one run before the snapshot keeps that out of what the package is charged with.
printf 'WScript.Echo "ready"\r\n' > ready.vbs
bounded "the first script host run" wine cscript //nologo ready.vbs >/dev/null 2>&1
bounded "the new prefix's server" wineserver -w
registry_lines > registry-before.txt
drive_files > files-before.txt

msi_path=$(winepath -w "$msi" 2>/dev/null)
bounded "installing the package" wine msiexec /i "$msi_path" /qn /l*v install.log
check "msiexec /i installs the package" test $? -eq 0
wineserver -w

# Both sets in place, byte for byte the zip's.
program_files=$WINEPREFIX/drive_c/Program\ Files/Tarn
program_files_x86=$WINEPREFIX/drive_c/Program\ Files\ \(x86\)/Tarn
for file in zip/x64/*; do
  check "the 64-bit $(basename "$file") is installed" cmp -s "$file" "$program_files/$(basename "$file")"
done
for file in zip/x86/*; do
  check "the 32-bit $(basename "$file") is installed" cmp -s "$file" "$program_files_x86/$(basename "$file")"
done
# Per machine, the shortcuts belong in the common Start menu; Wine's installer puts them in the
# user's even under ALLUSERS=1, so either place is taken.
menus="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tarn
$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/Tarn 2>/dev/null)"
shortcut_file() {  # the .lnk of a shortcut title, in whichever Start menu holds it
  echo "$menus" | while read -r menu; do [ -f "$menu/$1.lnk" ] && echo "$menu/$1.lnk"; done | head -n 1
}
for entry in "Tarn Demo:Demo.exe" "Tarn Linedesk:Linedesk.exe" "Tarn Demo (32-bit):Demo.exe" \
  "Tarn Linedesk (32-bit):Linedesk.exe"; do
  shortcut=${entry%%:*}
  case $shortcut in *32-bit*) folder="Program Files (x86)" ;; *) folder="Program Files" ;; esac
  link=$(shortcut_file "$shortcut")
  check "the Start menu holds $shortcut.lnk" test -n "$link"
  check "$shortcut.lnk starts $folder\\Tarn\\${entry#*:}" sh -c \
    "[ -n '$link' ] && strings -a '$link' | grep -qF 'C:\\$folder\\Tarn\\${entry#*:}'"
done

libraries=$(cd zip/x64 && ls *.dll | sed 's/\.dll$//')
# What the package wrote for each library, in the registry view of its set, is exactly what the
# library's DllRegisterServer writes (`tarn registry` at the installed path): registry editor
# files as sorted "key|value" lines.
normalized() {
  iconv -f "$1" -t UTF-8 | tr -d '\r' | awk '
    /^\[-/ { next }
    /^\[/ { key = $0; print key; next }
    /=/ { print key "|" $0 }' | sort
}
for view in "64:C:\\Program Files\\Tarn" "32:C:\\Program Files (x86)\\Tarn"; do
  bits=${view%%:*}
  for library in $libraries; do
    "$tarn" registry "$library" --module "${view#*:}\\$library.dll" | normalized UTF-8 > "expected/$library-$bits.txt"
    for key in $("$tarn" registry "$library" --unregister | tr -d '\r' |
                 sed -n 's/^\[-HKEY_CLASSES_ROOT\\\(.*\)\]$/HKCR\\\1/p'); do
      wine reg export "$key" exported.reg /y "/reg:$bits" >/dev/null 2>&1 && iconv -f UTF-16 -t UTF-8 exported.reg | tail -n +2
    done | normalized UTF-8 > "$library-$bits.txt"
    check "the package writes the $bits-bit $library's keys as its DllRegisterServer does, in the $bits-bit view" \
      cmp -s "expected/$library-$bits.txt" "$library-$bits.txt" || diff "expected/$library-$bits.txt" "$library-$bits.txt" | head -10
  done
done
# Each type library names the library of each set, as RegisterTypeLib would.
for library in $libraries; do
  libid=$("$tarn" registry "$library" --module x | tr -d '\r' | awk '/\\TypeLib\]$/ { getline; print }' |
    sed 's/^@="\(.*\)"$/\1/')
  for entry in "win64:64:C:\\Program Files\\Tarn" "win32:32:C:\\Program Files (x86)\\Tarn"; do
    platform=${entry%%:*}
    view=${entry#*:}
    check "$library's type library names its $platform library" sh -c "wine reg query \
      'HKCR\\TypeLib\\$libid\\1.0\\0\\$platform' /ve /reg:${view%%:*} 2>/dev/null | tr -d '\\r' |
      grep -qF '${view#*:}\\$library.dll'"
  done
done

# Every control created by ProgID from the 64-bit script host: its BMP equals `tarn save`'s.
cp "$windows_tests/control_client.vbs" .
symbology_of() {
  case $1 in Tessera) echo datamatrix ;; Gridlet) echo qrcode ;; Stackline) echo pdf417 ;;
    Hexmark) echo hexmark ;; Barcode) echo linear ;; esac
}
progid_of() {  # the version-independent ProgID: the second key unregistration deletes
  "$tarn" registry "$1" --unregister | tr -d '\r' | sed -n 's/^\[-HKEY_CLASSES_ROOT\\\(.*\)\]$/\1/p' | sed -n 2p
}
drive_controls() {  # drive_controls WHEN LIBRARY...
  when=$1
  shift
  for library in "$@"; do
    "$tarn" save "$(symbology_of "$library")" --force --set Orientation=1 --set BarColor=0x102030 \
      --size 240x160 -o "expected/$library.bmp" "Tarn 2026" >/dev/null 2>&1
    rm -f "$library-script.bmp"
    bounded "the $library script" wine cscript //nologo control_client.vbs "$(progid_of "$library")" "$library" \
      > "$library-script.log" 2>&1
    status=$?
    check "the 64-bit script host creates $library by ProgID $when" sh -c \
      "[ $status -eq 0 ] && tr -d '\r' < $library-script.log | tail -n 1 | grep -qx 'DONE $library 0 failed'" ||
      tr -d '\r' < "$library-script.log" | sed 's/^/  /'
    check "$library's SaveAsBMP $when writes a BMP" sh -c "head -c 2 $library-script.bmp | grep -qx BM"
    check "$library's BMP $when equals tarn save's" cmp -s "$library-script.bmp" "expected/$library.bmp"
  done
}
# shellcheck disable=SC2086
drive_controls "after the install" $libraries

# Installing again over the install changes nothing; a repair puts back what was lost.
bounded "installing again" wine msiexec /i "$msi_path" /qn
check "msiexec /i over an existing install succeeds" test $? -eq 0
rm -f "$program_files/Gridlet.dll"
wine reg delete 'HKCR\Gridlet.QRCode' /f /reg:64 >/dev/null 2>&1
check "the ProgID key is gone before the repair" sh -c \
  "! wine reg query 'HKCR\\Gridlet.QRCode\\CLSID' /ve /reg:64 >/dev/null 2>&1"
bounded "repairing the install" wine msiexec /i "$msi_path" REINSTALL=ALL REINSTALLMODE=vomus /qn
check "msiexec repairs the install" test $? -eq 0
check "the repair puts back the deleted Gridlet.dll" cmp -s zip/x64/Gridlet.dll "$program_files/Gridlet.dll"
check "the repair puts back the deleted ProgID key" sh -c \
  "wine reg query 'HKCR\\Gridlet.QRCode\\CLSID' /ve /reg:64 >/dev/null 2>&1"
drive_controls "after the repair" Gridlet

# A later version installs over this one and takes its place: the same package with a higher
# version (unsigned, for this test only); uninstalling it must then leave nothing of either.
sed 's/ Version="[^"]*"/ Version="99.0.0"/; s/Source="/Source="..\//' "$dist/tarn.wxs" > upgrade.wxs
wixl -a x64 -o upgrade.msi upgrade.wxs 2>/dev/null
upgrade_path=$(winepath -w "$work/upgrade.msi" 2>/dev/null)
bounded "installing a later version" wine msiexec /i "$upgrade_path" /qn /l*v upgrade.log
check "a later version installs over the package" test $? -eq 0
drive_controls "after the upgrade" Tessera

bounded "uninstalling the later version" wine msiexec /x "$upgrade_path" /qn /l*v uninstall.log
check "msiexec /x removes the later version" test $? -eq 0
wineserver -w
registry_lines > registry-after.txt
drive_files > files-after.txt
# What the run changed in the registry, but for Wine's own doing: Windows Installer's parent keys
# (which Windows always has) made or removed while empty, stdole2's type library, which oleaut32
# registers again when a control's type library first imports it, and the network cards Wine
# lists anew, as it does its display devices.
stdole2='{00020430-0000-0000-C000-000000000046}'
grep -F "TypeLib]|@=\"$stdole2\"" registry-after.txt | sed 's/.*Interface\\\\\({[^}]*}\).*/\1/' > wine-own.txt
printf '%s\nNetworkCards]\n[System\\\\CurrentControlSet\\\\Control\\\\Class\\\\\n' "$stdole2" >> wine-own.txt
empty_parents='\[Software\\\\(Classes\\\\(Installer\\\\(Features|Products|UpgradeCodes)|Wow6432Node\\\\(CLSID|Interface|TypeLib))|Microsoft\\\\Windows\\\\CurrentVersion\\\\Installer\\\\(UpgradeCodes|UserData\\\\S-1-5-18\\\\(Components|Products)))\]$'
package_changes() {  # package_changes COMM_OPTION: the lines only before (-23) or only after (-13)
  comm "$1" registry-before.txt registry-after.txt | sed 's/^[^|]*|//' | grep -v -F -f wine-own.txt |
    grep -v -E "$empty_parents"
}
package_changes -13 > registry-left.txt
check "the uninstall leaves no registry key or value behind" sh -c "! grep -q . registry-left.txt" ||
  head -20 registry-left.txt
package_changes -23 > registry-lost.txt
check "the uninstall keeps every key and value there was before" sh -c "! grep -q . registry-lost.txt" ||
  head -20 registry-lost.txt
comm -13 files-before.txt files-after.txt > files-left.txt
check "the uninstall leaves no file or folder behind" sh -c "! grep -q . files-left.txt" || head -20 files-left.txt

wineserver -k 2>/dev/null
echo "$passed passed, $failed failed (the package)"
[ "$failed" -eq 0 ]

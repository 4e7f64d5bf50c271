# The package's 32-bit set as 32-bit hosts meet it on 64-bit Windows: the MSI of `make dist`
# installed in a 64-bit prefix of the chroot's Wine, every control created by ProgID from the
# 32-bit script host (its BMP equal to `tarn save`'s), then uninstalled. The 64-bit side of the
# package is package_tests.sh's. Sourced by wow64_tests.sh when TARN_DIST names the folder of
# `make dist` (it uses `check`, `bounded`, `open_prefix`, `$progids`, `$syswow64` and the
# expected files in `$work`).
package_work=$work/package-wow64
mkdir -p "$package_work"
wineserver -k 2>/dev/null
# winemenubuilder is off: it would copy the package's shortcuts into the menus of the chroot.
export WINEPREFIX="$build/wineprefix-package" WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
rm -rf "$WINEPREFIX"
open_prefix
package_msi=$(winepath -w "$(ls "$TARN_DIST"/tarn-*.msi | head -n 1)" 2>/dev/null)
bounded "installing the package in the 32-bit run" wine msiexec /i "$package_msi" /qn
check "the package installs in a 64-bit prefix of the 32-bit run" test $? -eq 0

cp "$script" "$package_work/"
for entry in $progids; do
  library=${entry%%:*}
  (cd "$package_work" && bounded "the 32-bit script host's $library script on the package" \
    wine "$syswow64\\cscript.exe" //nologo control_client.vbs "${entry##*:}" "$library") > "$package_work/$library.log" 2>&1
  status=$?
  tr -d '\r' < "$package_work/$library.log" | sed 's/^/  package, WoW64: /'
  check "the 32-bit script host drives the package's $library" sh -c \
    "[ $status -eq 0 ] && tr -d '\r' < '$package_work/$library.log' | tail -n 1 | grep -qx 'DONE $library 0 failed'"
  check "the package's 32-bit $library BMP equals tarn save's" \
    cmp -s "$package_work/$library-script.bmp" "expected/$library.bmp"
done

bounded "uninstalling the package in the 32-bit run" wine msiexec /x "$package_msi" /qn
check "the package uninstalls in the 32-bit run" test $? -eq 0
check "the uninstall removes the 32-bit set's folder" test ! -e "$WINEPREFIX/drive_c/Program Files (x86)/Tarn"
wineserver -k 2>/dev/null

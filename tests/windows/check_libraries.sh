#!/bin/sh
# Checks a set of control libraries as files, before any of them runs under Wine (and the 32-bit
# set's only check where its run is left out): the four controls and the linear one, their four
# exports undecorated, imports of system libraries only, and the type library, toolbox bitmap and
# version resources.
# Usage: check_libraries.sh OBJDUMP BIN_DIR
set -u
objdump=$1
bin=$2
passed=0
failed=0

check() {  # check DESCRIPTION COMMAND...
  description=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $description"
  fi
}

exports_of() {
  "$objdump" -p "$1" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^\s*\[ *[0-9]*\] //p'
}

imports_of() {
  "$objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u
}

# TYPE/NAME of every resource as objdump prints them: names, or IDs in hexadecimal (type 2 is
# BITMAP, 0x10 VERSION; the toolbox bitmap is 0x65, 101).
resources_of() {
  "$objdump" -p "$1" | sed -n '/The .rsrc Resource Directory section/,$p' | awk '
    /^[0-9a-f]+   Entry: name:/ { type = $0; sub(/.*\]: /, "", type); sub(/,.*/, "", type); next }
    /^[0-9a-f]+   Entry: ID:/ { type = $4; sub(/,$/, "", type); next }
    /^[0-9a-f]+     Entry: ID:/ { name = $4; sub(/,$/, "", name); print type "/" name }'
}

system_libraries="advapi32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll oleacc.dll oleaut32.dll user32.dll"
# The host programs also print and read their command line.
program_libraries="$system_libraries shell32.dll winspool.drv"

only_system_imports() {  # only_system_imports FILE [ALLOWED]
  for library in $(imports_of "$1"); do
    case " ${2:-$system_libraries} " in *" $library "*) ;; *) echo "  imports $library"; return 1 ;; esac
  done
}

expected_exports="DllCanUnloadNow
DllGetClassObject
DllRegisterServer
DllUnregisterServer"

for name in Tessera Gridlet Stackline Hexmark Barcode; do
  dll=$bin/$name.dll
  check "$name.dll exists" test -f "$dll"
  [ -f "$dll" ] || continue
  check "$name.dll exports the four Dll* functions undecorated" test "$(exports_of "$dll" | sort)" = "$expected_exports"
  check "$name.dll imports system libraries only" only_system_imports "$dll"
  resources=$(resources_of "$dll")
  for resource in TYPELIB/0x000001 0x000002/0x000065 0x000010/0x000001; do
    check "$name.dll has resource $resource" sh -c "echo '$resources' | grep -qx '$resource'"
  done
done

# The host programs: Windows GUI programs importing system libraries only.
for name in Demo Linedesk; do
  program=$bin/$name.exe
  check "$name.exe exists" test -f "$program"
  [ -f "$program" ] || continue
  check "$name.exe is a Windows GUI program" sh -c "'$objdump' -p '$program' | grep -q 'Subsystem.*(Windows GUI)'"
  check "$name.exe imports system libraries only" only_system_imports "$program" "$program_libraries"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

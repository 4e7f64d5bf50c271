#!/bin/sh
# The Windows deliverables of both sets: every DLL and program signed (Authenticode), one MSI
# holding both sets (the 64-bit one in Program Files, the 32-bit one in Program Files (x86)) that
# writes the controls' registration itself, signed too, and a zip of both sets for registering by
# hand. Each signature is verified before the script ends.
#
# Signing: SIGN_CERT (PEM certificates, the signing one first, then its chain) and SIGN_KEY (its
# PEM private key; SIGN_PASS_FILE a file holding its password, if any) sign with a vendor's
# certificate, SIGN_CA (PEM) is what the signatures are verified against (the system's CAs by
# default), and SIGN_TIMESTAMP names a timestamping server (RFC 3161 URL). Without SIGN_CERT a
# test CA and a code-signing certificate of the build's own are made in OUT_DIR/test-certificate
# (never a real key, never committed) and used instead.
# Usage: make_dist.sh TARN_TOOL WIN64_BIN WIN32_BIN IDL_DIR OUT_DIR
set -eu
tarn=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
win64_bin=$2
win32_bin=$3
idl_dir=$(cd "$4" && pwd)
out=$5
dist=$(cd "$(dirname "$0")" && pwd)
version=$("$tarn" --version | sed -n 's/^tarn //p')
# What a set ships: the control libraries and the two host programs (not the test programs).
programs="Demo.exe Linedesk.exe"

mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -rf "$out/stage" "$out"/tarn-*.msi "$out"/tarn-*-windows.zip "$out/tarn.wxs"
mkdir -p "$out/stage/x64" "$out/stage/x86"
for entry in "x64:$win64_bin" "x86:$win32_bin"; do
  folder=${entry%%:*}
  bin=${entry#*:}
  # The control libraries: the DLLs whose registration the tool knows.
  for file in "$bin"/*.dll; do
    if "$tarn" registry "$(basename "$file" .dll)" --unregister >/dev/null 2>&1; then cp "$file" "$out/stage/$folder/"; fi
  done
  for program in $programs; do cp "$bin/$program" "$out/stage/$folder/"; done
done

# A test CA and a certificate it issues for code signing, made once per build folder.
test_certificate() {
  certs=$out/test-certificate
  if [ ! -f "$certs/signing-chain.pem" ]; then
    rm -rf "$certs" && mkdir -p "$certs"
    openssl req -x509 -newkey rsa:3072 -nodes -sha256 -days 3650 -subj "/CN=Tarn test CA (not trusted)" \
      -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
      -keyout "$certs/ca.key" -out "$certs/ca.pem" 2>/dev/null
    openssl req -new -newkey rsa:3072 -nodes -subj "/CN=Tarn test code signing/O=Tarn" \
      -keyout "$certs/signing.key" -out "$certs/signing.csr" 2>/dev/null
    printf 'basicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' \
      > "$certs/signing.ext"
    openssl x509 -req -sha256 -days 825 -in "$certs/signing.csr" -CA "$certs/ca.pem" -CAkey "$certs/ca.key" \
      -CAcreateserial -extfile "$certs/signing.ext" -out "$certs/signing.pem" 2>/dev/null
    cat "$certs/signing.pem" "$certs/ca.pem" > "$certs/signing-chain.pem"
  fi
  SIGN_CERT=$certs/signing-chain.pem
  SIGN_KEY=$certs/signing.key
  SIGN_CA=$certs/ca.pem
}
[ -n "${SIGN_CERT:-}" ] || test_certificate

sign() {  # sign FILE: signs in place, then verifies against SIGN_CA
  osslsigncode sign -certs "$SIGN_CERT" -key "$SIGN_KEY" ${SIGN_PASS_FILE:+-readpass "$SIGN_PASS_FILE"} \
    ${SIGN_TIMESTAMP:+-ts "$SIGN_TIMESTAMP"} -h sha256 -n "Tarn barcode controls $version" \
    -in "$1" -out "$1.signed" >/dev/null
  mv "$1.signed" "$1"
  if ! osslsigncode verify ${SIGN_CA:+-CAfile "$SIGN_CA"} -in "$1" > "$1.verify" 2>&1; then
    cat "$1.verify" >&2
    echo "make_dist.sh: the signature of $1 does not verify" >&2
    exit 1
  fi
  rm -f "$1.verify"
}

for file in "$out"/stage/x64/* "$out"/stage/x86/*; do sign "$file"; done

# The MSI: its tables from the tool's registry script and the IDL (package_wxs.py), built by wixl.
msi=tarn-$version.msi
/usr/bin/python3 "$dist/package_wxs.py" "$tarn" "$idl_dir" "$out/stage/x64" "$out/stage/x86" "$out/tarn.wxs"
(cd "$out" && wixl -a x64 -o "$msi" tarn.wxs)
sign "$out/$msi"

# The zip: both sets and how to register them by hand.
sed 's/$/\r/' "$dist/README-Windows.txt" > "$out/stage/README-Windows.txt"
(cd "$out/stage" && zip -q -X -r "../tarn-$version-windows.zip" README-Windows.txt x64 x86)

echo "Built $out/$msi ($(wc -c < "$out/$msi") bytes) and $out/tarn-$version-windows.zip" \
  "($(wc -c < "$out/tarn-$version-windows.zip") bytes); every DLL, program and the MSI signed" \
  "by $(openssl x509 -noout -subject -in "$SIGN_CERT" | sed 's/^subject=//')"

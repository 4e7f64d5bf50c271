# The two commands of the README:
#   make run   installs what is missing, builds, and runs the main job (the tarn tool)
#   make test  installs what is missing, builds, and runs the whole test suite: the normal build,
#              a sanitizer build by clang (AddressSanitizer + UndefinedBehaviorSanitizer), the core tests
#              with the UTF-8 code page, and the Windows part: the four control libraries built
#              with mingw-w64 for 64-bit and 32-bit Windows, the 32-bit set checked statically and
#              the 64-bit set registered and driven under Wine (headless, a prefix of its own).
#   make check the quick loop while working: builds the normal tree (build, as `make test` does)
#              and runs its tests; no packages installed, no sanitizer, Windows or fuzzing builds.
#   make windows  builds only the two Windows sets (build-win64/bin, build-win32/bin); it first fetches
#              zint's C sources (make zint-source) for the linear control's Barcode.dll.
#   make dist  builds the Windows deliverables into build-dist: one MSI holding both sets (the
#              64-bit one in Program Files, the 32-bit one in Program Files (x86)) that writes the
#              controls' registration itself, a zip of both sets, every DLL, program and the MSI
#              signed (a test certificate of the build's own unless SIGN_CERT/SIGN_KEY name a
#              vendor's, see dist/make_dist.sh). `make test` builds it too and installs, drives and
#              uninstalls it under Wine.
#   make fuzz  builds the libFuzzer harnesses of fuzz/ with clang (ASan + UBSan) and runs each for
#              FUZZ_SECONDS (60 by default), one per core at a time; `make test` builds them too and runs
#              each for a few seconds, so a harness that breaks fails the tests. Where the 64-bit
#              Windows set is built (make windows), it then drives each control through COM under
#              Wine with COM_FUZZ_COUNT seeded random inputs (tests/windows/com_fuzz.sh; `make
#              test` runs 20,000 per control of each set).
#   make bench  builds the benchmarks (Release) and runs the peer benchmark: one table of every
#              workload against libqrencode, zint, libdmtx and zxing-cpp, medians of repetitions,
#              then the instruction counts of the whole tarn and zint processes. Not part of test.
#   make install  builds and installs libtarn (shared and static), tarn/tarn.h, tarn.pc, the Tarn
#              CMake package, the tarn tool and tarn(1), and the Python package tarn: PREFIX=DIR
#              (else the configured CMAKE_INSTALL_PREFIX, /usr/local by default) and DESTDIR=DIR.

APT_PACKAGES := cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
	libzxing-dev libdmtx-dev libzbar-dev libqrencode-dev libzint-dev zint libpng-dev libwmf-bin fonts-urw-base35 imagemagick ghostscript python3 \
	g++-mingw-w64-x86-64-win32 g++-mingw-w64-i686-win32 wine wine64 wine64-tools fonts-wine \
	clang libclang-rt-14-dev dpkg-dev debootstrap wget \
	python3-pytest python3-setuptools python3-wheel python3-venv python3-pip python3-zxing-cpp python3-pil \
	wixl msitools osslsigncode openssl zip unzip
JOBS := $(shell nproc 2>/dev/null || echo 2)
# The two Windows sets build side by side and share the cores.
WIN_JOBS := $(shell n=$$(( $(JOBS) / 2 )); [ $$n -ge 1 ] && echo $$n || echo 1)
# zint's source package, unpacked here for the Windows builds of the linear control (not committed).
ZINT_SOURCE := $(CURDIR)/build-deps/zint
ZINT_DEB_SRC := /etc/apt/sources.list.d/tarn-deb-src.sources
WIN_CMAKE := -DCMAKE_BUILD_TYPE=Release -DTARN_PORTABLE_ONLY=ON -DTARN_BUILD_COM=ON -DTARN_WERROR=ON -DTARN_ZINT_SOURCE=$(ZINT_SOURCE)
OUT ?= out
# WIN32=0 leaves out the 32-bit set's run under Wine (it sets up a chroot and, where needed, qemu).
WIN32 ?= 1
I386_ROOT := $(CURDIR)/build-deps/wine32-root
DIST_DIR := build-dist
FUZZ_SECONDS ?= 60
# Inputs per control of the COM driver in `make fuzz` (1,000 to 5,000 a second under Wine's heap
# checks, by control).
COM_FUZZ_COUNT ?= 200000
# Each harness's run in `make test`: long enough to load its seeds and mutate them a while.
FUZZ_SMOKE_SECONDS := 3

.PHONY: run test check bench install deps build build-asan build-utf8 build-mingw build-fuzz fuzz windows dist test-windows clean zint-source

run: deps build
	./build/cli/tarn demo $(OUT)

test: deps build build-asan build-utf8 build-fuzz windows dist
	ctest --test-dir build --output-on-failure -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --test-dir build-asan --output-on-failure -j$(JOBS)
	./build-utf8/tests/core/tarn_core_tests
	fuzz/run_fuzzers.sh build-fuzz $(FUZZ_SMOKE_SECONDS)
	$(MAKE) --no-print-directory test-windows

check: build
	ctest --test-dir build --output-on-failure -j$(JOBS)

# Both sets run under Wine against the native tool's outputs, side by side (a prefix and a server
# each); their logs follow one another. The package of `make dist` is installed, driven and
# uninstalled after them, in a 64-bit prefix of its own; the 32-bit run also drives the package's
# 32-bit set from the 32-bit script host (TARN_DIST). The 32-bit set runs in a chroot of its own Wine, through
# qemu-user where the kernel refuses i386 programs (tests/windows/i386_wine.sh); WIN32=0 skips it.
test-windows:
	tests/windows/check_libraries.sh i686-w64-mingw32-objdump build-win32/bin
	tests/windows/check_libraries.sh x86_64-w64-mingw32-objdump build-win64/bin
ifeq ($(WIN32),0)
	tests/windows/run_wine_tests.sh build-win64 build/cli/tarn
	tests/windows/package_tests.sh $(DIST_DIR) build/cli/tarn
else
	tests/windows/i386_wine.sh setup $(I386_ROOT)
	@TARN_DIST=$(CURDIR)/$(DIST_DIR) tests/windows/run_wine_tests.sh build-win32 build/cli/tarn $(I386_ROOT) \
		> build-win32/wine-tests.log 2>&1 & win32=$$!; \
	tests/windows/run_wine_tests.sh build-win64 build/cli/tarn; win64=$$?; \
	tests/windows/package_tests.sh $(DIST_DIR) build/cli/tarn; package=$$?; \
	wait $$win32; win32=$$?; \
	cat build-win32/wine-tests.log; \
	echo "Windows sets: 64-bit $$([ $$win64 -eq 0 ] && echo passed || echo FAILED)," \
	  "32-bit $$([ $$win32 -eq 0 ] && echo passed || echo FAILED)," \
	  "package $$([ $$package -eq 0 ] && echo passed || echo FAILED)"; \
	[ $$win64 -eq 0 ] && [ $$win32 -eq 0 ] && [ $$package -eq 0 ]
endif

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTARN_WERROR=ON -DTARN_BUILD_TESTS=OFF
	cmake --build build-bench -j$(JOBS) --target tarn_peer_bench
	./build-bench/bench/peers/tarn_peer_bench
	bench/process_instructions.sh build-bench/cli/tarn

install: deps build
	DESTDIR="$(DESTDIR)" cmake --install build $(if $(PREFIX),--prefix "$(PREFIX)")

# Installs only the packages that are missing (needs root on a fresh machine).
deps:
	@missing=$$(for p in $(APT_PACKAGES); do \
		dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
		echo "Installing:" $$missing; \
		SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
		$$SUDO apt-get update -qq && \
		DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq --no-install-recommends $$missing; \
	fi

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTARN_WERROR=ON
	cmake --build build -j$(JOBS)

# Built by clang (its UndefinedBehaviorSanitizer sees faults GCC's misses), so `make test` also
# proves the project builds and passes with clang; the normal build is GCC's.
build-asan:
	CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARN_SANITIZE=ON -DTARN_BUILD_BENCH=OFF -DTARN_WERROR=ON
	cmake --build build-asan -j$(JOBS)

# The message buffer in UTF-8 instead of Windows-1252: the core's conversions and buffer limits.
build-utf8:
	cmake -S . -B build-utf8 -DCMAKE_BUILD_TYPE=Release -DTARN_CODE_PAGE=65001 -DTARN_BUILD_BENCH=OFF -DTARN_WERROR=ON
	cmake --build build-utf8 -j$(JOBS) --target tarn_core_tests

build-mingw:
	cmake -S . -B build-mingw -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
		-DTARN_PORTABLE_ONLY=ON -DTARN_WERROR=ON
	cmake --build build-mingw -j$(JOBS)

# The libFuzzer harnesses: the whole project compiled by clang with the fuzzer's hooks, ASan and UBSan.
build-fuzz:
	CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARN_FUZZ=ON -DTARN_WERROR=ON
	cmake --build build-fuzz -j$(JOBS)

# The COM driver runs only on a built 64-bit set, locked as its Wine tests lock it; its seed is new
# every run and printed with any failure.
fuzz: deps build-fuzz
	fuzz/run_fuzzers.sh build-fuzz $(FUZZ_SECONDS)
	@if [ -f build-win64/bin/tarn_com_fuzz.exe ]; then \
		flock build-win64/.wine-tests.lock tests/windows/com_fuzz.sh build-win64 $(COM_FUZZ_COUNT) $$(date +%s); \
	else echo "No built 64-bit Windows set (make windows): the COM driver is left out."; fi

# zint's C sources from Debian's source package of the suite the machine runs. A deb-src entry of
# our own is added (and the lists updated) only when no source entry exists; the fetch runs once.
zint-source: $(ZINT_SOURCE)/backend/zint.h

$(ZINT_SOURCE)/backend/zint.h:
	@SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
	if ! grep -qs '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources && \
	   ! grep -qs '^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/*.list; then \
		echo "Adding $(ZINT_DEB_SRC)"; \
		printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
			"$$(. /etc/os-release && echo $$VERSION_CODENAME)" | $$SUDO tee $(ZINT_DEB_SRC) >/dev/null && \
		$$SUDO apt-get update -qq; \
	fi
	rm -rf build-deps/fetch && mkdir -p build-deps/fetch
	cd build-deps/fetch && apt-get source -qq zint
	rm -rf $(ZINT_SOURCE) && mv build-deps/fetch/zint-*/ $(ZINT_SOURCE) && rm -rf build-deps/fetch

# Both Windows sets (they include every portable library, as build-mingw does for 64-bit alone).
windows: zint-source
	cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake $(WIN_CMAKE)
	cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-i686.cmake $(WIN_CMAKE)
	cmake --build build-win64 -j$(WIN_JOBS) & win64=$$!; \
	cmake --build build-win32 -j$(WIN_JOBS); win32=$$?; \
	wait $$win64 && [ $$win32 -eq 0 ]

# The MSI and the zip of both sets, signed (SIGN_CERT, SIGN_KEY, SIGN_PASS_FILE, SIGN_CA, SIGN_TIMESTAMP:
# a vendor's certificate instead of the test one; see dist/make_dist.sh).
dist: deps build windows
	SIGN_CERT="$(SIGN_CERT)" SIGN_KEY="$(SIGN_KEY)" SIGN_PASS_FILE="$(SIGN_PASS_FILE)" SIGN_CA="$(SIGN_CA)" \
	SIGN_TIMESTAMP="$(SIGN_TIMESTAMP)" dist/make_dist.sh build/cli/tarn build-win64/bin build-win32/bin activex/idl $(DIST_DIR)

clean:
	@[ ! -d $(I386_ROOT) ] || tests/windows/i386_wine.sh umount $(I386_ROOT)
	rm -rf build build-bench build-asan build-utf8 build-mingw build-win64 build-win32 build-fuzz build-dist build-deps

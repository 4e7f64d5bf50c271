# The two commands of the README:
#   make run   installs what is missing, builds, and runs the main job (the tarn tool)
#   make test  installs what is missing, builds, and runs the whole test suite: the normal build,
#              a sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer), the core tests
#              with the UTF-8 code page, and a mingw-w64 cross-compile of the portable libraries.
#   make install  builds and installs libtarn (shared and static), tarn/tarn.h, tarn.pc, the Tarn
#              CMake package, the tarn tool and tarn(1): PREFIX=DIR (else the configured
#              CMAKE_INSTALL_PREFIX, /usr/local by default) and DESTDIR=DIR (staged installs).

APT_PACKAGES := cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
	libzxing-dev libdmtx-dev libzbar-dev libqrencode-dev libzint-dev libpng-dev libwmf-bin fonts-urw-base35 imagemagick \
	g++-mingw-w64-x86-64-win32
JOBS := $(shell nproc 2>/dev/null || echo 2)
OUT ?= out

.PHONY: run test install deps build build-asan build-utf8 build-mingw clean

run: deps build
	./build/cli/tarn demo $(OUT)

test: deps build build-asan build-utf8 build-mingw
	ctest --test-dir build --output-on-failure -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --test-dir build-asan --output-on-failure -j$(JOBS)
	./build-utf8/tests/core/tarn_core_tests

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

build-asan:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARN_SANITIZE=ON -DTARN_BUILD_BENCH=OFF -DTARN_WERROR=ON
	cmake --build build-asan -j$(JOBS)

# The message buffer in UTF-8 instead of Windows-1252: the core's conversions and buffer limits.
build-utf8:
	cmake -S . -B build-utf8 -DCMAKE_BUILD_TYPE=Release -DTARN_CODE_PAGE=65001 -DTARN_BUILD_BENCH=OFF -DTARN_WERROR=ON
	cmake --build build-utf8 -j$(JOBS) --target tarn_core_tests

build-mingw:
	cmake -S . -B build-mingw -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
		-DTARN_PORTABLE_ONLY=ON -DTARN_WERROR=ON
	cmake --build build-mingw -j$(JOBS)

clean:
	rm -rf build build-asan build-utf8 build-mingw

# Convenience over CMake: `make run` builds and starts the program, `make test` runs the whole suite
# under AddressSanitizer and UndefinedBehaviorSanitizer. Both first install missing Debian packages.
# JOBS: parallel build jobs, and parallel tests of `make test` (default: every core, `nproc`).
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps release build run test test-tsan bench clean

deps:
	@scripts/install-deps

release: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

build: release
	cmake --build build/release -j $(JOBS)

# Only the program, not the tests and benchmarks.
run: release
	cmake --build build/release -j $(JOBS) --target kelvora
	build/release/kelvora

test: deps
	cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVORA_SANITIZE=ON -DKELVORA_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build build/asan -j $(JOBS)
	JOBS=$(JOBS) scripts/run-tests build/asan

test-tsan: deps
	cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORA_TSAN=ON -DKELVORA_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build build/tsan -j $(JOBS)
	JOBS=$(JOBS) scripts/run-tests build/tsan

bench: build
	scripts/run-benchmarks build/release

clean:
	rm -rf build

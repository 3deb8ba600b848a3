# Thin wrapper over CMake presets. `make run` and `make test` work on a fresh Debian machine.
PRESET ?= release
BUILD  := build/$(PRESET)
JOBS   ?= $(shell nproc)

.PHONY: all deps configure build run test test-asan bench clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)/zentrax

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Every test again under the address and undefined-behaviour sanitizers, in build/asan.
test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build build/asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

bench: build
	@bash scripts/bench.sh $(BUILD)

clean:
	@rm -rf build

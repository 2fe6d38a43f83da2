# make run    installs what is missing, builds and starts the game
# make test   installs, builds and runs every test (release build, then ASan+UBSan)
# make bench  runs the engine benchmarks
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build run test test-release test-asan bench clean

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

run: build
	./build/release/src/app/motomerge $(ARGS)

test-release: build
	@ctest --preset release -j $(JOBS)

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

test: test-release test-asan

bench: build
	./build/release/bench/engine_bench $(ARGS)

clean:
	rm -rf build

# make run    installs what is missing, builds and starts the game
# make test   installs, builds and runs every test (release build, then ASan+UBSan)
# make bench  runs the engine benchmarks
# make fuzz   fuzzes the save file reader
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build run test test-release test-asan bench fuzz clean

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

# make fuzz [FUZZ_SECONDS=N]: the save file reader under libFuzzer (clang)
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps --fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@mkdir -p fuzz/corpus
	./build/fuzz/fuzz/save_reader_fuzz fuzz/corpus fuzz/seeds -max_total_time=$(FUZZ_SECONDS) -max_len=4096

clean:
	rm -rf build

# make run    installs what is missing, builds and starts the game
# make test   installs, builds and runs every test (release build, then ASan+UBSan, then a
#             clang build, then the web build played in headless Chromium)
# make bench  runs the benchmarks and short windowed runs; ends with every figure beside its target
# make balance  the built-in player over several seeds: the difficulty curve's report and chart
# make fuzz   fuzzes the save file reader and the settings checks
# make soak   the ASan+UBSan build autoplays 10,000 play cycles (resumable; SOAK_ARGS=... passes options)
# make autoplay-kill  kills an autoplaying game 1,000 times and checks the save after each kill
# make web     builds the game for browsers (WebAssembly) into build/web/
# make web-run serves build/web/ on 127.0.0.1 (WEB_PORT, default 8080) and prints the address
# make web-test plays the web build in headless Chromium at a phone's size
# make bench-web  the web build's download, start time, frame times and memory
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build run test test-release test-asan test-clang test-web bench balance fuzz soak autoplay-kill web web-run web-test bench-web clean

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

# The same code built with clang too: what only one compiler takes fails here at once.
test-clang: deps
	@cmake --preset clang >/dev/null
	@cmake --build --preset clang -j $(JOBS)
	@ctest --preset clang -j $(JOBS)

test: test-release test-asan test-clang test-web

# The browser test: scripts/install-deps puts emscripten, node and Chromium
# in place. The web build compiles Bullet from the release sources beside the
# project (the web preset's FETCHCONTENT_SOURCE_DIR_BULLET3); without them it
# says so and the step is skipped rather than fetched from a network CI may lack.
BULLET_SOURCES ?= ../shared/deps/bullet3-3.24
test-web: deps
	@if [ -f "$(BULLET_SOURCES)/src/btBulletCollisionCommon.h" ]; then \
	  $(MAKE) --no-print-directory web-test; \
	else \
	  echo "browser test skipped: no Bullet 3.24 sources at $(BULLET_SOURCES) for the web build"; \
	fi

bench: build
	@scripts/bench-report build/release $(ARGS)

# make balance [ARGS="--seeds 1,2,3 --minutes 90"]: the built-in player over
# several seeds at once; writes build/balance/report.md and chart.png.
balance: build
	@scripts/balance-report $(ARGS)

# make fuzz [FUZZ_SECONDS=N] [FUZZ_MAX_LEN=BYTES]: the save file reader, then the
# settings checks, each for FUZZ_SECONDS under libFuzzer (clang). Inputs grow up
# to FUZZ_MAX_LEN so that faults that need a large file are in reach.
FUZZ_SECONDS ?= 60
FUZZ_MAX_LEN ?= 1048576
FUZZ_FLAGS = -max_total_time=$(FUZZ_SECONDS) -max_len=$(FUZZ_MAX_LEN) -timeout=10 -print_final_stats=1 \
             -artifact_prefix=fuzz/
fuzz:
	@scripts/install-deps --fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@mkdir -p fuzz/corpus/save fuzz/corpus/settings
	./build/fuzz/fuzz/save_reader_fuzz fuzz/corpus/save fuzz/seeds $(FUZZ_FLAGS)
	./build/fuzz/fuzz/settings_fuzz fuzz/corpus/settings assets assets/levels $(FUZZ_FLAGS)

# Not part of `make test`: hours at full length. Stop with Ctrl-C; run again to go on.
soak: deps
	@scripts/soak $(SOAK_ARGS)

KILLS ?= 1000
autoplay-kill: build
	@scripts/autoplay-kill $(KILLS) build/release

# The web build: emscripten's tools run on the system's node.
WEB_PORT ?= 8080
web: deps
	@NODE_PATH=/usr/share/nodejs cmake --preset web -DFETCHCONTENT_SOURCE_DIR_BULLET3=$(abspath $(BULLET_SOURCES)) >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS)

web-run: web
	@echo "motomerge on the web: http://127.0.0.1:$(WEB_PORT)/ (on a phone on this network: this machine's address, with python3 -m http.server --bind 0.0.0.0)"
	@cd build/web && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

web-test: web
	@cd tests/web && [ -d node_modules/playwright-core ] || npm install --no-audit --no-fund --silent
	@scripts/web-test build/web

bench-web: web
	@cd tests/web && [ -d node_modules/playwright-core ] || npm install --no-audit --no-fund --silent
	@scripts/web-test build/web --bench

clean:
	rm -rf build

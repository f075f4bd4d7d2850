# The two set-up commands of the README do everything on a fresh Debian machine.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
CMAKE_FLAGS ?=

.PHONY: all deps build play test test-normal test-asan bench soak format lint clean

all: build

deps:
	@bash scripts/install-deps

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOVEL_WERROR=ON $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The asset files come from a server in the same process (the folder itself when it cannot start).
play: build
	./$(BUILD)/novel play --serve

test: test-normal test-asan

test-normal: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DNOVEL_SANITIZE=ON -DNOVEL_WERROR=ON $(CMAKE_FLAGS)

test-asan: deps $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# The save database on real small file systems (tests named Soak*); they mount, so they need
# the right to (root); a case that cannot mount here is skipped.
soak: build
	cd $(BUILD) && NOVEL_SOAK=1 ./novel_tests --gtest_filter='Soak*'

$(BENCH_BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

bench: deps $(BENCH_BUILD)/CMakeCache.txt
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target novel_bench
	./$(BENCH_BUILD)/novel_bench --benchmark_min_time=0.2

# libFuzzer programs (clang++), each run for FUZZ_SECONDS over its kept inputs in
# tests/fuzz/<name>/; what a run finds new goes to build-fuzz/corpus/<name>/, a failing input
# to tests/fuzz/<name>/ itself, where ctest replays it from then on.
FUZZ_SECONDS ?= 60

.PHONY: fuzz
fuzz:
	@bash scripts/install-deps --fuzz
	cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS)
	@for t in CsvReader CommandParser CellAddress SaveRecord; do \
	  mkdir -p build-fuzz/corpus/$$t && \
	  ./build-fuzz/$${t}Fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	    -artifact_prefix=tests/fuzz/$$t/ build-fuzz/corpus/$$t tests/fuzz/$$t || exit 1; \
	done

format:
	find platform game app tests bench tools -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD)

BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
# Extra configuration, e.g. CMAKE_OPTIONS=-DTAVRIN_WERROR=ON as CI sets it.
CMAKE_OPTIONS ?=
# OFF leaves out make's progress lines, as `make test` does.
RULE_MESSAGES ?= ON

.PHONY: all deps test-deps build test unit-asan fuzz demo bench clean

all: build

# The build alone needs only the compiler and the libraries; the test and
# benchmark tools come with the targets that run them.
deps:
	./scripts/install-deps

test-deps:
	./scripts/install-deps --test

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_RULE_MESSAGES=$(RULE_MESSAGES) -DCMAKE_TARGET_MESSAGES=$(RULE_MESSAGES) $(CMAKE_OPTIONS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

# A green run prints a few lines per test run: a count per label and the
# totals (scripts/run-tests); a red one adds each failed test's output. The
# builds on its way show only what the compiler says.
test unit-asan: RULE_MESSAGES = OFF
test: test-deps build unit-asan
	./scripts/run-tests tests $(BUILD) -j $(JOBS)

# The unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer;
# any report fails the run.
unit-asan: test-deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_RULE_MESSAGES=$(RULE_MESSAGES) -DCMAKE_TARGET_MESSAGES=$(RULE_MESSAGES) -DTAVRIN_SANITIZE=ON $(CMAKE_OPTIONS) >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target unit_tests fuzz_replays -- --no-print-directory
	./scripts/run-tests unit-asan $(ASAN_BUILD) -L unit -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS, built with clang for libFuzzer.
fuzz:
	./scripts/install-deps
	./scripts/install-fuzz-deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++-19 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DTAVRIN_FUZZ=ON -DTAVRIN_TESTS=OFF $(CMAKE_OPTIONS) >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	./scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

demo: build
	./scripts/make-demo $(BUILD)
	cd $(BUILD)/demo && ../tvr

# BENCH_100K=1 adds the 100,000-item repositories (a minute or more to write
# and run); BENCH_FLAGS passes options on, e.g.
#   make bench BENCH_FLAGS='--benchmark_filter=Tvr --benchmark_repetitions=5'
BENCH_100K ?=
BENCH_FLAGS ?=
bench: test-deps build
	TAVRIN_BENCH_100K=$(BENCH_100K) $(BUILD)/benchmarks $(BENCH_FLAGS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

# Two commands: `make run` and `make test`. Both install what is missing first.
# On demand: `make fuzz` (each fuzz target for FUZZ_SECONDS; needs clang) and scripts/soak.
.PHONY: run test deps build build-ci build-asan fuzz

JOBS ?= $(shell nproc)
ARGS ?=
FUZZ_SECONDS ?= 60
# intercept_tls_get_addr=0: the leak checker's thread stopper now and then crashes at exit in a
# process that loaded the GL driver (its thread-local blocks), failing a test that passed.
SAN_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0 \
          LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
          UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run: build
	./build/release/app/cornerline $(ARGS)

# The tests build with warnings as errors (the ci preset) beside the sanitizer build.
test: build-ci build-asan
	ctest --test-dir build/ci --output-on-failure -j $(JOBS) --timeout 300
	$(SAN_ENV) ctest --test-dir build/asan --output-on-failure -j $(JOBS) --timeout 600

deps:
	@bash scripts/install-deps

build: deps
	cmake --preset release >/dev/null
	cmake --build build/release -j $(JOBS)

build-ci: deps
	cmake --preset ci >/dev/null
	cmake --build build/ci -j $(JOBS)

build-asan: deps
	cmake --preset asan >/dev/null
	cmake --build build/asan -j $(JOBS)

# libFuzzer needs clang; this is not part of `make test` (the crash cases kept in fuzz/crashes are).
fuzz: deps
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang (apt-get install clang)" >&2; exit 2; }
	cmake --preset fuzz >/dev/null
	cmake --build build/fuzz -j $(JOBS) --target fuzz_all
	bash scripts/fuzz build/fuzz $(FUZZ_SECONDS)

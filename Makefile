# Set-up commands for a fresh Debian 12 machine. `make test` is the test command.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 180
JOBS ?= $(shell nproc)
# clang builds this code in about three quarters of GCC's time; CXX=g++ builds with GCC.
CXX := $(if $(filter default,$(origin CXX)),clang++,$(CXX))
# Leak detection on; leaks inside system libraries are listed, each with its reason, in
# scripts/lsan.supp. Tests stretch their waits for real work, as this build runs slower.
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	QUILLMOOR_TEST_TIME_SCALE=4 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all deps configure build test run install sanitize fuzz clean

all: build

deps:
	scripts/deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_CXX_COMPILER=$(CXX)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# Starts Quillmoor from the build, on the library in ~/.local/share/Clip.
run: configure
	cmake --build $(BUILD) -j$(JOBS) --target quillmoor
	$(BUILD)/src/app/quillmoor

# DESTDIR=... installs into a staging folder; PREFIX defaults to /usr/local.
PREFIX ?= /usr/local
install: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_CXX_COMPILER=$(CXX) -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD) -j$(JOBS) --target quillmoor
	DESTDIR=$(DESTDIR) cmake --install $(BUILD)

# clang builds this tree in well under GCC's time with the sanitizers. Tests stretch their
# time limits here, and each runs once: a failure is a fault of the test or the code. The
# benchmarks measure the plain build only, so this tree leaves them out.
sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=$(CXX) -DQUILLMOOR_SANITIZE=ON \
		-DQUILLMOOR_BENCHMARKS=OFF
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	$(SANITIZE_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS)

# Not part of `make test`: each fuzz target runs FUZZ_SECONDS seconds; see scripts/fuzz.sh.
fuzz: deps
	FUZZ_BUILD=$(FUZZ_BUILD) FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) scripts/fuzz.sh

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

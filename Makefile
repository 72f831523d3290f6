# Two commands set everything up on a fresh Debian 12 machine: `make run` and `make test`.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: deps configure build run run-site test bench test-asan test-tsan fuzz package screenshots clean

deps:
	@bash scripts/install-deps.sh

# Warnings fail the build in CI (CI=true) or with WERROR=ON; passed on every configure, so an existing
# build folder follows it too.
WERROR ?= $(if $(filter true,$(CI)),ON,OFF)

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DTARVELO_WERROR=$(WERROR) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run-with-simulator.sh $(BUILD)

# A broker, three simulated instruments, three copies publishing to it and tarvelo-watch.
run-site: build
	@bash scripts/run-site.sh $(BUILD)

# The layer order of src/ (scripts/check-includes.py) and the formatting (scripts/check-format.sh)
# first, then every test, the replay of each fuzz target's corpus among them.
test: build
	@python3 scripts/check-includes.py .
	@bash scripts/check-format.sh
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Every benchmark of bench/, one table (figure, target, measured, ratio to a peer where there is one).
bench: build
	@bash scripts/bench.sh $(BUILD)

# The sanitizer builds are unoptimised, with line tables only (-g1): all that a sanitizer's report
# needs to name each frame's file and line, at a seventh less compile time than full debug information.
SANITIZER_BUILD_FLAGS = -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DTARVELO_WERROR=$(WERROR)

# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer; .ci/run runs it
# after `make test`.
test-asan: deps
	@cmake -S . -B build-asan -G Ninja $(SANITIZER_BUILD_FLAGS) -DTARVELO_SANITIZE=ON > /dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# The network tests built with ThreadSanitizer: the MQTT client's threads, the publisher's handover
# between them and the window, the application killed beside a broker. CONTRIBUTING.md tells why
# Qt's own calls are not watched (tests/sanitizer/tsan.supp) and why forks must not stop the run.
TSAN_TESTS = tarvelo_net_tests tarvelo_publishing_tests
test-tsan: deps
	@cmake -S . -B build-tsan -G Ninja $(SANITIZER_BUILD_FLAGS) -DTARVELO_SANITIZE_THREAD=ON > /dev/null
	@cmake --build build-tsan -j $(JOBS) --target $(TSAN_TESTS)
	@for t in $(TSAN_TESTS); do \
	  QT_QPA_PLATFORM=offscreen TARVELO_BUILD_DIR=$(CURDIR)/build-tsan \
	  TSAN_OPTIONS="die_after_fork=0 suppressions=$(CURDIR)/tests/sanitizer/tsan.supp" \
	  build-tsan/tests/net/$$t || exit 1; done

# libFuzzer over every reader of outside input, FUZZ_SECONDS (60 by default) per target, all at once;
# fails when one finds a crash. Findings are kept in build-fuzz/fuzz/artifacts/<target>/.
FUZZ_SECONDS ?= 60
fuzz:
	@bash scripts/install-deps.sh fuzz
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DTARVELO_FUZZ=ON > /dev/null
	@cmake --build build-fuzz -j $(JOBS) --target tarvelo_fuzz_targets
	@bash scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS)

# The Debian package, into $(PACKAGE_BUILD)/: only what it holds, built with Debian's hardening
# flags, then checked (contents, lintian, AppStream); any finding fails.
PACKAGE_BUILD ?= build-package
package:
	@bash scripts/install-deps.sh package
	@bash scripts/build-package.sh $(PACKAGE_BUILD) $(JOBS)

# The pictures of the README and the manual (docs/images), taken from the program running on the
# simulated instrument under a virtual X server, in English and Japanese.
screenshots: build
	@bash scripts/install-deps.sh screenshots
	@bash scripts/take-screenshots.sh $(BUILD) docs/images

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz build-package

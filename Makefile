# The two commands of the README: `make run` and `make test`.
BUILD_DIR ?= build
RELEASE_DIR ?= build-release
BENCH_DIR ?= build-bench
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
# Seconds each fuzz target runs for in `make fuzz`.
FUZZ_SECONDS ?= 20
FUZZ_TARGETS = csv json xlsx xls restauracao
JOBS ?= $(shell nproc)
CMAKE_FLAGS = -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
# Extra CMake options for the test build, e.g. -DCORVELA_WERROR=ON (CI).
EXTRA_CMAKE_FLAGS ?=
# Relative paths in ccache's keys let every clone of the repository share the cache.
export CCACHE_BASEDIR := $(CURDIR)

.PHONY: deps build release run test package test-sanitize bench fuzz clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(EXTRA_CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

release: deps
	@cmake -S . -B $(RELEASE_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS) --target corvela-lab corvela-cli

run: release
	@$(RELEASE_DIR)/corvela-lab

test: build
	@bash scripts/run-tests.sh $(BUILD_DIR)

# The Debian package corvela-lab_<version>_amd64.deb, built by CPack from the release build and placed in
# this folder; lintian then reads it and fails on any error (its warnings are shown).
package: release
	@rm -rf $(RELEASE_DIR)/pacote corvela-lab_*_amd64.deb
	@cd $(RELEASE_DIR) && cpack -B pacote >/dev/null
	@cp $(RELEASE_DIR)/pacote/corvela-lab_*_amd64.deb .
	@ls corvela-lab_*_amd64.deb
	@lintian --fail-on error corvela-lab_*_amd64.deb

# The core tests under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DCORVELA_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS) --target testes_core corvela-cli
	@ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 \
		bash scripts/run-tests.sh $(SANITIZE_DIR) -L core

bench: deps
	@cmake -S . -B $(BENCH_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCORVELA_BENCH=ON >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS)
	@bash scripts/run-bench.sh $(BENCH_DIR)

# Each target starts from its committed seeds (fuzz/corpus/<target>) and keeps what it
# finds in $(FUZZ_DIR); a crash input lands in $(FUZZ_DIR)/achados/<target>/ and stops the run.
fuzz: deps
	@CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DBUILD_TESTING=OFF -DCORVELA_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) $(addprefix --target fuzz_,$(FUZZ_TARGETS))
	@for t in $(FUZZ_TARGETS); do \
		mkdir -p $(FUZZ_DIR)/corpus/$$t $(FUZZ_DIR)/achados/$$t; \
		echo "fuzz_$$t: $(FUZZ_SECONDS) s"; \
		LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan.supp $(FUZZ_DIR)/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2560 -malloc_limit_mb=2048 \
			-timeout=30 -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/achados/$$t/ \
			$(FUZZ_DIR)/corpus/$$t fuzz/corpus/$$t || exit 1; \
	done

clean:
	rm -rf $(BUILD_DIR) $(RELEASE_DIR) $(BENCH_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)

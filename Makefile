# Zelcap: the two commands of the quick start, and a few helpers.
#   make run    install what building and running need, build the program,
#               start Zelcap on $DISPLAY
#   make test   install that and the test sessions and tools, build with the
#               tests, run every test (also under ASan+UBSan)
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan

.PHONY: deps test-deps program build run test test-fast asan format format-check bench package clean

# What building and running need: no test desktop, no test tool.
deps:
	@bash scripts/install-deps.sh

# The test sessions, desktops and tools as well.
test-deps:
	@bash scripts/install-deps.sh --test

# The program alone, without the tests and benchmarks (their frameworks come
# with test-deps only).
program: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DZELCAP_BUILD_TESTS=OFF -DZELCAP_BUILD_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS)

build: test-deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DZELCAP_BUILD_TESTS=ON -DZELCAP_BUILD_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)

run: program
	./$(BUILD)/zelcap

# Unit, widget and end-to-end tests on the normal build, the format check,
# the fuzz targets for a bounded time, then the unit and widget tests and the
# X11 end-to-end tests again, program included, under AddressSanitizer and UBSan.
test: build format-check
	bash scripts/run-tests.sh $(BUILD)
	bash scripts/run-fuzz.sh
	$(MAKE) asan

test-fast: build
	bash scripts/run-tests.sh $(BUILD)

asan: test-deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELCAP_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	bash scripts/run-tests.sh $(ASAN_BUILD) -L unit
	bash scripts/run-tests.sh $(ASAN_BUILD) -L e2e -LE wayland

format: test-deps
	bash scripts/format.sh

format-check: test-deps
	bash scripts/format.sh --check

# build/zelcap_<version>_<arch>.deb, from the install rules (CPack).
package: program
	cmake --build $(BUILD) --target package

# SOAK=full runs the long soak (500 captures at two screen sizes, about an
# hour) in place of the short one.
bench: build
	bash scripts/install-deps.sh --bench
	ZELCAP_SOAK=$(SOAK) bash bench/run-benchmarks.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

# Zelcap: the two commands of the quick start, and a few helpers.
#   make run    install what is missing, build, start Zelcap on $DISPLAY
#   make test   install what is missing, build, run every test (also under ASan+UBSan)
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan

.PHONY: deps build run test test-fast asan format format-check bench package clean

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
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

asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELCAP_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	bash scripts/run-tests.sh $(ASAN_BUILD) -L unit
	bash scripts/run-tests.sh $(ASAN_BUILD) -L e2e -LE wayland

format:
	bash scripts/format.sh

format-check:
	bash scripts/format.sh --check

# build/zelcap_<version>_<arch>.deb, from the install rules (CPack).
package: build
	cmake --build $(BUILD) --target package

# SOAK=full runs the long soak (500 captures at two screen sizes, about an
# hour) in place of the short one.
bench: build
	bash scripts/install-deps.sh --bench
	ZELCAP_SOAK=$(SOAK) bash bench/run-benchmarks.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

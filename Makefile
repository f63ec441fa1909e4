# The two commands of the README. Both install what is missing first.
PRESET ?= default
BUILD  := build/$(PRESET)
RUN_ARGS ?= --fresh --fast --seconds 5 --tap-title

.PHONY: run test build deps clean bench

deps:
	@scripts/install-deps.sh

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET)

run: build
	$(BUILD)/host/glimmerfin --assets $(BUILD)/assets $(RUN_ARGS)

test: build
	ctest --preset $(PRESET)

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build

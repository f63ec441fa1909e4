# The two commands of the README. Both install what is missing first.
PRESET ?= default
BUILD  := build/$(PRESET)
RUN_ARGS ?= --fresh --fast --seconds 5 --tap-title
# Then the first campaign stage, played to its result by the bot.
STAGE_ARGS ?= --fresh --play-stage prologue1:0 --bot --seed 1

.PHONY: run test build deps clean bench

deps:
	@scripts/install-deps.sh

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET)

run: build
	$(BUILD)/host/glimmerfin --assets $(BUILD)/assets $(RUN_ARGS)
	$(BUILD)/host/glimmerfin --assets $(BUILD)/assets $(STAGE_ARGS)

test: build
	ctest --preset $(PRESET)

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build

# The two commands of the README. Both install what is missing first.
PRESET ?= default
BUILD  := build/$(PRESET)
# The splash, the title, the login tap (the sample person of the simulated phone) and the world map
# online.
RUN_ARGS ?= --fresh --fast --seconds 8 --tap-login
# Then an enemy stage of the zone the mid-game sample player has reached, won by the bot with that
# player's team.
STAGE_ARGS ?= --fresh --profile midgame --play-stage red4:1 --bot --seed 3

# ON makes every compiler warning an error (CI: `make test GF_WERROR=ON`).
GF_WERROR ?= OFF

# Seconds each fuzz target runs in `make fuzz` (CI runs a minute each).
FUZZ_SECONDS ?= 1800

.PHONY: run test build deps clean bench soak fuzz

deps:
	@scripts/install-deps.sh

build: deps
	@cmake --preset $(PRESET) -DGF_WERROR=$(GF_WERROR) >/dev/null
	@cmake --build --preset $(PRESET)

run: build
	$(BUILD)/host/glimmerfin --assets $(BUILD)/assets $(RUN_ARGS)
	$(BUILD)/host/glimmerfin --assets $(BUILD)/assets $(STAGE_ARGS)

test: build
	ctest --preset $(PRESET)

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

# The long runs, one a line; each prints its figures and fails on what it finds. The explorer plays
# the whole game against the chaotic Java side for hours of virtual time (a report per run that finds
# something goes to $(BUILD)/explorer-reports); the crash soak kills the host at seeded file writes.
soak: build
	$(BUILD)/bench/explorer_soak_bench --seeds 32 --minutes 60 --jobs 4 --reports $(BUILD)/explorer-reports
	$(BUILD)/bench/crash_soak_bench --kills 2000 --seed 1

fuzz:
	@scripts/install-deps.sh --fuzz
	@cmake --preset fuzz -DGF_WERROR=$(GF_WERROR) >/dev/null
	@cmake --build --preset fuzz
	fuzz/run.sh $(FUZZ_SECONDS)

clean:
	rm -rf build

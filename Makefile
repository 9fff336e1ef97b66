# Convenience targets; build.sh does the work.
.PHONY: run test bench format

run:
	./build.sh run

test:
	./build.sh test

bench:
	./build.sh bench

format:
	./build.sh format

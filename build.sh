#!/usr/bin/env bash
# The one entry point: installs what is missing, configures, builds, then runs, tests or benchmarks.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=${SV_BUILD_DIR:-"$root/build"}
jobs=$(nproc)

usage() {
    cat <<USAGE
usage: ./build.sh run|test|bench|bench-peer|fuzz|format [arguments for the program or benchmarks]
  run     install dependencies, build the program only, start Sentrova Vault
  test    install dependencies, build everything, run every test, then build the sanitizer tree,
          run its tests and replay the fuzz targets' inputs
  bench   install dependencies, build in release mode, run the benchmarks
  bench-peer  the open, save and search benchmarks beside the peer's command-line client on the same
          data set and CPUs, as one table of ratios (scripts/bench-peer.py; the peer is skipped when missing)
  fuzz    build the sanitizer tree, run each fuzz target [seconds, default 60]
  format  reformat the sources with clang-format
USAGE
}

configure() {
    local dir=$1 type=$2
    shift 2
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
}

build() {
    local dir=$1
    shift
    cmake --build "$dir" --parallel "$jobs" "$@"
}

# One clang tree under the address and undefined-behaviour sanitizers holds both the tests that
# need no display and the fuzz targets, so that it is built once.
sanitize_dir="$build_dir-sanitize"
build_sanitizer_tree() {
    CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$sanitize_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DSV_FUZZ=ON -DSV_BUILD_BENCH=OFF >/dev/null
    build "$sanitize_dir"
}

# clang-14 only recommends its symbolizer; install-deps.sh installs llvm-14 for it.
symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer

# Bounds that hold for every fuzz run, so that a slow or greedy input fails instead of stalling.
fuzz_limits=(-timeout=10 -rss_limit_mb=2048)

# The fuzz target's dictionary, when its format has one.
fuzz_dict() {
    local dict="$root/fuzz/dict/$1.dict"
    if [ -e "$dict" ]; then echo "-dict=$dict"; fi
}

# Every seed and every input that once failed, each run once: deterministic, no mutation.
replay_fuzz_inputs() {
    local program name inputs
    mkdir -p "$sanitize_dir/fuzz-artifacts"
    for program in "$sanitize_dir"/bin/fuzz_*; do
        name=${program##*/fuzz_}
        inputs=("$root/fuzz/corpus/$name")
        [ -d "$root/fuzz/regressions/$name" ] && inputs+=("$root/fuzz/regressions/$name")
        echo "== replaying fuzz_$name"
        "$program" -runs=0 -seed=1 "${fuzz_limits[@]}" -artifact_prefix="$sanitize_dir/fuzz-artifacts/$name-" \
            "${inputs[@]}" 2>"$sanitize_dir/fuzz-artifacts/$name.log" ||
            { cat "$sanitize_dir/fuzz-artifacts/$name.log"; return 1; }
    done
}

command=${1:-}
[ $# -gt 0 ] && shift

case "$command" in
run)
    "$root/scripts/install-deps.sh"
    configure "$build_dir" RelWithDebInfo
    # The program and what it links, not the tests and benchmarks: the first start comes soonest.
    build "$build_dir" --target SentrovaVault
    exec "$build_dir/bin/SentrovaVault" "$@"
    ;;
test)
    "$root/scripts/install-deps.sh"
    # A wrong include is reported in seconds, before anything is built.
    python3 "$root/scripts/check-layers.py"
    # The tests below the windows are built and run once, in the sanitizer tree.
    configure "$build_dir" RelWithDebInfo -DSV_SANITIZED_TESTS_ELSEWHERE=ON
    build "$build_dir"
    cd "$build_dir"
    ctest --output-on-failure --parallel "$jobs" --label-exclude x11 "$@"
    # Tests of the X11 desktop get a private X server of their own.
    "$root/scripts/with-x11.sh" ctest --output-on-failure --parallel "$jobs" --label-regex x11 --no-tests=ignore "$@"
    build_sanitizer_tree
    # The leak suppressions match function names, so the reports must be symbolized.
    (cd "$sanitize_dir" && ASAN_SYMBOLIZER_PATH="$symbolizer" \
        LSAN_OPTIONS="suppressions=$root/scripts/sanitizer/lsan.supp:external_symbolizer_path=$symbolizer" \
        ctest --output-on-failure --parallel "$jobs" --label-exclude 'gui|x11' "$@")
    replay_fuzz_inputs
    ;;
bench)
    "$root/scripts/install-deps.sh"
    bench_dir="$build_dir-release"
    configure "$bench_dir" Release
    build "$bench_dir"
    for program in "$bench_dir"/bin/bench_*; do
        [ -x "$program" ] || continue
        echo "== $(basename "$program")"
        "$program" "$@"
    done
    ;;
bench-peer)
    "$root/scripts/install-deps.sh"
    bench_dir="$build_dir-release"
    configure "$bench_dir" Release
    build "$bench_dir" --target bench_open bench_view
    python3 "$root/scripts/bench-peer.py" "$bench_dir/bin"
    ;;
fuzz)
    "$root/scripts/install-deps.sh"
    build_sanitizer_tree
    seconds=${1:-60}
    for program in "$sanitize_dir"/bin/fuzz_*; do
        name=${program##*/fuzz_}
        corpus="$sanitize_dir/corpus/$name"
        mkdir -p "$corpus"
        echo "== fuzz_$name for $seconds s"
        # New inputs go to the build's corpus; the seeds in the source tree stay as committed.
        (cd "$sanitize_dir" && "$program" -max_total_time="$seconds" "${fuzz_limits[@]}" $(fuzz_dict "$name") \
            -print_final_stats=1 "$corpus" "$root/fuzz/corpus/$name")
    done
    ;;
format)
    git -C "$root" ls-files '*.cpp' '*.h' | (cd "$root" && xargs clang-format -i)
    ;;
*)
    usage
    [ -z "$command" ] || exit 2
    ;;
esac

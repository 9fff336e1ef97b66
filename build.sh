#!/usr/bin/env bash
# The one entry point: installs what is missing, configures, builds, then runs, tests or benchmarks.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=${SV_BUILD_DIR:-"$root/build"}
jobs=$(nproc)

usage() {
    cat <<USAGE
usage: ./build.sh run|test|bench|fuzz|format [arguments for the program or benchmarks]
  run     install dependencies, build, start Sentrova Vault
  test    install dependencies, build, run every test
  bench   install dependencies, build in release mode, run the benchmarks
  fuzz    build the fuzz targets with clang and the sanitizers, run each [seconds, default 60]
  format  reformat the sources with clang-format
USAGE
}

configure() {
    local dir=$1 type=$2
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" >/dev/null
}

build() {
    local dir=$1
    shift
    cmake --build "$dir" --parallel "$jobs" "$@"
}

command=${1:-}
[ $# -gt 0 ] && shift

case "$command" in
run)
    "$root/scripts/install-deps.sh"
    configure "$build_dir" RelWithDebInfo
    build "$build_dir"
    program="$build_dir/bin/SentrovaVault"
    if [ -x "$program" ]; then
        exec "$program" "$@"
    fi
    echo "Everything is built; no program is built yet, only the libraries and their tests."
    ;;
test)
    "$root/scripts/install-deps.sh"
    configure "$build_dir" RelWithDebInfo
    build "$build_dir"
    cd "$build_dir"
    ctest --output-on-failure --parallel "$jobs" --label-exclude x11 "$@"
    # Tests of the X11 desktop get a private X server of their own.
    "$root/scripts/with-x11.sh" ctest --output-on-failure --parallel "$jobs" --label-regex x11 --no-tests=ignore "$@"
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
fuzz)
    "$root/scripts/install-deps.sh" fuzz
    fuzz_dir="$build_dir-fuzz"
    CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DSV_FUZZ=ON -DSV_BUILD_TESTS=OFF -DSV_BUILD_BENCH=OFF >/dev/null
    build "$fuzz_dir"
    seconds=${1:-60}
    for program in "$fuzz_dir"/bin/fuzz_*; do
        name=${program##*/fuzz_}
        corpus="$fuzz_dir/corpus/$name"
        mkdir -p "$corpus"
        echo "== fuzz_$name for $seconds s"
        "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
            "$corpus" "$root/fuzz/$name/corpus"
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

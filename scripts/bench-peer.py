#!/usr/bin/env python3
"""Our open, save and search beside the peer command-line client's open, ls and search on the same data set.

Both run pinned to the same CPUs and interleaved size by size, so that a busy machine slows both alike.
Key derivation is taken out on both sides: ours by the benchmarks that open with the key at hand, the
peer's by the shared peer script's variant with a single AES-KDF round, less its process start. Prints
one Markdown table of ratios, with peak resident memory.

usage: scripts/bench-peer.py BENCH_BIN_DIR   (./build.sh bench-peer builds the benchmarks and calls it)
environment: SIZES="1000 10000 100000", CPUS=0,1, REPS=3 (our repetitions), RUNS=3 (peer runs),
             WARMUP=1 (peer runs not counted), PEER_BENCH=path of the shared peer script,
             WORK=scratch folder for the peer's files
"""
import json
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SIZES = [int(n) for n in os.environ.get("SIZES", "1000 10000 100000").split()]
CPUS = os.environ.get("CPUS", "0,1")
REPS = os.environ.get("REPS", "3")
RUNS = os.environ.get("RUNS", "3")
WARMUP = os.environ.get("WARMUP", "1")
WORK = Path(os.environ.get("WORK", Path(tempfile.gettempdir()) / "sv-bench-peer"))


def log(text):
    print(f"[bench-peer] {text}", file=sys.stderr, flush=True)


def peer_script():
    if "PEER_BENCH" in os.environ:
        return Path(os.environ["PEER_BENCH"])
    for folder in (ROOT.parent, ROOT.parent.parent):
        candidate = folder / "shared" / "peers" / "bench" / "peer-bench.sh"
        if candidate.is_file():
            return candidate
    return None


def pinned(command):
    return ["taskset", "-c", CPUS] + command


def ours(program, pattern):
    """The minimum over the repetitions of each benchmark matching pattern: time in ms and counters."""
    if not program.is_file():
        return {}
    out = subprocess.run(pinned([str(program), f"--benchmark_filter={pattern}", f"--benchmark_repetitions={REPS}",
                                 "--benchmark_format=json"]), check=True, capture_output=True, text=True,
                         env=dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))).stdout
    best = {}
    for run in json.loads(out)["benchmarks"]:
        if run.get("run_type") != "iteration":
            continue
        name = run["run_name"].removesuffix("/real_time")
        factor = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run["time_unit"]]
        figures = {key: value for key, value in run.items() if isinstance(value, (int, float))}
        figures["ms"] = run["real_time"] * factor
        if name not in best or figures["ms"] < best[name]["ms"]:
            best[name] = figures
    return best


def peer(script, n):
    """The peer's figures at n entries under the cheap key derivation, or why there are none (True first
    when a tool is missing)."""
    env = dict(os.environ, SIZES=str(n), RUNS=RUNS, WARMUP=WARMUP, KEEP="1", WORK=str(WORK))
    # SIGPIPE stays ignored in the script: its checks pipe the client into "grep -q", and under pipefail
    # a client killed by the early close fails the whole run at random.
    done = subprocess.run(pinned(["bash", str(script)]), env=env, capture_output=True, text=True,
                          restore_signals=False)
    if done.returncode != 0:
        # The script checks its tools first and stops with 2 and "missing: ..." when one is not installed.
        return done.returncode == 2, (done.stderr.strip().splitlines() or ["failed"])[-1]
    results = (WORK / "results.md").read_text()
    row = re.search(rf"^\| {n} \| cheap \| ([\d.]+) / [\d.]+ \| ([\d.]+) / [\d.]+ .*?\| ([\d.]+) \|$", results, re.M)
    start = re.search(r"\(process start\) \| ([\d.]+) / [\d.]+ ms", results)
    if not row or not start:
        return None, "its results could not be read"
    start_ms = float(start.group(1))
    return {"open": float(row.group(1)) - start_ms, "search": float(row.group(2)) - float(row.group(1)),
            "rss": float(row.group(3))}, None


def ratio(a, b):
    return f"{a / b:.2f}" if a is not None and b else "n/a"


def figure(value, digits=1):
    return "n/a" if value is None else f"{value:.{digits}f}"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    bench_dir = Path(sys.argv[1])
    script = peer_script()
    skipped = None
    if script is None:
        skipped = "the shared peer script was not found (set PEER_BENCH)"
        log(f"peer skipped: {skipped}; our figures only")

    rows = []
    for n in SIZES:
        log(f"ours, {n} entries")
        opened = ours(bench_dir / "bench_open", rf"BM_(OpenWithoutKeyDerivation|Save)/(Database|Container)/{n}(/|$)")
        search = ours(bench_dir / "bench_view",
                      rf"(FilterAsYouType/entries:{n}/typed:1|FirstKeystrokeOfASearch/{n}|KeystrokeAfterAnEdit/{n})(/|$)")
        theirs = None
        if not skipped:
            log(f"peer, {n} entries")
            theirs, why = peer(script, n)
            if theirs is True:
                skipped, theirs = why, None
                log(f"peer skipped: {skipped}; our figures only")
            elif why:
                theirs = None
                log(f"peer at {n} entries: {why}")

        def get(name, key="ms"):
            return opened.get(name, {}).get(key)

        plain, container = get(f"BM_OpenWithoutKeyDerivation/Database/{n}"), get(
            f"BM_OpenWithoutKeyDerivation/Container/{n}")
        plain_peak = get(f"BM_OpenWithoutKeyDerivation/Database/{n}", "added_peak_MiB")
        container_peak = get(f"BM_OpenWithoutKeyDerivation/Container/{n}", "added_peak_MiB")
        per_entry = get(f"BM_OpenWithoutKeyDerivation/Database/{n}", "KiB_per_entry")
        quick = search.get(f"FilterAsYouType/entries:{n}/typed:1", {}).get("ms")
        first_key = search.get(f"FirstKeystrokeOfASearch/{n}", {}).get("ms")
        after_edit = search.get(f"KeystrokeAfterAnEdit/{n}", {}).get("ms")
        peer_open = theirs["open"] if theirs else None
        peer_rss = theirs["rss"] if theirs else None
        peer_search = theirs["search"] if theirs and theirs["search"] > 0 else None
        rows += [
            (n, "open minus key derivation, ms", figure(plain), "peer: open + ls", figure(peer_open),
             ratio(plain, peer_open)),
            (n, "peak memory of the open, MiB", figure(plain_peak), "peer: peak RSS of ls", figure(peer_rss),
             ratio(plain_peak, peer_rss)),
            (n, "memory per entry, KiB", figure(per_entry, 2), "peer: peak RSS / entries",
             figure(peer_rss * 1024 / n if peer_rss else None, 2),
             ratio(per_entry, peer_rss * 1024 / n if peer_rss else None)),
            (n, "quick search, one keystroke, ms", figure(quick), "peer: search less open + ls", figure(peer_search),
             ratio(quick, peer_search)),
            (n, "quick search, first keystroke of a search, ms", figure(first_key), "peer: search less open + ls",
             figure(peer_search), ratio(first_key, peer_search)),
            (n, "quick search, keystroke after an entry was edited, ms", figure(after_edit),
             "peer: search less open + ls", figure(peer_search), ratio(after_edit, peer_search)),
        ]
        for kind in ("Database", "Container"):
            save = f"BM_Save/{kind}/{n}"
            opening = plain if kind == "Database" else container
            rows += [
                (n, f"save, {kind.lower()}, ms", figure(get(save)), "our open minus key derivation", figure(opening),
                 ratio(get(save), opening)),
                (n, f"peak memory of the save, {kind.lower()}, MiB", figure(get(save, "save_peak_MiB")),
                 "our peak after the open", figure(get(save, "open_peak_MiB")),
                 ratio(get(save, "save_peak_MiB"), get(save, "open_peak_MiB"))),
            ]
        rows += [
            (n, "container open minus key derivation, ms", figure(container), "our plain file open", figure(plain),
             ratio(container, plain)),
            (n, "peak memory of the container open, MiB", figure(container_peak), "our plain file open",
             figure(plain_peak), ratio(container_peak, plain_peak)),
        ]

    print(f"Ours beside the peer on CPUs {CPUS}, interleaved; minimum of {REPS} repetitions (ours) "
          f"and of {RUNS} runs (peer); key derivation taken out on both sides.")
    if skipped:
        print(f"\nPeer skipped: {skipped}")
    print("\n| N | work | ours | against | theirs | ratio |\n| --- | --- | --- | --- | --- | --- |")
    for row in rows:
        print("| " + " | ".join(str(cell) for cell in row) + " |")


if __name__ == "__main__":
    main()

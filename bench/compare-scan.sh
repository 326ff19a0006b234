#!/usr/bin/env bash
# One build against another: the whole offline scan of 5,000 installed games
# with an app cache of 50,000 (bench_scan's AppCacheScan, and
# AppCacheScanWithPlayerData: every app's store tags, the account's
# collections and achievement counts), each as one appinfo.vdf and as 256
# shards, and the process's start to its first frame (bench_frame's
# StartToFirstFrame, and StartToFirstFrameWithPlayerData with that library).
# The machine's speed drifts, so the two builds run in turns, A B then B A,
# ROUNDS times, on the same few processors; each run takes 15 repetitions of
# each scan (3 of each start, each its median of 15). Printed per benchmark:
# each build's median over all its repetitions in ms, the ratio B/A of the
# two medians of each round (median of the rounds, lowest and highest) and
# what the scan added to the peak resident memory (median and most of all
# repetitions). The runs' JSON stays in OUT. The bound for store tags and
# achievement counts against the build before them: AppCacheScanWithPlayerData
# at most 1.10, the first frame unmoved.
#   bench/compare-scan.sh BUILD_A BUILD_B [ROUNDS (6)] [CPUS (2-5)]
# Each BUILD a release tree with both benchmarks built:
#   cmake --preset release -B DIR && cmake --build DIR -j8 --target bench_scan bench_frame
# About a minute a round. OUT (default a new folder under /tmp) from the
# environment. The build from before achievement counts: a detached worktree
# at 24f229f^ with this tree's tests/support/AppInfoWriter.{h,cpp} and
# bench/{bench_scan.cpp,bench_frame.cpp,CacheLibrary.h} copied in, built as
# above.
set -euo pipefail
[[ $# -ge 2 ]] || { sed -n '2,/^set /p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2; }
a=$(realpath "$1")
b=$(realpath "$2")
rounds=${3:-6}
cpus=${4:-2-5}
out=${OUT:-$(mktemp -d /tmp/compare-scan.XXXXXX)}
mkdir -p "$out"
for build in "$a" "$b"; do
  for bench in bench_scan bench_frame; do
    [[ -x $build/bench/$bench ]] || { echo "no $build/bench/$bench: build it first" >&2; exit 2; }
  done
done

run() { # build label round
  taskset -c "$cpus" "$1/bench/bench_scan" --benchmark_filter='^AppCacheScan' --benchmark_repetitions=15 \
    --benchmark_min_time=0.2 --benchmark_out_format=json --benchmark_out="$out/scan-$2-$3.json" >/dev/null 2>&1
  taskset -c "$cpus" "$1/bench/bench_frame" --benchmark_filter='^StartToFirstFrame' --benchmark_repetitions=3 \
    --benchmark_out_format=json --benchmark_out="$out/frame-$2-$3.json" >/dev/null 2>&1
}
echo "A: $a"
echo "B: $b"
echo "$rounds rounds on processors $cpus; the runs in $out; load $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 1; r <= rounds; ++r)); do
  if ((r % 2)); then run "$a" A "$r"; run "$b" B "$r"; else run "$b" B "$r"; run "$a" A "$r"; fi
  echo "round $r of $rounds done"
done

python3 - "$out" "$rounds" <<'EOF'
import json, statistics, sys
out, rounds = sys.argv[1], int(sys.argv[2])

def runs(kind, label, r):
    """name -> the repetitions' (ms, extra peak RSS MiB, counters)"""
    found = {}
    for b in json.load(open(f"{out}/{kind}-{label}-{r}.json"))["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        ms = b["median_ms"] if "median_ms" in b else b["real_time"]
        found.setdefault(b["run_name"], []).append((ms, b.get("extra_peak_rss_MiB"), b))
    return found

for kind in ("scan", "frame"):
    every = {label: [runs(kind, label, r) for r in range(1, rounds + 1)] for label in "AB"}
    # Only what both builds measured in every round: a later build may add benchmarks.
    names = [n for n in every["A"][0] if all(n in rnd for l in "AB" for rnd in every[l])]
    print()
    print(f"{'benchmark':58} {'A ms':>8} {'B ms':>8}  {'B/A of the rounds':24}" +
          ("  extra peak RSS MiB, median/most: A | B" if kind == "scan" else ""))
    for name in names:
        med = {l: statistics.median(t[0] for rnd in every[l] for t in rnd.get(name, [])) for l in "AB"}
        ratios = sorted(statistics.median(t[0] for t in every["B"][i][name]) /
                        statistics.median(t[0] for t in every["A"][i][name]) for i in range(rounds))
        line = (f"{name:58} {med['A']:8.2f} {med['B']:8.2f}  "
                f"{statistics.median(ratios):.3f} ({ratios[0]:.3f} to {ratios[-1]:.3f})")
        if kind == "scan":
            rss = {l: [t[1] for rnd in every[l] for t in rnd.get(name, [])] for l in "AB"}
            line += "  " + " | ".join(f"{statistics.median(rss[l]):.2f}/{max(rss[l]):.2f}" for l in "AB")
            last = {l: every[l][-1][name][-1][2] for l in "AB"}
            line += "  (tags " + "/".join(f"{last[l].get('store_tags', -1):.0f}" for l in "AB") + \
                    ", achievement counts " + "/".join(f"{last[l].get('achievement_counts', -1):.0f}" for l in "AB") + ")"
        print(line)
print()
print("tags, achievement counts: what each build's scan read (-1: a build that reads none)")
EOF

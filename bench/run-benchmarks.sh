#!/usr/bin/env bash
# Measures pulldist's reading passes side by side with the naive
# getline + strtod reader and with wc -l on the same file, peak memory on a
# 10 MB and a 1 GB file, and the parser and result-file benchmarks.
#   bash bench/run-benchmarks.sh [LINES]     (default 10,000,000 lines, about 630 MB)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
lines=${1:-10000000}

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPULLDIST_BENCHMARKS=ON -DPULLDIST_TESTS=OFF > /dev/null
cmake --build build-bench -j "$(nproc)" > /dev/null
bin=build-bench
data=bench-data
mkdir -p "$data"

make_file() {  # make_file NAME LINES: generated once, reused while its size fits
  if [ ! -s "$data/$1" ] || [ "$(wc -l < "$data/$1")" -ne "$2" ]; then
    "$bin/bench/generateTrajectory" "$data/$1" "$2"
  fi
}
make_file FR.txt "$lines"
make_file FR-10MB.txt 160000
make_file FR-1GB.txt 16000000

seconds() { /usr/bin/env python3 -c '
import subprocess, sys, time
t = time.perf_counter(); subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
print("%.3f" % (time.perf_counter() - t))' "$@"; }

peak_kib() {  # peak resident memory of a 3-stage run of pulldist on FILE, in KiB
  local dir; dir=$(mktemp -d)
  ln -s "$top/$data/$1" "$dir/FR.txt"
  /usr/bin/env python3 -c '
import resource, subprocess, sys
subprocess.run([sys.argv[1]], cwd=sys.argv[2], stdin=open(sys.argv[3]), stdout=subprocess.DEVNULL, check=True)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$top/$bin/pulldist" "$dir" "$top/bench/answers.txt"
  rm -rf "$dir"
}

size=$(stat -c %s "$data/FR.txt")
cat "$data/FR.txt" > /dev/null  # into the page cache, so every reader below reads from memory

run_dir=$(mktemp -d)
ln -s "$top/$data/FR.txt" "$run_dir/FR.txt"
t0=$(date +%s.%N)
(cd "$run_dir" && "$top/$bin/pulldist" < "$top/bench/answers.txt" > /dev/null)
t1=$(date +%s.%N)
rm -rf "$run_dir"
run=$(python3 -c "print('%.3f' % ($t1 - $t0))")
naive=$(seconds "$bin/bench/naiveReader" "$data/FR.txt")
wcl=$(seconds wc -l "$data/FR.txt")

passes=$("$bin/bench/passTimer" "$data/FR.txt")
echo
echo "File: $data/FR.txt, $lines lines, $size bytes"
echo "$passes"
python3 - "$size" "$run" "$naive" "$wcl" "$passes" <<'PY'
import re, sys
size, run, naive, wc = (float(x) for x in sys.argv[1:5])
passes = dict(re.findall(r"^(\S[^:]*):\s+([0-9.]+) s", sys.argv[5], re.M))
stage1, counting = float(passes["stage-1 pass"]), float(passes["counting pass"])
mb = size / 1e6
print("whole 3-stage run of pulldist:    %.3f s (three passes and the result files)" % run)
for name, t in (("stage-1 pass", stage1), ("counting pass", counting)):
    print("%-32s  %.3f s, %.0f MB/s: %.2f times as fast as the naive pass, %.1f times as slow as wc -l"
          % (name + ":", t, mb / t, naive / t, t / wc))
print("naive getline + strtod pass:      %.3f s, %.0f MB/s" % (naive, mb / naive))
print("wc -l (reading the bytes at all): %.3f s, %.0f MB/s" % (wc, mb / wc))
PY
echo "peak resident memory, 10 MB file: $(peak_kib FR-10MB.txt) KiB"
echo "peak resident memory, 1 GB file:  $(peak_kib FR-1GB.txt) KiB"
echo
"$bin/bench/numberParserBenchmark"

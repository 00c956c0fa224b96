#!/usr/bin/env bash
# Measures pulldist's reading passes side by side with the naive
# getline + strtod reader and with wc -l on the same file, whole runs and
# passes in every common number form on one thread and on the default
# number (the cores available), peak memory on a 10 MB and a 1 GB file, and
# the parser and result-file benchmarks.
#   [ROUNDS=N] bash bench/run-benchmarks.sh [LINES] [FORM_LINES]
# (default 10,000,000 lines, about 630 MB, for the main file; 3,000,000 lines
# for the file of each number form; every time the least of N runs, 3 by default)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
lines=${1:-10000000}
form_lines=${2:-3000000}

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPULLDIST_BENCHMARKS=ON -DPULLDIST_TESTS=OFF > /dev/null
cmake --build build-bench -j "$(nproc)" > /dev/null
bin=build-bench
data=bench-data
mkdir -p "$data"

make_file() {  # make_file NAME LINES [FORM]: generated once, reused while its size fits
  if [ ! -s "$data/$1" ] || [ "$(wc -l < "$data/$1")" -ne "$2" ]; then
    "$bin/bench/generateTrajectory" "$data/$1" "$2" "${3:-mixed}"
  fi
}
make_file FR.txt "$lines"
make_file FR-10MB.txt 160000
make_file FR-1GB.txt 16000000

# Every time below is the least of ROUNDS runs (default 3): on a machine shared
# with other work the least is the run that other work disturbed least.
rounds=${ROUNDS:-3}

seconds() { /usr/bin/env python3 -c '
import subprocess, sys, time
best = None
for _ in range(int(sys.argv[1])):
    t = time.perf_counter(); subprocess.run(sys.argv[2:], check=True, stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    t = time.perf_counter() - t
    best = t if best is None else min(best, t)
print("%.3f" % best)' "$rounds" "$@"; }

# whole_run FILE THREADS [ANSWERS]: seconds of a 3-stage run of pulldist on
# FILE, from the answers to the last result file; THREADS empty for the default.
whole_run() {
  local dir; dir=$(mktemp -d)
  ln -s "$top/$data/$1" "$dir/FR.txt"
  /usr/bin/env python3 -c '
import subprocess, sys, time
threads = ["--threads", sys.argv[4]] if sys.argv[4] else []
best = None
for _ in range(int(sys.argv[5])):
    t = time.perf_counter()
    subprocess.run([sys.argv[1]] + threads, cwd=sys.argv[2], stdin=open(sys.argv[3]), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    t = time.perf_counter() - t
    best = t if best is None else min(best, t)
print("%.3f" % best)' "$top/$bin/pulldist" "$dir" "$top/bench/${3:-answers.txt}" "$2" "$rounds"
  rm -rf "$dir"
}

# pass_times FILE THREADS [SCALE]: passTimer's figures, each the least of ROUNDS runs.
pass_times() {
  for _ in $(seq "$rounds"); do "$bin/bench/passTimer" "$@"; done | /usr/bin/env python3 -c '
import re, sys
best = {}
for line in sys.stdin:
    m = re.match(r"^(\S[^:]*):\s+([0-9.]+) s", line)
    if m:
        best[m.group(1)] = min(best.get(m.group(1), float("inf")), float(m.group(2)))
for name, t in best.items():
    print("%-20s %.3f s" % (name + ":", t))'
}

peak_kib() {  # peak resident memory of a 3-stage run of pulldist on FILE with THREADS (empty: default), in KiB
  local dir; dir=$(mktemp -d)
  ln -s "$top/$data/$1" "$dir/FR.txt"
  if [ -x /usr/bin/time ]; then
    # GNU time: a small parent, so that its own memory hides no smaller peak.
    local threads=(); [ -n "${2:-}" ] && threads=(--threads "$2")
    (cd "$dir" && /usr/bin/time -f %M "$top/$bin/pulldist" "${threads[@]}" < "$top/bench/answers.txt" 2>&1 > /dev/null | tail -n 1)
  else
    # A forked Python child counts Python's own memory: no figure below about 14 MB.
    /usr/bin/env python3 -c '
import resource, subprocess, sys
threads = ["--threads", sys.argv[4]] if sys.argv[4] else []
subprocess.run([sys.argv[1]] + threads, cwd=sys.argv[2], stdin=open(sys.argv[3]), stdout=subprocess.DEVNULL, check=True)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$top/$bin/pulldist" "$dir" "$top/bench/answers.txt" "${2:-}"
  fi
  rm -rf "$dir"
}

cores=$(python3 -c 'import os; print(len(os.sched_getaffinity(0)))')
size=$(stat -c %s "$data/FR.txt")
cat "$data/FR.txt" > /dev/null  # into the page cache, so every reader below reads from memory

run=$(whole_run FR.txt 1)
run_default=$(whole_run FR.txt "")
naive=$(seconds "$bin/bench/naiveReader" "$data/FR.txt")
wcl=$(seconds wc -l "$data/FR.txt")
passes=$(pass_times "$data/FR.txt" 1)
passes_default=$(pass_times "$data/FR.txt" 0)
echo
echo "File: $data/FR.txt, $lines lines, $size bytes; default threads: the $cores cores available"
echo "$passes"
python3 - "$size" "$run" "$run_default" "$naive" "$wcl" "$cores" "$passes" "$passes_default" <<'PY'
import re, sys
size, run, run_default, naive, wc = (float(x) for x in sys.argv[1:6])
cores = sys.argv[6]
def parse(text):
    p = dict(re.findall(r"^(\S[^:]*):\s+([0-9.]+) s", text, re.M))
    return float(p["stage-1 pass"]), float(p["counting pass"])
mb = size / 1e6
print("whole 3-stage run of pulldist:    %.3f s on one thread, %.3f s on %s (three passes and the result files)"
      % (run, run_default, cores))
for threads, text in (("one thread", sys.argv[7]), (cores + " threads", sys.argv[8])):
    for name, t in zip(("stage-1 pass", "counting pass"), parse(text)):
        print("%-32s  %.3f s, %.0f MB/s: %.2f times as fast as the naive pass, %.1f times the wc -l time"
              % (name + ", " + threads + ":", t, mb / t, naive / t, t / wc))
print("naive getline + strtod pass:      %.3f s, %.0f MB/s" % (naive, mb / naive))
print("wc -l (reading the bytes at all): %.3f s, %.0f MB/s" % (wc, mb / wc))
PY
echo "peak resident memory, 10 MB file: $(peak_kib FR-10MB.txt 1) KiB on one thread, $(peak_kib FR-10MB.txt) KiB on $cores"
echo "peak resident memory, 1 GB file:  $(peak_kib FR-1GB.txt 1) KiB on one thread, $(peak_kib FR-1GB.txt) KiB on $cores"

# The same steps in every common number form: a whole run against the plain
# reader reading the file once per stage, and the passes, on one thread and
# on the default number.
echo
echo "Number forms, $form_lines lines each; plain reader: getline + strtod, three passes (one per stage)"
printf '| %-8s | %5s | %7s | %7s %6s | %7s %6s | %8s %8s | %8s %8s |\n' form B/line plain run-1 ratio \
  "run-$cores" ratio "MB/s-1" "(count)" "pass/wc" "(count)"
for numberForm in "%.6f:6f" "%e:e" "%.9f:9f" "%.10g:10g" "integers:int" "%.17g:17g" "repr:repr" "%.18e:18e" \
            "tabs:tabs" "crlf:crlf"; do
  form=${numberForm%%:*} name=${numberForm##*:}
  make_file "FR-$name.txt" "$form_lines" "$form"
  file="$data/FR-$name.txt"
  cat "$file" > /dev/null
  fsize=$(stat -c %s "$file")
  plain=$(seconds "$bin/bench/naiveReader" "$file" 3)
  answers=answers.txt scale=1
  [ "$name" = int ] && answers=answers-integers.txt scale=1000  # positions in mÅ
  one=$(whole_run "FR-$name.txt" 1 "$answers")
  all=$(whole_run "FR-$name.txt" "" "$answers")
  wcf=$(seconds wc -l "$file")
  p1=$(pass_times "$file" 1 "$scale")
  pd=$(pass_times "$file" 0 "$scale")
  python3 - "$form" "$fsize" "$form_lines" "$plain" "$one" "$all" "$wcf" "$p1" "$pd" <<'PY'
import re, sys
form = sys.argv[1]
size, lines, plain, one, full, wc = (float(x) for x in sys.argv[2:8])
def parse(text):
    p = dict(re.findall(r"^(\S[^:]*):\s+([0-9.]+) s", text, re.M))
    return float(p["stage-1 pass"]), float(p["counting pass"])
s1, c1 = parse(sys.argv[8])
sd, cd = parse(sys.argv[9])
mb = size / 1e6
print("| %-8s | %5.0f | %6.2fs | %6.2fs %5.1fx | %6.2fs %5.1fx | %8.0f %8.0f | %7.1fx %7.1fx |"
      % (form, size / lines, plain, one, plain / one, full, plain / full, mb / s1, mb / c1, sd / wc, cd / wc))
PY
done
echo
"$bin/bench/numberParserBenchmark"

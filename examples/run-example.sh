#!/usr/bin/env bash
# Builds pulldist, takes the small simulated pulling run kept in examples/
# (or, with --simulate, simulates a longer one with pulldist-simulate), analyses
# it in a scratch folder with the answers in examples/answers.txt, and draws
# the plots with the exact PMF of the model beside the estimates.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

cmake -S . -B build > /dev/null
cmake --build build -j "$(nproc)" --target pulldist pulldist-simulate > /dev/null

scratch="$top/run/example"
rm -rf "$scratch"
mkdir -p "$scratch"
if [ "${1:-}" = "--simulate" ]; then
  ./build/pulldist-simulate --dir "$scratch"
else
  cp examples/FR.txt examples/exactPMF.txt "$scratch"/
fi
cp examples/answers.txt "$scratch"/

cd "$scratch"
"$top/build/pulldist" < answers.txt

python=""
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import matplotlib' > /dev/null 2>&1; then python=$candidate; break; fi
done
if [ -n "$python" ]; then
  "$python" "$top/tools/pulldist-plot" --exact exactPMF.txt --temperature 300 --out plots > /dev/null
  pictures="$scratch/plots/ (pmf.png, work_distributions.png, velocity_distributions.png, and .svg)"
else
  pictures="none: no python3 with matplotlib (bash scripts/install-dependencies.sh installs it)"
fi
cat <<MSG
Results:  $scratch/velocity_distributions/, $scratch/work_distributions/
Summary:  $scratch/work_distributions/workPeaksAndAverages.txt
Exact:    $scratch/exactPMF.txt
Pictures: $pictures
MSG

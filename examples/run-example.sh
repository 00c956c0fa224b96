#!/usr/bin/env bash
# Builds pulldist, takes the simulated pulling run kept in examples/ (or, with
# --simulate, simulates a run of the same model four times as long with
# pulldist-simulate; with --one-way, 200 one-way pulls of the same model, each
# from equilibrium at 2.5 Angstrom), analyses it in a scratch folder with the
# answers in examples/answers.txt at the model's 300 K, and draws the plots
# with the exact PMF of the model beside the estimates.
#
# What it needs and lacks (a compiler, CMake, numpy, pandas, matplotlib) it
# installs through scripts/install-dependencies.sh when run as root on Debian;
# otherwise that script says in one line what to install. It also makes the
# Python package of this clone (python/pulldist) importable by the python3
# that has numpy and pandas, through a pulldist-clone.pth file in that
# interpreter's per-user site folder (as `pip install -e` would), so that
# `python3 -c "import pulldist; r = pulldist.read('run/example')"` works; a
# python3 on PATH that lacks numpy and pandas, but has the ABI of the system's
# python3 that has them, is shown the system's modules after its own.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

bash scripts/install-dependencies.sh --example || true
for tool in cmake g++; do
  command -v "$tool" >/dev/null || { echo "run-example.sh: $tool is needed to build pulldist" >&2; exit 1; }
done

# Configured after the installation, so that the plotting script built beside
# pulldist starts with the python3 that has numpy, pandas and matplotlib.
cmake -S . -B build > /dev/null
cmake --build build -j "$(nproc)" --target pulldist pulldist-simulate > /dev/null

scratch="$top/run/example"
[ "${1:-}" = "--one-way" ] && scratch="$top/run/example-one-way"
rm -rf "$scratch"
mkdir -p "$scratch"
if [ "${1:-}" = "--one-way" ]; then
  # The model of examples/README.md pulled one way, from the start of the
  # analysed range to its end, 200 times at 100 Angstrom/ns (about 0.5 kT
  # dissipated over the range): the PMF is in pmfOneWay.txt.
  ./build/pulldist-simulate --one-way --from 2.5 --to 7.5 --speed 100 --cycles 200 --spring 100 --timestep 20 \
    --substeps 20 --seed 3 --dir "$scratch"
elif [ "${1:-}" = "--simulate" ]; then
  # The model of examples/README.md, 320 cycles instead of 80, another seed.
  ./build/pulldist-simulate --from 2.19 --to 7.81 --speed 1000 --cycles 320 --spring 100 --timestep 20 \
    --substeps 20 --seed 2 --dir "$scratch"
else
  cp examples/FR.txt examples/exactPMF.txt "$scratch"/
fi
cp examples/answers.txt "$scratch"/

cd "$scratch"
"$top/build/pulldist" --temperature 300 < answers.txt

# build/pulldist-plot hands itself over to a python3 with numpy, pandas and
# matplotlib, or says in one line on standard error what to install.
if written=$("$top/build/pulldist-plot" --exact exactPMF.txt --temperature 300 --out plots); then
  names=$(printf '%s\n' "$written" | sed -n 's|^plots/\(.*\)\.png$|\1|p' | paste -sd, - | sed 's/,/, /g')
  pictures="$scratch/plots/ ($names; .png and .svg, numbers in .txt)"
else
  pictures="none (see the line above)"
fi
# Whether the python3 $1 imports numpy and pandas, which the package needs.
has_numpy_pandas() { "$1" -c 'import numpy, pandas' >/dev/null 2>&1; }
# The per-user site folder of the python3 $1, or nothing where it has none.
user_site() {
  "$1" -c 'import site; print(site.getusersitepackages() if site.ENABLE_USER_SITE else "")' 2>/dev/null || true
}

# A python3 on PATH without numpy and pandas but of the same ABI as a system
# python3 that has them (a pyenv 3.11 beside Debian's 3.11): their modules
# are made visible to it, after its own, by a .pth file in its per-user site
# folder that names the system's module folder; remove the file to undo.
bridged=""
system=/usr/bin/python3
if command -v python3 >/dev/null && ! has_numpy_pandas python3 && [ "$(command -v python3)" != "$system" ] &&
   has_numpy_pandas "$system"; then
  abi='import sysconfig; print(sysconfig.get_config_var("SOABI"))'
  if [ "$(python3 -c "$abi" 2>/dev/null)" = "$("$system" -c "$abi" 2>/dev/null)" ]; then
    modules=$("$system" -c 'import os, numpy; print(os.path.dirname(os.path.dirname(numpy.__file__)))')
    site=$(user_site python3)
    if [ -n "$site" ] && mkdir -p "$site" && printf '%s\n' "$modules" > "$site/pulldist-system-modules.pth" &&
       has_numpy_pandas python3; then
      bridged="; python3 on PATH ($(command -v python3)) lacked numpy and pandas: it sees those of $system, of the same ABI, after its own modules, through $site/pulldist-system-modules.pth (remove it to undo)"
    fi
  fi
fi

# The package importable by the first python3 that has numpy and pandas.
python=""
for candidate in python3 /usr/bin/python3; do
  if has_numpy_pandas "$candidate"; then python=$candidate; break; fi
done
folder=""
if [ -n "$python" ]; then
  folder=$(user_site "$python")
fi
if [ -n "$folder" ] && mkdir -p "$folder" && printf '%s\n' "$top/python" > "$folder/pulldist-clone.pth"; then
  where=$(command -v "$python")
  python_line="$where -c \"import pulldist; r = pulldist.read('${scratch#$top/}')\" (from $top; $folder/pulldist-clone.pth points at $top/python)"
  if [ "$(command -v python3)" != "$where" ]; then
    python_line="$python_line; python3 on PATH ($(command -v python3)) lacks numpy or pandas"
  fi
  python_line="$python_line$bridged"
else
  python_line="PYTHONPATH=$top/python python3 -c \"import pulldist; ...\" with a python3 that has numpy and pandas"
fi
cat <<MSG
Python:   $python_line
Results:  $scratch/velocity_distributions/, $scratch/work_distributions/
Summary:  $scratch/work_distributions/workPeaksAndAverages.txt
One-way:  $scratch/work_distributions/pmfOneWay.txt
Exact:    $scratch/exactPMF.txt
Pictures: $pictures
MSG

#!/usr/bin/env bash
# Installs what building, testing and plotting need, from Debian's packages,
# where it is missing. Run as root (CI does); a user who has the tools already
# needs nothing from here. With --example, only what examples/run-example.sh
# needs: a compiler, CMake, fast_float, nlohmann-json, and numpy, pandas and
# matplotlib for the Python package and the pictures.
#
# Exit status 0 when nothing is missing any more; 1, with one line saying what
# to install, when something is missing and cannot be installed from here.
set -euo pipefail

example_only=no
case "${1:-}" in
  "") ;;
  --example) example_only=yes ;;
  *) echo "install-dependencies.sh: unknown option '$1'; expected nothing or --example" >&2; exit 2 ;;
esac

# The Python modules that the package, pulldist-plot and its tests need: none
# is missing when one python3 (the one on PATH, or Debian's own) has them all;
# otherwise those that Debian's /usr/bin/python3 lacks, which the python3-*
# packages serve (CI runs the Python tests with it).
python_modules() {
  local python module
  for python in python3 /usr/bin/python3; do
    "$python" -c "import $(echo "$@" | tr ' ' ',')" >/dev/null 2>&1 && return 0
  done
  for module in "$@"; do
    /usr/bin/python3 -c "import $module" >/dev/null 2>&1 || need+=("python3-$module")
  done
}

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
if [ "$example_only" = yes ]; then
  python_modules numpy pandas matplotlib
else
  python_modules numpy pandas matplotlib pytest
fi
# The exactly rounded conversion of long decimals, which every build needs.
[ -f /usr/include/fast_float/fast_float.h ] || need+=(libfast-float-dev)
# The JSON of the run record.
[ -f /usr/include/nlohmann/json.hpp ] || need+=(nlohmann-json3-dev)
if [ "$example_only" = no ]; then
  [ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
  [ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
  command -v clang++ >/dev/null || need+=(clang)
  # libFuzzer's runtime for the parser's fuzz target.
  ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 || need+=(libclang-rt-14-dev)
fi

if [ ${#need[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
  echo "pulldist: missing ${need[*]}; install them (Debian, as root: apt-get install ${need[*]}; the Python modules elsewhere: python3 -m pip install numpy pandas matplotlib pytest)" >&2
  exit 1
fi
echo "Installing ${need[*]} ..."
export DEBIAN_FRONTEND=noninteractive
if ! { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null; }; then
  echo "pulldist: apt-get could not install ${need[*]}; install them by hand" >&2
  exit 1
fi

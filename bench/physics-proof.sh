#!/usr/bin/env bash
# Proves pulldist's error bars and friction profile on simulated pulling runs
# whose answer is known: the coverage of the exact PMF by the traversal-based
# and the step-based standard errors over an ensemble of seeded runs, how the
# bias grows with speed and run length, the steps dropped at bin edges, the
# diffusion coefficient recovered on a flat landscape at several speeds, the
# errors over whole pulling cycles where the system remembers, and the
# one-way estimates (cumulant, exponential average) on one-way pulls, the
# PMF of the pulled coordinate, D from one-way pulls, the cycles left out at the
# start and a planned run (bench/proofMolecule.py), and the biases no error bar
# shows, each beside what replaces it (bench/proofBiases.py).
#   bash bench/physics-proof.sh [--quick] [--jobs N] [--only coverage,edges,diffusion,verdict,memory,oneway,molecule,biases]
#                               [--before BUILD]
# Builds pulldist and pulldist-simulate (Release) in build-physics; the runs
# are made in scratch folders that are removed afterwards. Needs only python3.
# The whole proof takes about four minutes with --jobs 6, --quick about half a minute.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
cmake -S . -B build-physics -DCMAKE_BUILD_TYPE=Release -DPULLDIST_TESTS=OFF > /dev/null
cmake --build build-physics -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target pulldist pulldist-simulate > /dev/null
exec python3 bench/physicsProof.py --build build-physics "$@"

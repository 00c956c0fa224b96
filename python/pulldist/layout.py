"""Where each result table of a pulldist run lives and what its rows stand at.

One line per table: a table pulldist adds is one more line here, and read()
gives it as the attribute named in the line. `rows` says what the table's `x`
column must equal, so that a file of another run is found out:
  "bins"       the start of every position bin (the summary's x_i)
  "edges"      every bin edge, from the start of the first bin to the end of
               the last
  "edges each direction"  the edges, once for each direction of the sweeps
  None         rows of their own (pulls, the pulled coordinate's bins, ...)
"""
from dataclasses import dataclass
from typing import Optional, Tuple, Union


@dataclass(frozen=True)
class Table:
    attribute: str
    path: str  # below the result folder (the --output root of the run)
    rows: Optional[str]
    x: Optional[str]  # the column that holds the rows' position
    text: Union[Tuple[str, ...], str] = ()  # text columns, or "auto"
    required: Tuple[str, ...] = ()  # columns every version of the file has


WORK = "work_distributions"
VELOCITY = "velocity_distributions"
RECORD = WORK + "/run.json"

TABLES = (
    Table("summary", WORK + "/workPeaksAndAverages.txt", "bins", "x_i",
          required=("x_i", "PMF_wMean", "PMF_wMode", "wForwardMean", "SDwForward", "wForwardSkewness", "wReverseMean",
                    "SDwReverse", "wReverseSkewness")),
    Table("errors", WORK + "/pmfErrorsAndFriction.txt", "bins", "x_i",
          required=("x_i", "PMF_wMean", "SE_PMF_steps", "SE_PMF_traversals", "friction", "SE_friction")),
    Table("diffusion", WORK + "/diffusionProfile.txt", "bins", "x_i", text=("kind",),
          required=("x_i", "kT", "diffusion", "SE_diffusion")),
    Table("one_way", WORK + "/pmfOneWay.txt", "edges each direction", "x_i", text=("direction",),
          required=("x_i", "direction", "sweeps", "PMF_cumulant", "SE_PMF_cumulant", "PMF_exponential",
                    "SE_PMF_exponential", "effectivePulls")),
    Table("pulls", WORK + "/pullWorks.txt", None, None, text="auto"),
    Table("pulled_coordinate", WORK + "/pmfPulledCoordinate.txt", None, "z"),
    Table("range_friction", WORK + "/frictionOverRange.txt", None, None, text="auto"),
    Table("convergence", WORK + "/pmfConvergence.txt", "edges", "x",
          required=("x", "PMF_first25", "SE_first25", "PMF_first50", "SE_first50", "PMF_first75", "SE_first75",
                    "PMF_all", "SE_all", "PMF_secondHalf", "SE_secondHalf")),
    Table("by_input", WORK + "/pmfByInput.txt", "edges", "x"),
    Table("bootstrap", WORK + "/pmfBootstrap.txt", "bins", "x_i"),
    Table("bootstrap_profiles", WORK + "/pmfBootstrapProfiles.txt", "edges", "x"),
)

# The distribution files of bin i: one folder for each kind, each file the
# forward and reverse histograms side by side.
DISTRIBUTIONS = {"work": WORK, "velocity": VELOCITY}

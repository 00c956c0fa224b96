#include "run/findingText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "testFiles.h"

namespace {

using namespace pulldist;

// The words, the plurals and the path rule of the renderer: every result
// file below the root that --output gave, an input by its name or the inputs
// by their number.
TEST(FindingText, EachFindingIsOneLineWithItsPathsBelowTheResultRoot) {
    const InputsNamed one{{"FR.txt"}}, two{{"a.txt", "b.txt"}};
    const ResultPath convergence{"work_distributions/pmfConvergence.txt"};
    const ResultPath oneWay{"work_distributions/pmfOneWay.txt"};
    const ResultPath pulled{"work_distributions/pmfPulledCoordinate.txt"};
    struct Case {
        Finding finding;
        std::string root;
        std::string line;
    };
    const Case cases[] = {
        {TextLinesRead{one, 1, {3, 0}}, ".",
         "pulldist: warning: FR.txt: 1 line holds text and no number (the first is line 3: a header or a "
         "comment?); each is read as a step of six zeros"},
        {ShortLinesRead{two, 2, {5, 1}}, ".",
         "pulldist: warning: 2 inputs: 2 lines hold fewer than six numbers (the first is line 5 of b.txt); the "
         "missing numbers read as 0"},
        {HalvesDiffer{true, 3.1, 4.25, 3.7, 40, 50, 1, convergence}, "out",
         "pulldist: warning: PMF_wMean from the first quarter of the pulling cycles lies apart from that of the "
         "second half: by 4.2 standard errors of the second half at x = 3.1, more than the 3.7 that Student's t "
         "allows for its 40 clusters (see out/work_distributions/pmfConvergence.txt): the system was not in "
         "equilibrium when the pull began, or drifted; --skip-cycles 50 leaves out the first quarter (50 cycles)"},
        {HalvesDiffer{false, 3.1, 4.25, 3.7, 40, 100, 4, convergence}, ".",
         "pulldist: warning: PMF_wMean from the first half of the pulling cycles lies apart from that of the second "
         "half: by 4.2 standard errors of the second half at x = 3.1, more than the 3.7 that Student's t allows for "
         "its 40 clusters (see work_distributions/pmfConvergence.txt): the system was not in equilibrium when the "
         "pull began, or drifted; the first half is the first 100 cycles of the 4 inputs in order, and "
         "--skip-cycles N leaves out the first N cycles of each input"},
        {HalvesDiffer{false, 3.1, 4.25, 3.7, 40, 100, 1, convergence, true, 6, false}, ".",
         "pulldist: warning: PMF_wMean from the first half of the pulling cycles lies apart from that of the second "
         "half: by 4.2 standard errors of the second half at x = 3.1, more than the 3.7 that Student's t allows for "
         "its 40 clusters (see work_distributions/pmfConvergence.txt): the system was not in equilibrium when the "
         "pull began, or drifted; --skip-cycles 100 leaves out the first half (100 cycles); --skip-cycles auto "
         "would leave out the first 6 cycles of every input"},
        {CyclesLeftOutAuto{true, 6, 1.25, 32, 46, 8}, ".",
         "pulldist: note: --skip-cycles auto leaves out the first 6 pulling cycles of every input: from there on "
         "the cycles' PMF over the range has a statistical inefficiency of 1.25 (cycles per independent one), so "
         "that the whole cycles kept count as 32 independent ones, of 46 whole cycles in all"},
        {CyclesLeftOutAuto{false, 0, 0, 0, 1, 8}, ".",
         "pulldist: note: --skip-cycles auto leaves out no cycle: 1 cycle crosses the range both ways in every bin "
         "that any cycle does, fewer than the 8 it needs to judge (one-way pulls?)"},
        {PulledCoordinateSupport{2, 3, "kcal/mol", 200, 150, 340, pulled}, "o",
         "pulldist: note: o/work_distributions/pmfPulledCoordinate.txt: the PMF of the pulled coordinate z = lambda - "
         "f/K, K = 3 kcal/mol/Angstrom^2 (Hummer-Szabo), from 200 forward sweeps and 150 reverse sweeps from the first "
         "edge in their direction; 340 sweeps cross the whole range, and the data support the bidirectional estimate "
         "(Minh-Adib), which weighs both directions by Bennett's ratio"},
        {PulledCoordinateSupport{1, 1000, "kJ/mol", 0, 1, 0, pulled}, ".",
         "pulldist: note: work_distributions/pmfPulledCoordinate.txt: the PMF of the pulled coordinate z = lambda - "
         "f/K, K = 1000 kJ/mol/Angstrom^2 (Hummer-Szabo), from 0 forward sweeps and 1 reverse sweep from the first "
         "edge in their direction; no sweeps cross the whole range both ways, and the data support the reverse "
         "estimate"},
        {PulledCoordinateUnreliable{0, 3, 6.9, 4.25, 10, pulled}, ".",
         "pulldist: warning: work_distributions/pmfPulledCoordinate.txt: the forward estimate of the pulled "
         "coordinate's PMF rests on fewer than 10 effective pulls in 3 bins, the first at z = 6.9 (4.25): a few pulls "
         "decide it there and it lies too high; pull more times, or more slowly"},
        {NoBootstrap{1, ResultPath{"work_distributions/pmfBootstrap.txt"}}, "results/run 2",
         "pulldist: warning: no bootstrap: it resamples whole clusters of pulling cycles, and 1 cluster holds a "
         "counted step; results/run 2/work_distributions/pmfBootstrap.txt is not written"},
        {BootstrapDrawn{200, 30, 2, 42}, ".",
         "pulldist: bootstrap: 200 resamples of 30 clusters of 2 pulling cycles, drawn with the seed 42 (--seed 42 "
         "draws them again)"},
        {SweepsStartInside{false, 1, 7.5, oneWay}, "o",
         "pulldist: note: o/work_distributions/pmfOneWay.txt: 1 reverse sweep starts inside the range (a log or "
         "file that begins in the middle of a pull?) and is left out: each sweep's work is taken from the first "
         "edge of the range, x = 7.5"},
        {OneWayPulls{two, true, OneWayPulls::Estimates::needTemperature, 0,
                     ResultPath{"work_distributions/workPeaksAndAverages.txt"}, oneWay},
         ".",
         "pulldist: warning: 2 files (a.txt ... b.txt): every step inside the range goes forward (one-way pulls): "
         "the PMF columns of work_distributions/workPeaksAndAverages.txt are then half the forward work, not a "
         "PMF; --temperature gives the one-way PMF, in work_distributions/pmfOneWay.txt (its two estimates need "
         "kT)"},
        {WorkStepsLostAtTop{{{0, 0.5}, {0.5, 1}}, {true, false}, {2, 3}, {100, 100}}, ".",
         "pulldist: warning: 2 work histograms lost more than 1 % of their steps, which lie exactly on the upper "
         "end of the range, outside the half-open last entry, and so are left out of the mean work: bin 0 to 0.5 "
         "work, forward: 2.0 % and bin 0.5 to 1 work, reverse: 3.0 %; fewer bins, or a log written more often (more "
         "lines to a bin), leave fewer steps on the top of a range"},
        {InputsLeftOutBySkip{4, {"b.txt"}, {1}}, ".",
         "pulldist: warning: --skip-cycles 4 leaves out the whole of 1 input, which holds no more cycles: b.txt "
         "(1 cycle)"},
        {ZeroLengthLinesContinue{one, 1}, ".",
         "pulldist: note: FR.txt: the 1 counted line of zero length in the range (lambda written with too few "
         "digits for how far it moves from one line to the next) continues the traversal, the pulling cycle and the "
         "sweep under way, so that every statistic over traversals, cycles and sweeps is that of the log without "
         "it"},
        {SpeedsDiffer{500, 250, 2.9, 7.5, 0.62, 10.3, "kJ/mol", "PMF_speedWeighted",
                      ResultPath{"work_distributions/pmfErrorsAndFriction.txt"}},
         "out",
         "pulldist: warning: the forward and the reverse steps ran at different speeds (500 and 250 Angstrom/ns on "
         "average in the bins up to x = 7.5): PMF_wMean, whose half difference cancels the dissipation only at "
         "equal speeds, keeps (v_F - v_R)/(v_F + v_R) of it, 0.62 kJ/mol at x = 7.5 (10 standard errors) and more "
         "than one standard error from x = 2.9 on; use PMF_speedWeighted of "
         "out/work_distributions/pmfErrorsAndFriction.txt, which weights each direction's work by the other's "
         "speed"},
        {CumulantUnreliable{false, 5.3, 1.25, 0.75, 0.15, 3, oneWay}, ".",
         "pulldist: warning: work_distributions/pmfOneWay.txt: the cumulant estimate and the exponential average "
         "of the reverse sweeps disagree from x = 5.3 on (there 1.25 and 0.75, more than 3 standard errors of "
         "their difference, 0.15, apart): the works are far from Gaussian, which the cumulant estimate needs, or too "
         "few for the "
         "exponential average; trust the exponential average only where its effective pulls suffice, and pull "
         "more slowly"},
        {ReplicasDisagree{4, 2.3, 1.94, 6.1, "c.txt", 4.2, 5.9,
                          ResultPath{"work_distributions/pmfErrorsAndFriction.txt"},
                          ResultPath{"work_distributions/pmfByInput.txt"}},
         ".",
         "pulldist: warning: the 4 inputs scatter more than their errors allow: SE_PMF_inputs is 2.3 times "
         "SE_PMF_cycles at x = 6.1, above 1.94, which 4 replicas in agreement exceed in 1 % of runs (see "
         "work_distributions/pmfErrorsAndFriction.txt); c.txt differs most from the others, by 4.2 of its own "
         "standard errors at x = 5.9: a replica that began out of equilibrium, or in another state? Compare the "
         "PMF of each input, in work_distributions/pmfByInput.txt"},
        {SpeedExtrapolated{250, 500, {"a.txt", "b.txt"}, {"c.txt"}, ResultPath{"work_distributions/e.txt"}}, "o",
         "pulldist: note: o/work_distributions/e.txt: the PMF extrapolated to zero speed by the square of the "
         "speed, from the inputs at 250 Angstrom/ns (a.txt and b.txt) and at 500 Angstrom/ns (c.txt)"},
        {NoTwoSpeeds{{"a.txt", "b.txt"}, {500, 480}, 1.5, 1.2, ResultPath{"work_distributions/e.txt"}}, ".",
         "pulldist: warning: --extrapolate-speed: the inputs do not run at two speeds (a.txt 500 and b.txt 480 "
         "Angstrom/ns): it needs two groups of inputs, each within a ratio of 1.2 of its own speed, the faster at "
         "least 1.5 times the slower; work_distributions/e.txt is not written"},
        {PullTableTooLarge{300000, 191, 33554432, ResultPath{"work_distributions/pullWorks.txt"}, oneWay}, "out",
         "pulldist: warning: out/work_distributions/pullWorks.txt is not written: its 300000 pulls at 191 edges "
         "would hold 5.73e+07 works, more than the 3.36e+07 it keeps; out/work_distributions/pmfOneWay.txt holds "
         "their averages, and fewer bins give the table"},
        {OtherBinFilesLeft{ResultPath{"velocity_distributions"}, 3}, "out",
         "pulldist: warning: out/velocity_distributions holds 3 Bin_ files that this run did not write (from a run "
         "with other bins?); they are left as they are, do not mix them with this run's"},
    };
    for (const Case& c : cases) {
        const FindingText text(stderr, c.root, false);
        EXPECT_EQ(text.lineOf(c.finding), c.line);
    }
}

// On a terminal the progress line may be open: a finding starts a line of
// its own; an answer asked again stands between prompts and does not.
TEST(FindingText, OnATerminalEachLineStartsOnALineOfItsOwn) {
    testing_support::CapturedStream out;
    FindingText text(out.get(), ".", true);
    text.report(NoBootstrap{0, ResultPath{"work_distributions/pmfBootstrap.txt"}});
    text.report(AnswerAskedAgain{"the answer \"x\" is not valid"});
    EXPECT_EQ(out.text(),
              "\npulldist: warning: no bootstrap: it resamples whole clusters of pulling cycles, and 0 clusters hold a "
              "counted step; work_distributions/pmfBootstrap.txt is not written\n"
              "pulldist: the answer \"x\" is not valid; please answer again\n");
}

}  // namespace

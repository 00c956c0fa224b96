#include <gtest/gtest.h>
#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "binSets.h"
#include "common/userError.h"
#include "errorMessage.h"
#include "run/memoryBudget.h"
#include "statistics/estimators.h"
#include "statistics/oneWayEstimator.h"

namespace {

using namespace pulldist;

#if !defined(__SANITIZE_ADDRESS__)
double heapInUse() {
    const struct mallinfo2 m = ::mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

// The spring's overlaps of the pulled coordinate are only made when it
// finishes: they are left out here.
double sharesOf(const EstimatorRequest& request) {
    double bytes = 0;
    for (const EstimatorEntry& e : lastPassEstimators()) {
        for (const MemoryShare& s : e.memory(request)) {
            if (s.what.find("overlaps") == std::string::npos) bytes += s.bytes;
        }
    }
    return bytes;
}
#endif

// What the estimators declare covers what they hold once made for the last
// pass, for requests where each kind of memory dominates in turn: the
// clusters of many bins, the resamples of many edges, and the batches of
// sweeps of few edges and many resamples (which a budget once left out).
TEST(Estimators, TheMemoryTheyDeclareCoversWhatTheyTake) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps its own heap";
#else
    struct Case {
        std::size_t bins;
        double kT;
        std::size_t bootstrap;
        double spring;
    };
    const Case cases[] = {{20000, 0, 0, 0}, {5000, 0.6, 0, 0}, {1, 0.6, 100000, 0}, {2, 0.6, 20000, 0},
                          {2000, 0.6, 0, 3}};
    for (const Case& c : cases) {
        EstimatorRequest request;
        request.bins = c.bins;
        request.inputs = {"a", "b"};
        request.kT = c.kT;
        request.bootstrap = c.bootstrap;
        request.spring = c.spring;
        const BinSet forward = testing_support::makeSet(0, 1, static_cast<std::int32_t>(c.bins), 1, 1, 0.5);
        const double before = heapInUse();
        std::vector<std::unique_ptr<Estimator>> made;
        for (const EstimatorEntry& e : lastPassEstimators()) made.push_back(e.make(request, forward));
        // What they keep from the pass before the last into the last (the
        // pulled coordinate's slices give way to its sums there).
        for (const std::unique_ptr<Estimator>& e : made) e->passBeforeLast();
        for (const std::unique_ptr<Estimator>& e : made) e->startFile(0);
        const double taken = heapInUse() - before;
        const double declared = sharesOf(request);
        EXPECT_LE(taken, declared) << c.bins << " bins, " << c.bootstrap << " resamples";
        EXPECT_GE(taken, 0.5 * declared) << c.bins << " bins, " << c.bootstrap << " resamples";
    }
#endif
}

// A run that cannot fit is refused before it reads a line, naming what
// takes the memory, the largest share first.
TEST(Estimators, ARunThatCannotFitIsRefusedNamingWhatTakesTheMemory) {
    RunParameters p;
    p.positionBins = 1;
    p.workBins = 1;
    p.velocityBins = 1;
    EstimatorRequest request;
    request.bins = 1;
    request.inputs = {"FR.txt"};
    request.kT = 0.6;
    request.bootstrap = 1000000;
    const std::vector<MemoryShare> shares = memoryShares(p, request);
    ASSERT_FALSE(shares.empty());
    EXPECT_EQ(shares.front().what, "the bin sets and their histograms");
    const std::string message = testing_support::messageOf<UserError>([&] {
        // Every share doubled until the machine cannot hold them.
        for (std::size_t n = 1; n <= (std::size_t{1} << 40); n *= 4) {
            request.bootstrap = n;
            checkMemoryBudget(p, request);
        }
    });
    EXPECT_EQ(message.find("the run needs "), 0u) << message;
    const std::size_t batches = message.find("the batches of sweeps that the one-way resamples take in");
    const std::size_t resampled = message.find("the resampled values of --bootstrap");
    EXPECT_NE(batches, std::string::npos) << message;
    EXPECT_NE(resampled, std::string::npos) << message;
    EXPECT_LT(batches, resampled) << message;  // 512 bytes a resample against 24
}

// What a run of one-way pulls says of its estimates: below ten pulls, one
// statement that every estimate rests on them and no warning of the
// effective pulls from the first edge on; from ten on where the effective
// pulls fall below ten (and half the pulls); and where the cumulant estimate
// and the exponential average lie more than three standard errors of their
// difference apart.
TEST(Estimators, TheOneWayEstimatesAreJudgedByThePullsAndByTheirAgreement) {
    const auto findingsOf = [](std::int64_t pulls, double apart) {
        OneWayResult r;
        r.forward.sweeps = pulls;
        r.forward.stepsInBins = 100;
        for (int i = 0; i < 3; ++i) {
            OneWayEstimate e;
            e.x = i;
            e.sweeps = pulls;
            e.effectivePulls = i == 2 ? 4 : 40;
            e.sdWork = i == 0 ? 0 : 0.5;  // works that differ
            e.pmfCumulant = i == 0 ? 0 : 1;
            e.sePmfCumulant = i == 0 ? 0 : 0.3;
            e.sePmfExponential = i == 0 ? 0 : 0.4;
            e.seDifference = i == 0 ? 0 : 0.5;
            e.pmfExponential = i == 0 ? 0 : 1 - apart * 0.5;
            r.forward.rows.push_back(e);
        }
        EstimatorRequest request;
        request.inputs = {"FR.txt"};
        request.kT = 0.6;
        return oneWayFindings(r, OneWayResampling{200, 0, false}, request, false);
    };
    const auto count = [](const std::vector<Finding>& findings, auto kind) {
        std::size_t n = 0;
        for (const Finding& f : findings) n += std::holds_alternative<decltype(kind)>(f);
        return n;
    };
    const std::vector<Finding> nine = findingsOf(9, 1), ten = findingsOf(10, 1);
    EXPECT_EQ(count(nine, FewPulls{}), 1u);
    EXPECT_EQ(count(nine, ExponentialUnreliable{}), 0u);
    EXPECT_EQ(count(ten, FewPulls{}), 0u);
    ASSERT_EQ(count(ten, ExponentialUnreliable{}), 1u);
    for (const Finding& f : ten) {
        if (const auto* e = std::get_if<ExponentialUnreliable>(&f)) {
            EXPECT_EQ(e->x, 2);
        }
    }
    EXPECT_EQ(count(findingsOf(50, 2.99), CumulantUnreliable{}), 0u);
    const std::vector<Finding> apart = findingsOf(50, 3.01);
    ASSERT_EQ(count(apart, CumulantUnreliable{}), 1u);
    for (const Finding& f : apart) {
        if (const auto* c = std::get_if<CumulantUnreliable>(&f)) {
            EXPECT_EQ(c->x, 1);
            EXPECT_DOUBLE_EQ(c->error, 0.5);
            EXPECT_EQ(c->limit, 3);
        }
    }
}

}  // namespace

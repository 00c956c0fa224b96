// Records that an engine wrote twice, merged. A restarted run writes again
// what it had written since the checkpoint it restarts from: the record at
// the checkpoint time, or a whole stretch when the run stopped well after its
// last checkpoint; at a header row (the engine opened its file again) or at
// the start of the next file of a continuation (the files of a GROMACS
// -noappend run). The later record is the one kept, and a cumulative work
// column is continued across the seam. Files that do not continue one another are separate runs:
// no FR.txt line joins them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "records.h"

namespace pullconvert {

using ReaderMaker = std::function<std::unique_ptr<RecordReader>()>;

// One input with its restarts merged: records in strictly increasing time.
class MergedInput {
public:
    explicit MergedInput(const ReaderMaker& make);
    bool next(Record& r);
    std::string name() const { return reader_->name(); }
    std::string placeOf(long long line) const { return reader_->placeOf(line); }
    Findings findings() const { return reader_->findings(); }
    double temperature() const { return reader_->temperature(); }
    Units units() const { return reader_->units(); }
    TimeUnit timeUnit() const { return unit_; }
    long long merged() const { return merged_; }          // records written again, the later one kept
    long long superseded() const { return superseded_; }  // records of a stretch written again

private:
    void findRestarts(const ReaderMaker& make);
    bool take(Record& raw, Record& out);
    std::unique_ptr<RecordReader> reader_;
    TimeUnit unit_;
    // Restarts that go back in time, found by a first reading: the line of
    // each one's first record; and for the part before each restart (and
    // after the last), the time up to which its records are kept.
    std::vector<long long> restartLines_;
    std::vector<double> cutAt_;
    std::size_t segment_ = 0;
    Record pending_{};
    bool havePending_ = false, ended_ = false;
    double workOffset_ = 0;
    long long merged_ = 0, superseded_ = 0;
};

// What was read and merged in one run (its inputs joined), for the report.
struct RunInfo {
    std::vector<std::string> inputs;
    long long joins = 0;       // inputs joined to the one before
    long long merged = 0;      // records written twice, the later one kept
    long long superseded = 0;  // records of stretches written again
    Findings findings;         // of its inputs' readers, in the order of the inputs
    double temperature = notGiven;  // of the run, where an input's settings give it
    std::string name() const;
    // What was joined and merged, none when nothing was.
    Findings merges() const;
};

// The inputs of one conversion in the order given, each joined to the one
// before when it continues it: it starts inside the span of the one before
// with the same state at a time they share (a restart), or right after its
// end (a continuation that does not repeat the checkpoint's record).
class JoinedRuns {
public:
    explicit JoinedRuns(std::vector<ReaderMaker> inputs);
    // Opens the first input; its units are those of every input.
    void open();
    const Units& units() const { return units_; }
    // The next record; `newRun` is set on the first record of every run.
    bool next(Record& r, bool& newRun);
    // The runs so far, the one being read last.
    const std::vector<RunInfo>& runs() const { return runs_; }
    const TimeUnit& timeUnit() const { return unit_; }
    std::string placeOf(long long line) const { return current_ ? current_->placeOf(line) : ""; }

private:
    void openFollowing();
    void finishCurrent();
    void switchToFollowing(bool newRun, double offset);
    std::vector<ReaderMaker> makers_;
    TimeUnit unit_;
    Units units_;
    std::unique_ptr<MergedInput> current_, following_;
    Record followingFirst_{};
    bool haveFollowing_ = false;
    std::size_t opened_ = 0;
    // Of the input being read: its first and last kept record and how many.
    Record first_{}, last_{};
    long long kept_ = 0;
    double workOffset_ = 0;
    bool joinAtStart_ = false;  // the following input may start inside this one's span
    Record start_{};            // the first record of the input just begun, to hand out
    bool haveStart_ = false, startIsNewRun_ = false, started_ = false;
    std::vector<RunInfo> runs_;
};

}  // namespace pullconvert

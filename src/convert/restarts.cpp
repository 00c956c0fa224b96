#include "restarts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "convertError.h"
#include "textLines.h"

namespace pullconvert {

namespace {

constexpr double never = std::numeric_limits<double>::infinity();

bool close(double a, double b, double tolerance) {
    if (!std::isfinite(a) || !std::isfinite(b)) return true;  // a field the input does not have
    return std::fabs(a - b) <= tolerance * std::max(std::fabs(a), std::fabs(b));
}

// Whether two records describe the same state: the reference, the pulled
// coordinate and the force agree to `tolerance`, relative. The work is left
// out: engines start it again from 0 at a restart.
bool sameState(const Record& a, const Record& b, double tolerance) {
    return close(a.position, b.position, tolerance) && close(a.value, b.value, tolerance) &&
           close(a.force, b.force, tolerance);
}

std::string timeText(double t, const TimeUnit& unit) {
    return shortNumber(t) + " " + unit.name;
}

}  // namespace

MergedInput::MergedInput(const ReaderMaker& make) : reader_(make()), unit_(reader_->timeUnit()) {
    if (reader_->rereadable()) findRestarts(make);
    cutAt_.push_back(never);
    for (std::size_t i = cutAt_.size() - 1; i-- > 0;) cutAt_[i] = std::min(cutAt_[i], cutAt_[i + 1]);
}

// A restart is a record after a header row whose time does not go on from
// the record before it. The records before it from its time on were written
// again after it, so each part is kept up to the earliest time any later
// restart starts from.
void MergedInput::findRestarts(const ReaderMaker& make) {
    const std::unique_ptr<RecordReader> scan = make();
    Record r;
    bool any = false;
    double first = 0, previous = 0;
    while (scan->next(r)) {
        if (!any) {
            any = true;
            first = previous = r.time;
            continue;
        }
        if (r.afterHeader && !(r.time > previous)) {
            if (!(r.time > first)) {
                throw InputError(scan->placeOf(r.line) + ": after the header row before it the time starts again at " +
                                 timeText(r.time, unit_) +
                                 ", the time of the file's first record: are two runs in one file? Give them as "
                                 "separate files");
            }
            restartLines_.push_back(r.line);
            cutAt_.push_back(r.time);
        }
        previous = r.time;
    }
}

bool MergedInput::next(Record& out) {
    if (ended_) return false;
    Record raw;
    while (reader_->next(raw)) {
        if (take(raw, out)) return true;
    }
    ended_ = true;
    if (!havePending_) return false;
    out = pending_;
    havePending_ = false;
    return true;
}

// Files one record of the file; true when it hands out the record before it.
bool MergedInput::take(Record& raw, Record& out) {
    const bool restart = segment_ < restartLines_.size() && raw.line == restartLines_[segment_];
    if (restart) ++segment_;
    if (raw.time > cutAt_[segment_]) {
        ++superseded_;
        return false;
    }
    Record r = raw;
    if (std::isfinite(r.work)) r.work += workOffset_;
    if (!havePending_) {
        pending_ = r;
        havePending_ = true;
        return false;
    }
    if (r.time > pending_.time) {
        if (restart && std::isfinite(raw.work)) {
            throw InputError(placeOf(raw.line) + ": the restart here starts at " + timeText(raw.time, unit_) +
                             ", which is no time of a record before it, so the work written since cannot be joined "
                             "to the work before; convert the parts as separate files");
        }
        out = pending_;
        pending_ = r;
        return true;
    }
    if (r.time == pending_.time) {
        if (!raw.afterHeader && !sameState(pending_, r, 1e-8)) {
            throw InputError(placeOf(pending_.line) + " and line " + std::to_string(raw.line) + ": the time " +
                             timeText(raw.time, unit_) + " repeats with other values (lambda " +
                             shortNumber(pending_.position) + " and " + shortNumber(r.position) +
                             ") and no header row between them, as a restart would write: records of one run follow "
                             "each other in time; if the file joins two runs, give them as separate files");
        }
        // The record written again at a restart: the later one is kept, and
        // the work goes on from the earlier one's.
        if (std::isfinite(pending_.work) && std::isfinite(raw.work)) {
            workOffset_ = pending_.work - raw.work;
            r.work = pending_.work;
        }
        pending_ = r;
        ++merged_;
        return false;
    }
    if (raw.afterHeader) {
        throw InputError(placeOf(raw.line) + ": a restart goes back from " + timeText(pending_.time, unit_) + " to " +
                         timeText(raw.time, unit_) +
                         "; what was written again can be merged only where the file can be read twice: give the "
                         "file itself, not a pipe");
    }
    throw InputError(placeOf(raw.line) + ": the time goes back from " + timeText(pending_.time, unit_) + " to " +
                     timeText(raw.time, unit_) +
                     " with no header row before it, as a restart would write: records of one run follow each other "
                     "in time; cut the file where it goes back, or give the parts as separate files");
}

std::string RunInfo::name() const {
    if (inputs.size() == 1) return inputs.front();
    if (inputs.size() == 2) return inputs.front() + ", then " + inputs.back();
    return inputs.front() + " ... " + inputs.back() + " (" + std::to_string(inputs.size()) + " inputs)";
}

Findings RunInfo::merges() const {
    if (joins == 0 && merged == 0 && superseded == 0) return {};
    return {Finding{FindingKind::runMerges,
                    name(),
                    {{"joins", static_cast<double>(joins)},
                     {"merged", static_cast<double>(merged)},
                     {"superseded", static_cast<double>(superseded)}},
                    {},
                    {}}};
}

JoinedRuns::JoinedRuns(std::vector<ReaderMaker> inputs) : makers_(std::move(inputs)) {}

void JoinedRuns::open() {
    if (started_) return;
    started_ = true;
    openFollowing();
    if (!haveFollowing_) return;
    unit_ = following_->timeUnit();
    units_ = following_->units();
    switchToFollowing(true, 0);
}

void JoinedRuns::openFollowing() {
    haveFollowing_ = false;
    if (opened_ >= makers_.size()) return;
    following_ = std::make_unique<MergedInput>(makers_[opened_++]);
    if (!following_->next(followingFirst_)) throw InputError(following_->name() + ": no records to convert");
    if (opened_ > 1 && (following_->units().coordinate != units_.coordinate ||
                        following_->timeUnit().fs != unit_.fs)) {
        throw InputError(following_->name() + " is not in the units of " + runs_.front().inputs.front() + " (" +
                         following_->units().coordinate + " against " + units_.coordinate +
                         ", or another time unit): convert them into separate files");
    }
    haveFollowing_ = true;
}

void JoinedRuns::finishCurrent() {
    RunInfo& run = runs_.back();
    run.merged += current_->merged();
    run.superseded += current_->superseded();
    for (const Finding& f : current_->findings()) run.findings.push_back(f);
    if (std::isnan(run.temperature)) run.temperature = current_->temperature();
}

// The next input begins: a run of its own, or the continuation of the one
// before with the work carried on by `offset`.
void JoinedRuns::switchToFollowing(bool newRun, double offset) {
    current_ = std::move(following_);
    start_ = followingFirst_;
    workOffset_ = offset;
    if (std::isfinite(start_.work)) start_.work += offset;
    haveStart_ = true;
    startIsNewRun_ = newRun;
    if (newRun) {
        runs_.emplace_back();
    } else {
        ++runs_.back().joins;
    }
    runs_.back().inputs.push_back(current_->name());
    first_ = last_ = start_;
    kept_ = 1;
    openFollowing();
    joinAtStart_ = haveFollowing_ && followingFirst_.time > first_.time;
}

bool JoinedRuns::next(Record& r, bool& newRun) {
    open();
    for (;;) {
        if (haveStart_) {
            haveStart_ = false;
            r = start_;
            newRun = startIsNewRun_;
            return true;
        }
        if (!current_) return false;
        Record k;
        while (current_->next(k)) {
            if (std::isfinite(k.work)) k.work += workOffset_;
            if (joinAtStart_ && k.time >= followingFirst_.time) {
                joinAtStart_ = false;
                if (k.time == followingFirst_.time && sameState(k, followingFirst_, 1e-6)) {
                    // The next input restarts from this record: what this one
                    // holds after it was written again there.
                    Record rest;
                    while (current_->next(rest)) ++runs_.back().superseded;
                    ++runs_.back().merged;
                    finishCurrent();
                    const bool works = std::isfinite(k.work) && std::isfinite(followingFirst_.work);
                    switchToFollowing(false, works ? k.work - followingFirst_.work : 0);
                    break;
                }
            }
            last_ = k;
            ++kept_;
            r = k;
            newRun = false;
            return true;
        }
        if (haveStart_) continue;
        finishCurrent();
        if (!haveFollowing_) {
            current_.reset();
            return false;
        }
        // A continuation that does not write the checkpoint's record again
        // starts one record interval after the end of the input before.
        const Record& q = followingFirst_;
        const double interval = kept_ >= 2 ? (last_.time - first_.time) / static_cast<double>(kept_ - 1) : 0;
        const bool continues = interval > 0 && q.time > last_.time && q.time - last_.time <= 1.5 * interval &&
                               std::isfinite(last_.force) && std::isfinite(q.force);
        double offset = 0;
        if (continues && std::isfinite(last_.work) && std::isfinite(q.work)) {
            offset = last_.work + 0.5 * (last_.force + q.force) * (q.position - last_.position) - q.work;
        }
        switchToFollowing(!continues, offset);
    }
}

}  // namespace pullconvert

// Finished files put in place together: every temporary renamed over its
// final name and every earlier file of the set that the new one does not
// hold removed, or, when any of that cannot be done, none of it, the earlier
// files as they were. Before the first rename each earlier file is kept under
// a second name (a hard link beside it), so that a rename or a removal that
// fails halfway can be undone: the earlier files go back over their names and
// the new files of names that had none are removed.
#pragma once

#include <string>
#include <vector>

namespace pulldist {

struct Replacement {
    std::string temporary;  // the finished file, in the directory of `final`
    std::string final;
};

// An earlier file that goes with the commit: kept as `keptAs` + ".old" (a
// name of this process beside it) until everything is done, so that it can be
// put back.
struct Removal {
    std::string final;
    std::string keptAs;
};

struct ReplaceOutcome {
    bool inPlace = false;  // every final name holds its new file
    // Otherwise what failed, naming the file and the reason ("cannot put X in
    // place: ...").
    std::string failure;
    // What could not be undone after a failure (an earlier file that could
    // not be put back, and the name it is kept under; a new file that could
    // not be removed); empty when every earlier file is as it was.
    std::string notUndone;
};

// The message of a replacement that failed: what failed, then that no
// `file` ("result file") of the run went in and the earlier `files`
// ("results") are as they were, or what of that could not be undone.
std::string failureMessage(const ReplaceOutcome& outcome, const std::string& file, const std::string& files);

// The removals follow the renames. The stop signals wait meanwhile, so that a stop finds all or none of the
// files in place; after a complete replacement a stop says so. A temporary
// that was not renamed stays where it is, for its owner to remove. Only a
// SIGKILL (or a crash of the machine) during the renames can leave a mix.
ReplaceOutcome replaceTogether(const std::vector<Replacement>& files, const std::vector<Removal>& removals = {});

}  // namespace pulldist

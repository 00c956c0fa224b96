// The folder a program writes its files into, made when missing: pulldist's
// --output and pulldist-simulate's --dir; and the folder of a file's name.
#pragma once

#include <string>

namespace pulldist {

// Creates the folder at `path` if it is missing (not its parents). Returns 0
// when a folder stands there now, the errno of a failed creation, or ENOTDIR
// when something else stands there; each program says it in its own words.
int makeFolderIfMissing(const std::string& path);

// The folder that holds the file `path` names, as it is spelled: "." for a
// name without a slash, "/" for a name at the root.
std::string folderOf(const std::string& path);

}  // namespace pulldist

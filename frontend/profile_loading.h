#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "formats/profile_file.h"
#include "formats/profile_file_fault.h"
#include "logbuild/ending.h"
#include "system/file_system.h"

namespace tarvoli {

// How a front end shows a line of a profile file: as it shows the file's profile names.
using ShowProfileLine = std::function<std::string(std::string_view text, bool utf8)>;

// The message of a profile file that did not load with `ending`: a faulty file's names the
// line, shown by `show`, and what is wrong with it; any other's names `file`, when given.
std::string ProfileLoadFailureMessage(Ending ending, const ProfileFileFault& fault,
                                      const std::string& file, const ShowProfileLine& show);

struct ProfileLoadFailure {
    Ending ending;
    std::string message;
};

// Loads the profile file at `path` into `table` as both front ends load one: `picked` when
// the user named the file, whose signature is then checked. Nothing when it loaded.
std::optional<ProfileLoadFailure> LoadProfileTable(FileSystem& fs, const std::string& path,
                                                   bool picked, ProfileTable& table,
                                                   const ShowProfileLine& show);

}  // namespace tarvoli

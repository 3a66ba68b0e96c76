#pragma once

#include <string>

#include "logbuild/profile_suggestion.h"
#include "system/file_system.h"

namespace tarvoli {

// Where a suggested profile was made, as the file's first comment tells it.
enum class SuggestedBy { CommandLine, BaseLogDialog };

// The profile file that holds `suggestion` alone, in the pages' encoding, with its line feeds:
// settings by name, each after a comment that says why.
std::string SuggestedProfileFile(const ProfileSuggestion& suggestion,
                                 SuggestedBy madeBy = SuggestedBy::CommandLine);

enum class PageRead { Read, CannotOpen, CannotRead };

// A saved page whole, as the suggestion takes it; `bytes` gains the file's bytes.
PageRead ReadSavedPage(FileSystem& fs, const std::string& path, std::string& bytes);

}  // namespace tarvoli

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "logbuild/profile_check.h"
#include "words/check_words.h"

namespace tarvoli {

// The words in which the check command tells what it finds, shared with the base-log dialog,
// which sums up the same findings. Texts are UTF-8; a page's or a profile's bytes come in as
// the reader is to see them.

// "12 行目", or "ファイルの終わり" for a line that the file ended before.
std::string CheckLineText(std::int64_t line);

// `shownCharacter` is the finding's character, for BackslashInCharacter.
std::string ProfileProblemText(const ProfileFinding& finding, std::string_view shownCharacter);

std::string SharedIdLineProblem(const PageCheck& page, std::string_view shownIdLine);
std::string ShortPostsProblem(const PageCheck& page);
std::string PostsWithoutIdentityProblem(const PageCheck& page);
std::string DroppedIdentityProblem(const PageCheck& page);
std::string PostsShareLinesProblem(const PageCheck& page);

// The first of the page's problems in the order the check tells them; nothing when it has
// none. `withHead`: the page is to start a base log, so its head counts.
std::optional<std::string> FirstPageProblem(const PageCheck& page, bool withHead,
                                            std::string_view shownSharedIdLine);

}  // namespace tarvoli

#pragma once

#include <string>

namespace tarvoli::testing {

// Logs and pages of the sample board of tests/data/worked_example, as large as a test needs.
// Posts are numbered from 1 (the oldest); every post has a line longer than a line read.

// A log holding posts 1 to `posts`, as an update writes it (CR LF), or with bare line feeds.
// Updating BoardLog(p) with a BoardPage(n, m), n > p >= m - 1, gives BoardLog(n).
std::string BoardLog(int posts, bool crLf = true);
// A saved page listing posts `newest` down to `oldest`, newest first, with its end block.
std::string BoardPage(int newest, int oldest);
// The profile file of the sample board.
std::string BoardProfileFile();
// The base log that creating from BoardPage with that profile gives.
std::string BoardBaseLog();

}  // namespace tarvoli::testing

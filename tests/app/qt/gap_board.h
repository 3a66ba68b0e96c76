#pragma once

#include <string>

namespace tarvoli::qt::testing {

// In `folder`: "log.html" (with "log.bak") holding the sample board's posts 1 to 3, and
// "page0.html" to "page2.html", three posts to a page once seven more have come, newest
// first; only page2.html still holds post 3. Gives the log that taking all three gives.
// Apart from the test, as the core's headers do not mix with Qt's keywords.
std::string WriteGapBoard(const std::string& folder);

// A saved page of that board's posts 10 down to 1, as its file holds it.
std::string TenPostPage();

}  // namespace tarvoli::qt::testing

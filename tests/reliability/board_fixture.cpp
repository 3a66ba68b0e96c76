/*
 * Builds the sample board's logs and pages as strings, so that tests can compare whole files byte
 * for byte. Logs run oldest post first and pages newest first, both from matching per-post text.
 * Everything is joined with bare line feeds, and CR LF conversion comes last, over the whole text.
 */
#include "tests/reliability/board_fixture.h"

#include "tests/support/file_bytes.h"

namespace tarvoli::testing {

namespace {

constexpr const char* kPageHead =
    "<html><head><title>Sample board</title></head>\n<body>\n<h1>Sample board</h1>\n";

std::string Header(int newestInLog)
{
    std::string header = "<!--Tarvoli type0.6\n";
    // With no posts an empty line stands in, keeping the header's line count the same. The id ends
    // in "*->" because "-->" would close the surrounding HTML comment early.
    header += newestInLog > 0 ? "<!-- id=" + std::to_string(newestInLog) + " *->\n" : "\n";
    header += "\n<dt>\n3\n2\n1\n<br>\\\n2\n</dl>\n<hr>\n</dl></body></html>\n-->\n";
    return header + kPageHead + "<p>Past posts</p>\n<dl>\n";
}

// A line long enough to come in two line reads, after the lines that the header counts.
std::string LongLine(int n)
{
    // The letter changes with n (1 gives b, 26 gives a), so neighbouring posts differ.
    return "<p>" + std::string(300, static_cast<char>('a' + n % 26)) + "</p>\n</dd>\n";
}

// Post n as the log holds it: the form line replaced by "<br>".
std::string LoggedPost(int n)
{
    return "<dt>No." + std::to_string(n) + " 09/05 20:00\n<dd>Post " + std::to_string(n) +
           "\n<!-- id=" + std::to_string(n) + " -->\n<br>\n" + LongLine(n);
}

// Apart from the form line, this must match LoggedPost exactly, or updated logs would differ from
// BoardLog.
std::string PagePost(int n)
{
    return "<dt>No." + std::to_string(n) + " 09/05 20:00\n<dd>Post " + std::to_string(n) +
           "\n<!-- id=" + std::to_string(n) + " -->\n<form><input type=submit value=del></form>\n" +
           LongLine(n);
}

std::string LfLog(int newest)
{
    std::string log = Header(newest);
    for (int n = 1; n <= newest; ++n) {
        log += LoggedPost(n);
    }
    return log + "</dl></body></html>";
}

}  // namespace

std::string BoardLog(int posts, bool crLf)
{
    const std::string log = LfLog(posts);
    return crLf ? CrLf(log) : log;
}

std::string BoardPage(int newest, int oldest)
{
    std::string page = std::string(kPageHead) + "<dl>\n";
    for (int n = newest; n >= oldest; --n) {
        page += PagePost(n);
    }
    return CrLf(page + "</dl>\n<hr>\n</body></html>\n");
}

std::string BoardProfileFile()
{
    return *ReadBytes(TARVOLI_TEST_DATA "/worked_example/profile.tvl");
}

std::string BoardBaseLog()
{
    // Equals BoardLog(0).
    return CrLf(Header(0) + "</dl></body></html>");
}

}  // namespace tarvoli::testing

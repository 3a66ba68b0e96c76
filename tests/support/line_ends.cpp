/*
 * Converts fixture text between line feeds and CR LF pairs.
 */
#include "tests/support/line_ends.h"

namespace tarvoli::testing {

// Adds a CR before each line feed, even one that already has it: "a\r\n" becomes "a\r\r\n".
std::string CrLf(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

std::string ToLf(std::string_view disk)
{
    std::string text;
    for (std::size_t i = 0; i < disk.size(); ++i) {
        // Drops a CR only when a line feed follows; a lone or final one stays.
        if (!(disk[i] == '\r' && i + 1 < disk.size() && disk[i + 1] == '\n')) {
            text += disk[i];
        }
    }
    return text;
}

}  // namespace tarvoli::testing

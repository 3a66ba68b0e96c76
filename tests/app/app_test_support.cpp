/*
 * Gives the application tests a temporary folder that lives as long as its object, helpers that
 * read and write whole files as raw bytes, and sample texts that belong together. Sample texts are
 * built with LF and turned to CR LF in one last step, so the bytes match what is expected on disk.
 */
#include "app_test_support.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <stdlib.h>

#include "formats/profile_file.h"

namespace tarvoli::testing {

TempFolder::TempFolder() {
    // mkdtemp replaces the six X in place with a unique ending, so the pattern must be a writable
    // string.
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvoli-app-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::File(std::string_view name) const {
    // The name is UTF-8; going through u8string tells the path so, whatever the locale.
    return (path_ / std::filesystem::path(std::u8string(name.begin(), name.end()))).string();
}

std::string TempFolder::WithSeparator() const { return path_.string() + "/"; }

void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

std::string Crlf(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Expects bare LF: a CR LF already in the text would become CR CR LF.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

namespace {

std::string SampleBlock(std::string_view name) {
    std::string block = "#\n#\n";
    block += name;
    block +=
        "\n<dt>\n3 2 1\n<br>\\\n2\n</dl>\n<hr>\n</dl></body></html>\n3\n"
        "<p>Past posts</p>\\<dl>\\\n";
    return block;
}

}  // namespace

// The count on the second line comes from the list itself, so it agrees with the blocks that
// follow.
std::string ProfileFileOf(std::initializer_list<std::string_view> names) {
    std::string text(kProfileFileSignature);
    text += std::to_string(names.size()) + "\n";
    for (std::string_view name : names) text += SampleBlock(name);
    return Crlf(text);
}

std::string SampleProfileFile(std::string_view name) { return ProfileFileOf({name}); }

const std::string_view kSamplePage =
    "<html><head><title>Sample board</title></head>\r\n"
    "<body>\r\n"
    "<h1>Sample board</h1>\r\n"
    "<dl>\r\n"
    "<dt>No.2 09/05 20:00\r\n"
    "<dd>Second post.\r\n"
    "<!-- id=2 -->\r\n"
    "<form><input type=submit value=del></form>\r\n"
    "</dd>\r\n"
    "<dt>No.1 09/05 19:30\r\n"
    "<dd>First post.\r\n"
    "<!-- id=1 -->\r\n"
    "<form><input type=submit value=del></form>\r\n"
    "</dd>\r\n"
    "</dl>\r\n"
    "<hr>\r\n"
    "</body></html>\r\n";

}  // namespace tarvoli::testing

namespace tarvoli::testing {

// What SampleBlock's settings make of kSamplePage: the settings stand in the opening comment, with
// 3 2 1 spread over three lines. Then come the page's first three lines, the header with its
// backslashes as line ends, and the footer.
const std::string_view kSampleBaseLog =
    "<!--Tarvoli type0.6\r\n"
    "\r\n"
    "\r\n"
    "<dt>\r\n"
    "3\r\n"
    "2\r\n"
    "1\r\n"
    "<br>\\\r\n"
    "2\r\n"
    "</dl>\r\n"
    "<hr>\r\n"
    "</dl></body></html>\r\n"
    "-->\r\n"
    "<html><head><title>Sample board</title></head>\r\n"
    "<body>\r\n"
    "<h1>Sample board</h1>\r\n"
    "<p>Past posts</p>\r\n"
    "<dl>\r\n"
    "</dl></body></html>";

}  // namespace tarvoli::testing

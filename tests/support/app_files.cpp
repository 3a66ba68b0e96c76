/*
 * Gives tests the strings they work with: a folder path, a file's bytes and a generated profile
 * file.
 */
#include "tests/support/app_files.h"

#include "formats/profile_file.h"
#include "tests/support/file_io.h"
#include "tests/support/line_ends.h"

namespace tarvoli::testing {

std::string WithSeparator(const TempDir& dir)
{
    return dir.path().string() + static_cast<char>(std::filesystem::path::preferred_separator);
}

std::string Bytes(const std::string& path)
{
    return ReadBytes(path).value_or("<missing>");
}

std::string WorkedExample(std::string_view name)
{
    const std::string path =
        std::string(TARVOLI_TEST_DATA) + "/worked_example/" + std::string(name);
    // A wrong name doesn't stop the test: Bytes returns "<missing>", which then shows up in the
    // comparison.
    return Bytes(path);
}

std::string ProfileFileOf(std::initializer_list<std::string_view> names)
{
    std::string text(kProfileFileSignature);
    text += std::to_string(names.size()) + "\n";
    for (std::string_view name : names) {
        text += "#\n#\n";
        text += name;
        text +=
            "\n<dt>\n3 2 1\n<br>\\\n2\n</dl>\n<hr>\n</dl></body></html>\n3\n"
            "<p>Past posts</p>\\<dl>\\\n";
    }
    // CrLf runs once over the finished text, so the pieces above keep plain line feeds.
    return CrLf(text);
}

}  // namespace tarvoli::testing

/*
 * Reads, writes and compares whole files for tests, without any newline translation. Paths go
 * through one UTF-8 conversion before they reach the standard library. A failed read gives
 * nullopt, which keeps it apart from an empty file.
 */
#include "tests/support/file_io.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "formats/text_encoding.h"

namespace tarvoli::testing {

namespace {

std::filesystem::path FromUtf8(const std::string& path)
{
    return std::filesystem::u8path(path);
}

// Keeps a diff on one printable line. The backslash is escaped too, so that a real one is not
// taken for the start of an escape.
std::string Escaped(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u == '\n') {
            out += "\\n";
        } else if (u == '\r') {
            out += "\\r";
        } else if (u < 0x20 || u >= 0x7F || u == '\\') {
            out += EscapedByte(u);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> ReadBytes(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(FromUtf8(path), ec)) {
        // A fifo or a device has no size to read at once.
        std::ifstream in(FromUtf8(path), std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Opening at the end makes tellg give the size, so the string is allocated once and filled by
    // a single read.
    std::ifstream in(FromUtf8(path), std::ios::binary | std::ios::ate);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(std::streamoff(in.tellg())), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!in) {
        return std::nullopt;
    }
    return bytes;
}

void WriteBytes(const std::string& path, std::string_view bytes)
{
    std::ofstream out(FromUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    // Looks at the link itself, so a symbolic link whose target is gone still exists.
    return std::filesystem::exists(std::filesystem::symlink_status(FromUtf8(path), ec));
}

std::string ByteDiff(std::string_view expected, std::string_view actual)
{
    if (expected == actual) {
        return {};
    }
    // Stops at the end of the shorter input: "abc" and "abcd" part at byte 3.
    const auto parted = static_cast<std::size_t>(
        std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end()).first -
        expected.begin());
    // Shows up to 40 bytes before the difference: parted at 50, the excerpt covers bytes 10 to
    // 109.
    const std::size_t from = parted > 40 ? parted - 40 : 0;
    return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(actual.size()) +
           ", first difference at byte " + std::to_string(parted) + "\n  expected: ..." +
           Escaped(expected.substr(from, 100)) + "\n  actual:   ..." +
           Escaped(actual.substr(std::min(from, actual.size()), 100));
}

}  // namespace tarvoli::testing

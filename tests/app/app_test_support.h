#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tarvoli::testing {

// A fresh folder per test, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // `name` inside the folder, as the UTF-8 path the program works with.
    std::string File(std::string_view name) const;
    // The folder itself with its final separator, as a program folder is held.
    std::string WithSeparator() const;

private:
    std::filesystem::path path_;
};

void WriteBytes(const std::string& path, std::string_view bytes);
std::string ReadBytes(const std::string& path);
bool Exists(const std::string& path);
// Every "\n" as "\r\n", as the program writes its text files.
std::string Crlf(std::string_view text);

// The sample board: a profile file holding its profile, and a saved page of it.
std::string SampleProfileFile(std::string_view name = "Sample board");
// A profile file that declares the given names, each with the sample board's settings.
std::string ProfileFileOf(std::initializer_list<std::string_view> names);
extern const std::string_view kSamplePage;

}  // namespace tarvoli::testing

namespace tarvoli::testing {
// The base log that the sample page and profile give.
extern const std::string_view kSampleBaseLog;
}  // namespace tarvoli::testing

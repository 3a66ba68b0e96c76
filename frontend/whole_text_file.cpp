/*
 * Hands one finished text to WriteWholeFile through a callback that writes it in a single call and
 * returns true.
 */
#include "frontend/whole_text_file.h"

namespace tarvoli {

WholeFileOutcome WriteWholeTextFile(FileSystem& fs, const std::string& path, std::string_view text,
                                    ExistingFile existing)
{
    return WriteWholeFile(fs, path, existing, std::nullopt, [text](TextWriter& out) {
        out.Write(text);
        return true;
    });
}

}  // namespace tarvoli

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvoli {

// What a file-open picker that takes several files leaves in its buffer: the one file's full
// path, or a folder and then the names of the files in it, each text ended by a zero and the
// list by one more. Gives the full paths in the buffer's order, none for an empty buffer; a
// name that is a full path of its own stays as it is. Nothing past the buffer's end is read.
std::vector<std::wstring> PickedFilesOf(std::wstring_view buffer);

}  // namespace tarvoli

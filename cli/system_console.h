#pragma once

#include <string>
#include <vector>

namespace tarvoli::cli {

// The command line's arguments after the program name, in UTF-8 as paths are held; on
// Windows taken from the wide command line, whatever the console's code page.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Makes the console show the UTF-8 that the commands write.
void UseUtf8Console();

}  // namespace tarvoli::cli

#pragma once

#include <string>
#include <vector>

namespace tarvoli::cli {

// The command line's arguments after the program name, in UTF-8 as paths are held; on
// Windows taken from the wide command line, whatever the console's code page.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Makes the console show the UTF-8 that the commands write.
void UseUtf8Console();

// A reader that went away must not end the process between the commit and its report: the
// write fails instead, and the exit status still tells the ending.
void SurviveClosedOutput();

}  // namespace tarvoli::cli

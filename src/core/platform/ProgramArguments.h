// A console program's arguments and output as our text is, UTF-8 and byte for byte: Linux hands
// them over as they are; Windows gives main() its arguments in the ANSI code page, shows the
// console's output in the OEM one and turns each "\n" written into "\r\n", so there the
// arguments are taken from the wide command line, the console is switched to UTF-8 and the
// standard streams to binary.
#pragma once
#include <string>
#include <vector>

namespace regsniper {

// The arguments after the program's name, in UTF-8 (`argc` and `argv` as main() got them).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Makes standard output and error take our bytes as they are, and a console show them as UTF-8
// (nothing to do on Linux).
void UseUtf8Output();

} // namespace regsniper

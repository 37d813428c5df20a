// The words of the command line: as the programs hold them, every one as it was typed (the bytes
// on a POSIX system; on Windows UTF-8, platform/native_text.h), and as a message shows one, on
// the message's one line.
#pragma once

#include <string>
#include <vector>

namespace pibench {

// argv[1] to argv[argc - 1]; argv[0] is the program's name.
std::vector<std::string> narrow_arguments(int argc, const wchar_t* const argv[]);

// The word in single quotes, as typed but for its control characters, which are escaped as a C
// string writes them (\n, \t, \x1b; U+0085 as \u0085): the value a message names ("not '0'").
std::string quoted(const std::string& word);

// The word among others: as typed, or quoted() where it is empty or holds a space or a control
// character, so that it still reads as one word.
std::string shown(const std::string& word);

}  // namespace pibench

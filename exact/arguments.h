// The wide entry's arguments as the narrow strings the option parser reads. Every option and number
// is plain ASCII, so anything else becomes '?', which no option or number contains: such an
// argument is refused by the parser rather than misread.
#pragma once

#include <string>
#include <vector>

namespace pibench {

// argv[1] to argv[argc - 1]; argv[0] is the program's name.
std::vector<std::string> narrow_arguments(int argc, const wchar_t* const argv[]);

}  // namespace pibench

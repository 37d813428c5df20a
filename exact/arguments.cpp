#include "exact/arguments.h"

namespace pibench {

std::vector<std::string> narrow_arguments(int argc, const wchar_t* const argv[]) {
  std::vector<std::string> args;
  for (int k = 1; k < argc; ++k) {
    std::string arg;
    for (const wchar_t* c = argv[k]; *c != L'\0'; ++c) {
      arg.push_back(*c >= 0 && *c < 0x80 ? static_cast<char>(*c) : '?');
    }
    args.push_back(std::move(arg));
  }
  return args;
}

}  // namespace pibench

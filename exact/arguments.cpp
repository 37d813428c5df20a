#include "exact/arguments.h"

namespace pibench {

std::vector<std::string> narrow_arguments(int argc, const wchar_t* const argv[]) {
  std::vector<std::string> args;
  for (int k = 1; k < argc; ++k) {
    std::string arg;
    for (const wchar_t* c = argv[k]; *c != L'\0'; ++c) {
      // wchar_t is unsigned on Windows and signed elsewhere.
      const auto code = static_cast<unsigned long>(*c);
      arg.push_back(code < 0x80 ? static_cast<char>(code) : '?');
    }
    args.push_back(std::move(arg));
  }
  return args;
}

}  // namespace pibench

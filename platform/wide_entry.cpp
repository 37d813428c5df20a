// The program entry for systems whose C runtime starts at main: it hands control to the program's
// wmain, as the Windows runtime does. The programs ignore their arguments; they are passed on
// widened byte by byte, without a locale, because setting one would also change how printf writes
// the decimal point of the report.
#include <cwchar>
#include <string>
#include <vector>

extern "C" int wmain(int argc, wchar_t* argv[]);

int main(int argc, char* argv[]) {
  std::vector<std::wstring> wide_args;
  wide_args.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) {
    std::wstring arg;
    for (const char* c = argv[i]; *c != '\0'; ++c) arg.push_back(static_cast<unsigned char>(*c));
    wide_args.push_back(std::move(arg));
  }
  std::vector<wchar_t*> wide_argv;
  for (auto& arg : wide_args) wide_argv.push_back(arg.data());
  wide_argv.push_back(nullptr);
  return wmain(argc, wide_argv.data());
}

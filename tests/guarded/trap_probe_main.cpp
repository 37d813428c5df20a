// fp_trap_probe plain|guarded <operation>: performs one floating-point operation (trap_probe.h)
// and exits 0, unless the operation ends the process first. Status 2 for a wrong command line.
#include <cstdio>
#include <string>

#include "tests/guarded/trap_probe.h"

extern "C" int wmain(int argc, wchar_t* argv[]) {
  const auto narrow = [](const wchar_t* text) {
    std::string s;
    for (; *text != L'\0'; ++text) s.push_back(static_cast<char>(*text));
    return s;
  };
  if (argc == 3) {
    const std::string mode = narrow(argv[1]);
    if (mode == "plain" || mode == "guarded") {
      return pibench::probe::run(narrow(argv[2]), mode == "guarded");
    }
  }
  std::fprintf(stderr, "usage: fp_trap_probe plain|guarded <operation>\n");
  return 2;
}

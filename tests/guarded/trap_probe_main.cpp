// fp_trap_probe plain|guarded <operation>: performs one floating-point operation (trap_probe.h)
// and exits 0, unless the operation ends the process first. Status 2 for a wrong command line,
// with one line that names the modes and operations.
#include <cstdio>
#include <string>

#include "tests/guarded/trap_probe.h"

extern "C" int wmain(int argc, wchar_t* argv[]) {
  const auto narrow = [](const wchar_t* text) {
    std::string s;
    for (; *text != L'\0'; ++text) s.push_back(static_cast<char>(*text));
    return s;
  };
  const auto print_operations = [] {
    for (const auto& operation : pibench::probe::operations) {
      std::fprintf(stderr, "%s%s", &operation == pibench::probe::operations ? "" : "|",
                   operation.name);
    }
    std::fprintf(stderr, "\n");
  };
  if (argc == 3) {
    const std::string mode = narrow(argv[1]), name = narrow(argv[2]);
    if (mode == "plain" || mode == "guarded") {
      for (const auto& operation : pibench::probe::operations) {
        if (name == operation.name) return pibench::probe::run(name, mode == "guarded");
      }
      std::fprintf(stderr, "fp_trap_probe: unknown operation '%s'; the operations are ",
                   name.c_str());
      print_operations();
      return 2;
    }
    std::fprintf(stderr, "fp_trap_probe: unknown mode '%s'; the modes are plain|guarded\n",
                 mode.c_str());
    return 2;
  }
  std::fprintf(stderr, "usage: fp_trap_probe plain|guarded ");
  print_operations();
  return 2;
}

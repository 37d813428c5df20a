// fp_trap_probe plain|guarded <operation> [main|worker]: performs one floating-point operation
// (trap_probe.h) on the main thread or on a worker, and exits 0, unless the operation ends the
// process first. Status 2 for a wrong command line.
#include <cstdio>
#include <string>

#include "tests/guarded/trap_probe.h"

extern "C" int wmain(int argc, wchar_t* argv[]) {
  const auto narrow = [](const wchar_t* text) {
    std::string s;
    for (; *text != L'\0'; ++text) s.push_back(static_cast<char>(*text));
    return s;
  };
  if (argc == 3 || argc == 4) {
    const std::string mode = narrow(argv[1]);
    const std::string thread = argc == 4 ? narrow(argv[3]) : "main";
    if ((mode == "plain" || mode == "guarded") && (thread == "main" || thread == "worker")) {
      return pibench::probe::run(
          narrow(argv[2]), mode == "guarded",
          thread == "worker" ? pibench::probe::on::worker : pibench::probe::on::main_thread);
    }
  }
  std::fprintf(stderr, "usage: fp_trap_probe plain|guarded <operation> [main|worker]\n");
  return 2;
}

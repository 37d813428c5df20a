// fp_trap_probe plain|guarded <operation> [main|worker]: performs one floating-point operation
// (trap_probe.h) on the main thread or on a worker, and exits 0, unless the operation ends the
// process first. Status 2 for a wrong command line, with one line that names what is accepted.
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
  };
  if (argc == 3 || argc == 4) {
    const std::string mode = narrow(argv[1]), name = narrow(argv[2]);
    const std::string thread = argc == 4 ? narrow(argv[3]) : "main";
    if (mode != "plain" && mode != "guarded") {
      std::fprintf(stderr, "fp_trap_probe: unknown mode '%s'; the modes are plain|guarded\n",
                   mode.c_str());
      return 2;
    }
    if (thread != "main" && thread != "worker") {
      std::fprintf(stderr, "fp_trap_probe: unknown thread '%s'; the threads are main|worker\n",
                   thread.c_str());
      return 2;
    }
    for (const auto& operation : pibench::probe::operations) {
      if (name == operation.name) {
        return pibench::probe::run(
            name, mode == "guarded",
            thread == "worker" ? pibench::probe::on::worker : pibench::probe::on::main_thread);
      }
    }
    std::fprintf(stderr, "fp_trap_probe: unknown operation '%s'; the operations are ",
                 name.c_str());
    print_operations();
    std::fprintf(stderr, "\n");
    return 2;
  }
  std::fprintf(stderr, "usage: fp_trap_probe plain|guarded ");
  print_operations();
  std::fprintf(stderr, " [main|worker]\n");
  return 2;
}

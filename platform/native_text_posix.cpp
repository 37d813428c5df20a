// Text on a POSIX system: bytes, passed to the system as they are.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/native_text.h"

namespace pibench {

std::string argument_bytes(const wchar_t* argument) {
  std::string bytes;
  for (const wchar_t* c = argument; *c != L'\0'; ++c) {
    bytes.push_back(static_cast<char>(static_cast<unsigned char>(*c)));
  }
  return bytes;
}

std::filesystem::path path_of(const std::string& name) { return name; }

std::string name_of(const std::filesystem::path& path) { return path.native(); }

int create_new(const std::string& name) {
  return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

std::FILE* open_stream(const std::string& name, const char* mode) {
  return std::fopen(name.c_str(), mode);
}

int write_refusal(const std::string& name) {
  // The effective user's permissions, as an open would check them (and a read-only file system,
  // an immutable file, an ACL).
  return ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

bool owner_of(const std::string& name, file_owner& found) {
  struct stat status {};
  if (::stat(name.c_str(), &status) != 0) return false;
  found = {static_cast<unsigned long>(status.st_uid), static_cast<unsigned>(status.st_mode)};
  return true;
}

unsigned long effective_user() { return static_cast<unsigned long>(::geteuid()); }

void write_message(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

int remove_now(const native_char* name) { return ::unlink(name); }

}  // namespace pibench

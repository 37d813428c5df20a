// Text on Windows: UTF-8 inside the program, UTF-16 to the system's wide calls, so that a name in
// any script reaches the file system, and a message the console, as it was typed. The C runtime's
// narrow calls would read the bytes in the ANSI code page instead, and a console in its own.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>

#include "platform/native_text.h"
#include "platform/wide_text.h"
#include "platform/win32.h"

namespace pibench {
namespace {

std::wstring wide_of(const std::string& text) {
  const std::u16string units = utf16_of(text);
  return std::wstring(units.begin(), units.end());
}

// What the C runtime's open would have set errno to, for the failures a new file meets.
int errno_of(DWORD error) {
  switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    default:
      return EINVAL;
  }
}

}  // namespace

std::string argument_bytes(const wchar_t* argument) {
  std::u16string units;
  for (const wchar_t* c = argument; *c != L'\0'; ++c) units.push_back(static_cast<char16_t>(*c));
  return utf8_of(units);
}

std::filesystem::path path_of(const std::string& name) { return wide_of(name); }

std::string name_of(const std::filesystem::path& path) {
  const std::wstring& wide = path.native();
  return utf8_of(std::u16string(wide.begin(), wide.end()));
}

int create_new(const std::string& name) {
  // Shared for deletion, as the C runtime's _wopen never opens a file: a handler of a signal must
  // be able to remove it while it is open, as on a POSIX system.
  const HANDLE file = ::CreateFileW(wide_of(name).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    errno = errno_of(::GetLastError());
    return -1;
  }
  // Text mode, as any file the C runtime opens by default (a line ends in CRLF).
  const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_TEXT);
  if (descriptor < 0) {
    ::CloseHandle(file);
    ::DeleteFileW(wide_of(name).c_str());
    errno = EMFILE;
  }
  return descriptor;
}

std::FILE* open_stream(const std::string& name, const char* mode) {
  const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return ::_wfopen(wide_of(name).c_str(), wide_mode.c_str());
}

int write_refusal(const std::string& name) {
  // A file with the read-only attribute; the rest of Windows' security is the open's to check.
  return ::_waccess(wide_of(name).c_str(), 2) == 0 ? 0 : errno;
}

bool owner_of(const std::string& name, file_owner& found) {
  struct _stat64 status {};
  if (::_wstat64(wide_of(name).c_str(), &status) != 0) return false;
  found = {static_cast<unsigned long>(status.st_uid), static_cast<unsigned>(status.st_mode)};
  return true;
}

unsigned long effective_user() { return 0; }

void write_message(const std::string& line) {
  const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (error == nullptr || error == INVALID_HANDLE_VALUE || !::GetConsoleMode(error, &mode)) {
    std::fprintf(stderr, "%s\n", line.c_str());
    return;
  }
  std::fflush(stderr);
  const std::wstring wide = wide_of(line + "\r\n");
  DWORD written = 0;
  ::WriteConsoleW(error, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

int remove_now(const native_char* name) { return ::_wunlink(name); }

}  // namespace pibench

// Text as the system takes it: file names, and the lines of a message. The programs hold every
// word of their command line, and so every file name, as bytes: on a POSIX system the bytes typed,
// whatever they are (a name need not be text of any locale); on Windows the UTF-16 command line
// as UTF-8 (platform/wide_text.h), and every name goes back to the system through its wide calls.
// Nothing here sets a locale: that would also change how printf writes the report's decimal
// point.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace pibench {

// An argument of the wide entry (platform/wide_entry.cpp on a POSIX system, which widened each
// byte on its own) as the programs hold it.
std::string argument_bytes(const wchar_t* argument);

std::filesystem::path path_of(const std::string& name);
std::string name_of(const std::filesystem::path& path);

// A new file of that name, created only if none exists, for writing with the permissions of any
// file the program creates: its descriptor, or -1 with errno set.
int create_new(const std::string& name);

// The file opened as a stream (fopen's modes); null with errno set.
std::FILE* open_stream(const std::string& name, const char* mode);

// 0 where this process may write the file that the name names, as the shell's > would open it;
// otherwise the reason, as errno (EACCES, EROFS, ...). Opens nothing.
int write_refusal(const std::string& name);

// The owner and permission bits (st_uid, st_mode) of what the name finally names; false where it
// names nothing that can be read.
struct file_owner {
  unsigned long user = 0;
  unsigned mode = 0;
};
bool owner_of(const std::string& name, file_owner& found);

// The user whose permissions this process has: 0, the one who may replace any file, where the
// system has no such users.
unsigned long effective_user();

// One line of a message (without its end) on standard error, as typed: the bytes, but on a
// Windows console through its wide call, as the console would read the bytes in its own code page
// (a pipe or a file gets the UTF-8 bytes).
void write_message(const std::string& line);

// The name in the form a signal handler removes it by, and that removal: async-signal-safe on a
// POSIX system. 0, or -1 with errno set.
using native_char = std::filesystem::path::value_type;
int remove_now(const native_char* name);

}  // namespace pibench

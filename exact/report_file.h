// Where the report of --output goes on disk. A path that names a file, or nothing yet, gets the
// report whole at the end of the run: it is written to a temporary file beside the file and
// renamed onto it, so that a run that is interrupted, fills the disk or loses its rank 0 leaves the
// previous report as it was. Anything else the path names (a device such as /dev/null or
// /dev/full, a FIFO, a terminal) is written as a stream, as a shell's redirection would write it.
//
// A link is followed to the file it finally names, which is replaced in its own folder: the link
// stays a link to the new report. A link that lives in /proc names an open descriptor
// (/dev/stdout is a link to /proc/self/fd/1): it is written as a stream, since replacing the file
// behind it would undo an append (>>) or cut the report off from whoever reads the descriptor.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace pibench {

// What a path finally names: nothing, a regular file, or anything else.
enum class file_kind { missing, regular, other };

struct report_place {
  bool replace = false;  // false: open the path and write it as a stream
  std::string file;      // the file to replace, or the path to open
  // For a stream: opened to append, as a descriptor's file is (a shell's >> keeps what came
  // before, and > has emptied the file already); anything else is opened to write, as before.
  bool append = false;
};

// The decision, from what the end of the path's chain of links is (`file`, its kind) and whether
// a link of the chain named an open descriptor; `path` is the path as given.
report_place choose_report_place(const std::string& path, const std::string& file, file_kind kind,
                                 bool through_descriptor);

// The same for the file system as it is now: follows the path's links.
report_place report_place_of(const std::string& path);

// The temporary's name for replacing `file`: in its folder, hidden, the file's name in it (cut
// short where it is long, at a character's start) and `unique` in hexadecimal.
std::string temporary_name(const std::string& file, std::uint64_t unique);

// Whether a folder with these permission bits and owner keeps `user` from replacing a file of
// `file_owner` in it: a sticky folder (such as /tmp) lets only the file's owner, the folder's, or
// the privileged user 0 remove or replace a file in it, and the rename at the end would fail.
bool sticky_folder_refuses(unsigned folder_mode, unsigned long folder_owner,
                           unsigned long file_owner, unsigned long user);

// A new temporary file for replacing `file`, created only if no file of its name exists, with the
// permissions of any file the program creates, and named to the interruption handler
// (exact/interruption.h) for removal; its name in `name`. Null, with errno set, when none can be
// created, or when `file` exists and this user may not replace it: where the shell's > would
// refuse it (a read-only file: EACCES), or where the rename would fail (EPERM), so that a run
// that cannot end in its report never begins.
std::FILE* create_temporary(const std::string& file, std::string& name);

// Renames the temporary onto the file; empty, or what went wrong.
std::string replace_file(const std::string& temporary, const std::string& file);

}  // namespace pibench

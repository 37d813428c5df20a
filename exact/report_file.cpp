// fdopen and close are the POSIX names, which MinGW-w64's C runtime provides too; the rename of
// std::filesystem replaces an existing file on Windows as well, where the C runtime's refuses.
// Every name goes to the system through platform/native_text.h.
#include "exact/report_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <random>
#include <system_error>

#include "exact/interruption.h"
#include "platform/native_text.h"

namespace pibench {
namespace {

namespace fs = std::filesystem;

// A longer name would not leave room for the rest of the temporary's in one file name.
constexpr std::size_t longest_name_kept = 200;
// A link chain longer than Linux follows; the open then fails as it would.
constexpr int most_links = 40;

file_kind kind_of(const fs::file_status& status) {
  switch (status.type()) {
    case fs::file_type::not_found:
      return file_kind::missing;
    case fs::file_type::regular:
      return file_kind::regular;
    default:
      return file_kind::other;
  }
}

// S_ISVTX, the same bit on every POSIX system; Windows has none.
constexpr unsigned sticky_bit = 01000;

bool in_proc(const fs::path& folder) {
  const std::string text = name_of(folder);
  return text == "/proc" || text.rfind("/proc/", 0) == 0;
}

std::uint64_t unique_number() {
  std::uint64_t number =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  try {
    std::random_device source;
    number ^= (std::uint64_t{source()} << 32) ^ source();
  } catch (const std::exception&) {
    // The clock alone, with the exclusive creation and its retries, still gives a new name.
  }
  return number;
}

// 0 where this user may replace `file`, or nothing is there yet; otherwise the reason, as errno.
int replace_refusal(const std::string& file) {
  file_owner owner;
  if (!owner_of(file, owner)) return 0;
  if (const int refused = write_refusal(file)) return refused;
  const fs::path folder = path_of(file).parent_path();
  file_owner folder_owner;
  const bool known = owner_of(folder.empty() ? std::string(".") : name_of(folder), folder_owner);
  if (known &&
      sticky_folder_refuses(folder_owner.mode, folder_owner.user, owner.user, effective_user())) {
    return EPERM;
  }
  return 0;
}

}  // namespace

bool sticky_folder_refuses(unsigned folder_mode, unsigned long folder_owner,
                           unsigned long file_owner, unsigned long user) {
  return (folder_mode & sticky_bit) != 0 && user != 0 && user != file_owner && user != folder_owner;
}

report_place choose_report_place(const std::string& path, const std::string& file, file_kind kind,
                                 bool through_descriptor) {
  const bool has_name = !path_of(file).filename().empty();
  if (!through_descriptor && has_name && kind != file_kind::other) return {true, file, false};
  return {false, path, through_descriptor};
}

report_place report_place_of(const std::string& path) {
  fs::path at = path_of(path);
  for (int links = 0; links <= most_links; ++links) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(at, error);
    if (status.type() != fs::file_type::symlink) {
      return choose_report_place(path, name_of(at), kind_of(status), false);
    }
    const fs::path folder = at.parent_path().empty() ? fs::path(".") : at.parent_path();
    const fs::path where = fs::canonical(folder, error);
    const fs::path target = error ? fs::path() : fs::read_symlink(at, error);
    // A chain that cannot be followed is left to the open, which says why.
    if (error) return choose_report_place(path, name_of(at), file_kind::other, false);
    if (in_proc(where)) return choose_report_place(path, name_of(at), file_kind::regular, true);
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  return choose_report_place(path, path, file_kind::other, false);
}

std::string temporary_name(const std::string& file, std::uint64_t unique) {
  // The folder as written, and the file's name in it, cut where no character goes on.
  const std::string name = name_of(path_of(file).filename());
  const std::string folder = file.substr(0, file.size() - name.size());
  std::size_t kept = std::min(name.size(), longest_name_kept);
  while (kept > 0 && kept < name.size() &&
         (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) {
    --kept;
  }
  char number[17];
  std::snprintf(number, sizeof number, "%016llx", static_cast<unsigned long long>(unique));
  return folder + "." + name.substr(0, kept) + "." + number + ".tmp";
}

std::FILE* create_temporary(const std::string& file, std::string& name) {
  if (const int refused = replace_refusal(file)) {
    errno = refused;
    return nullptr;
  }
  for (int attempt = 0; attempt < 8; ++attempt) {
    name = temporary_name(file, unique_number());
    // Named to the handler before the file exists, so that no interruption leaves it behind.
    on_interrupt_remove(name);
    const int descriptor = create_new(name);
    if (descriptor < 0) {
      const int error = errno;
      on_interrupt_remove({});
      errno = error;
      if (error == EEXIST) continue;
      return nullptr;
    }
    std::FILE* stream = ::fdopen(descriptor, "w");
    if (stream == nullptr) {
      const int error = errno;
      ::close(descriptor);
      std::error_code ignored;
      fs::remove(path_of(name), ignored);
      on_interrupt_remove({});
      errno = error;
    }
    return stream;
  }
  return nullptr;
}

std::string replace_file(const std::string& temporary, const std::string& file) {
  std::error_code error;
  fs::rename(path_of(temporary), path_of(file), error);
  return error ? error.message() : std::string();
}

}  // namespace pibench

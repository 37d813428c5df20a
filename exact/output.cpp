#include "exact/output.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "exact/arguments.h"
#include "exact/interruption.h"
#include "exact/report_file.h"
#include "kernel/report.h"
#include "platform/native_text.h"
#include "platform/win32.h"

namespace pibench {

int write_lines(const std::string& program, const std::string& what, const std::string& text) {
  // The flush forces buffered text out, so a full disk shows up here and not after success was
  // returned.
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "%s: %s could not be written to standard output\n", program.c_str(),
                 what.c_str());
    return 1;
  }
  return 0;
}

report_target::report_target(const char* program, const std::string& path)
    : program_(program), path_(path) {
  if (path_.empty()) return;
  const report_place place = report_place_of(path_);
  if (place.replace) {
    file_name_ = place.file;
    file_ = create_temporary(file_name_, temporary_);
    if (file_ == nullptr) temporary_.clear();
  } else {
    file_ = open_stream(path_, place.append ? "a" : "w");
  }
  if (file_ == nullptr) {
    write_message(std::string(program_) + ": " + shown(path_) +
                  " cannot be written: " + std::strerror(errno));
  }
}

report_target::~report_target() {
  if (file_ != nullptr) std::fclose(file_);
  discard_temporary();
}

void report_target::discard_temporary() {
  if (temporary_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(path_of(temporary_), ignored);
  on_interrupt_remove({});
  temporary_.clear();
}

int report_target::write(double pi, std::uint32_t elapsed_ms, const std::string& details) {
  if (path_.empty()) {
    const int status = write_report(pi, elapsed_ms, program_);
    return status != 0 || details.empty() ? status : write_lines(program_, "the details", details);
  }
  errno = 0;
  bool written =
      runtime_fprintf(file_, report_format, pi, static_cast<unsigned>(elapsed_ms)) >= 0 &&
      std::fputs(details.c_str(), file_) >= 0 && std::fflush(file_) == 0;
  int error = errno;
  // A file system may report a failed write only at the close.
  written = std::fclose(file_) == 0 && written;
  file_ = nullptr;
  if (error == 0) error = errno;
  std::string problem = written ? "" : error != 0 ? std::strerror(error) : "write error";
  if (written && !temporary_.empty()) {
    problem = replace_file(temporary_, file_name_);
    if (problem.empty()) {
      on_interrupt_remove({});
      temporary_.clear();
    }
  }
  discard_temporary();
  if (problem.empty()) return 0;
  write_message(std::string(program_) + ": the report could not be written to " + shown(path_) +
                ": " + problem);
  return 1;
}

}  // namespace pibench

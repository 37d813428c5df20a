// Text after the report line, or instead of it, written with the same care as the report: a write
// that fails is said on standard error and becomes exit status 1, never passed off as success.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace pibench {

// Writes the text to standard output and flushes it; returns 0, or 1 after one line on stderr,
// "PROGRAM: WHAT could not be written to standard output" (what: "the details", "the help").
int write_lines(const std::string& program, const std::string& what, const std::string& text);

// Where a run's report line and details go: standard output, or the file that --output names.
// Under a launcher standard output is the launcher's, which may lose what it cannot write; a file
// of the program's own is written, flushed and closed with every step checked. A file is
// replaced only once its new report is whole (exact/report_file.h).
class report_target {
 public:
  // Standard output when path is empty; otherwise the file's temporary (or the stream the path
  // names) is opened now, so that a path that cannot be written fails before the run rather than
  // after it.
  report_target(const char* program, const std::string& path);
  // Removes a temporary that never took the file's place.
  ~report_target();
  report_target(const report_target&) = delete;
  report_target& operator=(const report_target&) = delete;

  // False when the file could not be opened, after one line on stderr.
  bool ok() const { return path_.empty() || file_ != nullptr; }

  // The report line, then the details (if any); 0, or 1 after one line on stderr. A file is
  // closed here, and a failed close fails the write; then the temporary takes the file's place,
  // or is removed and the file left as it was.
  int write(double pi, std::uint32_t elapsed_ms, const std::string& details);

 private:
  void discard_temporary();

  const char* program_;
  std::string path_;       // as given
  std::string file_name_;  // the file the temporary replaces
  std::string temporary_;  // empty when the path is written as a stream
  std::FILE* file_ = nullptr;
};

}  // namespace pibench

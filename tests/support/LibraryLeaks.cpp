#include "support/LibraryLeaks.h"

#if defined(FOLIOARK_SANITIZED)
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#endif

namespace LibraryLeaks {

#if defined(FOLIOARK_SANITIZED)
namespace {

struct Range {
  uintptr_t from = 0, to = 0;
};

// Where the check may write its report: the run's temporary folder as it was when the program started (the
// program's own is gone by its exit).
std::string& ReportFolder() {
  static std::string folder;
  return folder;
}

// The libraries named in the list: its "leak:NAME" lines.
std::vector<std::string> Named(const char* list) {
  std::vector<std::string> names;
  std::ifstream in(list);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("leak:", 0) == 0 && line.size() > 5) names.push_back(line.substr(5));
  return names;
}

// The address ranges of the files mapped into the process: the program's own, and those of the named
// libraries.
void Mapped(const std::vector<std::string>& names, std::vector<Range>* program, std::vector<Range>* libraries) {
  char exe[PATH_MAX + 1] = {};
  const ssize_t n = readlink("/proc/self/exe", exe, PATH_MAX);
  const std::string self = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    std::istringstream fields(line);
    std::string span, perms, offset, device, inode, path;
    fields >> span >> perms >> offset >> device >> inode;
    std::getline(fields >> std::ws, path);
    if (path.empty()) continue;
    const size_t dash = span.find('-');
    const Range r{std::stoull(span.substr(0, dash), nullptr, 16), std::stoull(span.substr(dash + 1), nullptr, 16)};
    if (path == self) program->push_back(r);
    for (const std::string& name : names)
      if (path.find(name) != std::string::npos) libraries->push_back(r);
  }
}

bool In(const std::vector<Range>& ranges, uintptr_t pc) {
  for (const Range& r : ranges)
    if (pc >= r.from && pc < r.to) return true;
  return false;
}

void LeaveOut() {
  const char* list = getenv("FOLIOARK_LIBRARY_LEAKS");
  if (!list || !*list || ReportFolder().empty()) return;
  const std::vector<std::string> names = Named(list);
  if (names.empty()) return;
  std::string folder = ReportFolder() + "/library-leaks-XXXXXX";
  if (!mkdtemp(folder.data())) return;
  // The check's own report goes to a file of the folder; every report after it to standard error again.
  const std::string report = folder + "/report";
  __sanitizer_set_report_path(report.c_str());
  const int leaked = __lsan_do_recoverable_leak_check();
  __sanitizer_set_report_path("stderr");
  const std::string written = report + "." + std::to_string(getpid());
  if (leaked) {
    std::vector<Range> program, libraries;
    Mapped(names, &program, &libraries);
    // Each leak: its stack ("    #3 0x7f54... in ..."), then, with report_objects, its objects
    // ("Objects leaked above:", one "0x6110... (256 bytes)" a line).
    bool library = false, mine = false, objects = false;
    std::ifstream in(written);
    for (std::string line; std::getline(in, line);) {
      if (line.find(" leak of ") != std::string::npos) {
        library = mine = objects = false;
        continue;
      }
      if (line.rfind("Objects leaked above:", 0) == 0) {
        objects = true;
        continue;
      }
      const size_t hash = line.find('#');
      const size_t pc = line.find("0x");
      try {
        if (objects && line.rfind("0x", 0) == 0) {
          if (library && !mine) __lsan_ignore_object(reinterpret_cast<const void*>(std::stoull(line, nullptr, 16)));
          continue;
        }
        if (hash != std::string::npos && pc != std::string::npos && hash < pc && line.find_first_not_of(' ') == hash) {
          const uintptr_t at = std::stoull(line.substr(pc), nullptr, 16);
          mine = mine || In(program, at);
          library = library || In(libraries, at);
        }
      } catch (const std::exception&) {
        // A line of another shape: it names no frame and no object.
      }
    }
  }
  std::remove(written.c_str());
  rmdir(folder.c_str());
}

}  // namespace
#endif

void LeaveOutAtExit() {
#if defined(FOLIOARK_SANITIZED)
  const char* tmp = getenv("TMPDIR");
  ReportFolder() = tmp && *tmp ? tmp : "/tmp";
  std::atexit(LeaveOut);
#endif
}

}  // namespace LibraryLeaks

// Runs of the benchmark in child processes: the side-by-side comparison
// starts one child per backend and round, in turn, so that the backends share
// the machine's state over the whole run; the instruction counts come from a
// child under callgrind. A child prints one "result" line per workload.
#pragma once
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

struct ChildResult {
  double seconds = 0;
  long coverage = 0;   // pixels drawn (not left at the clear colour)
  double pixels = 0;
  double triangles = 0;
  std::string fill;
};

// name -> result, from lines "result NAME SECONDS COVERAGE PIXELS TRIANGLES FILL".
struct ChildOutput {
  std::map<std::string, ChildResult> results;
  int depthBits = 0;   // from a line "depth N"
  bool ok = false;
};

inline std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string selfPath() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "fill_benchmark";
  path[n] = 0;
  return path;
}

inline ChildOutput runChild(const std::string& command) {
  ChildOutput out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    std::istringstream words(line);
    std::string tag, name;
    words >> tag;
    if (tag == "depth") {
      words >> out.depthBits;
    } else if (tag == "result") {
      ChildResult r;
      words >> name >> r.seconds >> r.coverage >> r.pixels >> r.triangles >> r.fill;
      out.results[name] = r;
    }
  }
  out.ok = pclose(pipe) == 0;
  return out;
}

// The instructions of the measured run from a callgrind output file (its
// "totals:" or "summary:" line), 0 when there is none.
inline double callgrindInstructions(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  double total = 0;
  while (std::getline(in, line)) {
    if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0)
      total = std::strtod(line.c_str() + line.find(':') + 1, nullptr);
  }
  return total;
}

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

}  // namespace bench

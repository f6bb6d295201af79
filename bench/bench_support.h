#pragma once
// Small helpers shared by the benchmark programs: a clock, medians, the
// process's peak memory, and the 17 hats every edit adds.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

namespace bench {

inline double nowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Peak resident memory of this process so far, in bytes (0 if unknown).
inline std::uint64_t peakMemory() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return std::max<std::uint64_t>(counters.PeakWorkingSetSize, counters.PeakPagefileUsage);
#else
  struct rusage usage {};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
#endif
}

// The menu names of the 17 hats every edit adds.
inline std::vector<std::string> hatNames() {
  std::vector<std::string> names;
  for (int i = 1; i <= 17; ++i) names.push_back("BenchHat" + std::to_string(100 + i).substr(1));
  return names;
}

// One result line: what, the table or file size it was measured on, value.
// "1MB", "10MB", "100MB": how a table file is named in the figures.
inline std::string sizeLabel(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return "?";
  std::fseek(f, 0, SEEK_END);
  const long bytes = std::ftell(f);
  std::fclose(f);
  char size[32];
  std::snprintf(size, sizeof size, "%.0fMB", bytes < 1000000 ? 1.0 : bytes / 1e6);
  return size;
}

inline void report(const std::string& what, const std::string& size, double value) {
  std::printf("%s\t%s\t%.3f\n", what.c_str(), size.c_str(), value);
  std::fflush(stdout);
}

}  // namespace bench

#pragma once
// A small test runner for the Windows clients (they run under Wine, where a cross-built test
// framework would only add build time): named cases, checks that report what differed, and a
// summary line "N passed, N failed" that the make target reads.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace tarn::wintest {

class Runner {
 public:
  static Runner& Instance() {
    static Runner runner;  // the one list of cases of this program
    return runner;
  }
  bool Add(const char* name, void (*run)()) {
    cases_.push_back({name, run});
    return true;
  }
  void Fail(const std::string& message) {
    ++failedChecks_;
    std::printf("  %s\n", message.c_str());
  }
  // Context printed with every failure (the control under test).
  void SetContext(std::string context) { context_ = std::move(context); }
  const std::string& Context() const { return context_; }

  // Runs every case, or only the named ones when names is not empty.
  int RunAll(const std::vector<std::string>& names = {}) {
    int passed = 0, failed = 0;
    for (const auto& [name, run] : cases_) {
      if (!names.empty() && std::find(names.begin(), names.end(), name) == names.end()) continue;
      const int before = failedChecks_;
      context_.clear();
      run();
      if (failedChecks_ == before) {
        ++passed;
      } else {
        ++failed;
        std::printf("FAILED %s\n", name);
      }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
  }

 private:
  std::vector<std::pair<const char*, void (*)()>> cases_;
  int failedChecks_ = 0;
  std::string context_;
};

template <typename T>
std::string Show(const T& value) {
  std::ostringstream out;
  if constexpr (std::is_integral_v<T> && sizeof(T) == 4) {
    out << value << " (0x" << std::hex << static_cast<uint32_t>(value) << ")";
  } else {
    out << value;
  }
  return out.str();
}

inline void Check(bool ok, const char* text, const char* file, int line) {
  if (!ok)
    Runner::Instance().Fail(std::string(file) + ":" + std::to_string(line) + ": " + Runner::Instance().Context() + " " +
                            text);
}

template <typename A, typename B>
void CheckEqual(const A& a, const B& b, const char* textA, const char* textB, const char* file, int line) {
  if (!(a == b)) {
    Runner::Instance().Fail(std::string(file) + ":" + std::to_string(line) + ": " + Runner::Instance().Context() + " " +
                            textA + " == " + textB + ": " + Show(a) + " vs " + Show(b));
  }
}

}  // namespace tarn::wintest

#define WIN_TEST(name)                                                                        \
  static void name();                                                                         \
  static const bool name##Registered = ::tarn::wintest::Runner::Instance().Add(#name, &name); \
  static void name()
#define CHECK(condition) ::tarn::wintest::Check((condition), #condition, __FILE__, __LINE__)
#define CHECK_EQ(a, b) ::tarn::wintest::CheckEqual((a), (b), #a, #b, __FILE__, __LINE__)

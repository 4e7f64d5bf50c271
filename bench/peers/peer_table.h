#pragma once
// The one table of a peer benchmark run: each benchmark is registered as "<workload>/<runner>",
// where the runner is "tarn" or a peer's name; the medians of its repetitions are gathered and
// printed as one row per workload with the ratio of ours to the fastest peer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace tarn::bench {

// The runners in column order; "tarn" first.
inline const std::vector<std::string> kRunners = {"tarn", "libqrencode", "zint", "libdmtx", "zxing"};

// Counter names a benchmark may set: its own time per iteration in nanoseconds (child-process
// CPU, which the benchmark's clock does not see), a peer's time measured alongside in the same
// iterations ("<runner>_ns", e.g. "zint_ns"), and heap allocations per iteration.
inline constexpr const char* kOwnTimeCounter = "own_ns";
inline constexpr const char* kPeerTimeSuffix = "_ns";
inline constexpr const char* kAllocationsCounter = "allocs";

// A goal for a workload: ours / best peer at most this ratio, against that peer (empty: the best).
struct Goal {
  double MaxRatio = 0;
  std::string Peer;
};

class PeerTableReporter final : public benchmark::BenchmarkReporter {
 public:
  // The table lists the workloads in `order`, then any others in the order they report.
  PeerTableReporter(std::map<std::string, Goal> goals, std::vector<std::string> order)
      : goals_(std::move(goals)), order_(std::move(order)) {}

  bool ReportContext(const Context&) override { return true; }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!median && !run.error_occurred) continue;
      const std::string name = run.run_name.function_name;
      const size_t slash = name.rfind('/');
      if (slash == std::string::npos) continue;
      const std::string workload = name.substr(0, slash), runner = name.substr(slash + 1);
      if (std::find(order_.begin(), order_.end(), workload) == order_.end()) order_.push_back(workload);
      Cell& cell = rows_[workload][runner];
      if (run.error_occurred) {
        if (!cell.Failed) std::fprintf(stderr, "  %s: %s\n", name.c_str(), run.error_message.c_str());
        cell.Failed = true;
        continue;
      }
      const auto own = run.counters.find(kOwnTimeCounter);
      cell.Nanoseconds = own != run.counters.end() ? own->second.value : CpuNanoseconds(run);
      const auto allocations = run.counters.find(kAllocationsCounter);
      if (allocations != run.counters.end()) cell.Allocations = allocations->second.value;
      std::fprintf(stderr, "  %-40s %-12s %12.2f us\n", workload.c_str(), runner.c_str(), cell.Nanoseconds / 1000);
      for (const std::string& peer : kRunners) {
        const auto alongside = run.counters.find(peer + kPeerTimeSuffix);
        if (peer == runner || alongside == run.counters.end()) continue;
        rows_[workload][peer].Nanoseconds = alongside->second.value;
        std::fprintf(stderr, "  %-40s %-12s %12.2f us\n", workload.c_str(), peer.c_str(), alongside->second.value / 1000);
      }
    }
  }

  void Finalize() override { PrintTable(); }

 private:
  struct Cell {
    double Nanoseconds = -1;
    double Allocations = -1;
    bool Failed = false;
  };

  static double CpuNanoseconds(const Run& run) {
    const double perIteration = run.GetAdjustedCPUTime();  // in run.time_unit
    return perIteration * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
  }

  static std::string Time(const Cell* cell) {
    if (cell == nullptr) return "-";
    if (cell->Failed) return "failed";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", cell->Nanoseconds / 1000);
    return text;
  }

  void PrintTable() const {
    std::printf("\nCPU time per call in microseconds, median of the repetitions (process rows: CPU of the child)\n");
    std::printf("%-40s", "workload");
    for (const std::string& runner : kRunners) std::printf(" %12s", runner.c_str());
    std::printf(" %10s %10s %8s %7s\n", "ratio", "goal", "met", "allocs");
    for (const std::string& workload : order_) {
      const auto row = rows_.find(workload);
      if (row == rows_.end()) continue;  // not run (filtered out)
      const auto& cells = row->second;
      auto find = [&](const std::string& runner) -> const Cell* {
        const auto it = cells.find(runner);
        return it == cells.end() ? nullptr : &it->second;
      };
      std::printf("%-40s", workload.c_str());
      for (const std::string& runner : kRunners) std::printf(" %12s", Time(find(runner)).c_str());
      const auto goal = goals_.find(workload);
      double best = -1;
      for (const std::string& runner : kRunners) {
        const Cell* cell = find(runner);
        if (runner == "tarn" || cell == nullptr || cell->Failed) continue;
        if (goal != goals_.end() && !goal->second.Peer.empty() && goal->second.Peer != runner) continue;
        if (best < 0 || cell->Nanoseconds < best) best = cell->Nanoseconds;
      }
      const Cell* ours = find("tarn");
      const bool rated = ours != nullptr && !ours->Failed && best > 0;
      const double ratio = rated ? ours->Nanoseconds / best : 0;
      if (rated) std::printf(" %10.3f", ratio); else std::printf(" %10s", "-");
      if (goal != goals_.end()) {
        const std::string against = goal->second.Peer.empty() ? "" : " " + goal->second.Peer;
        char text[48];
        std::snprintf(text, sizeof text, "%.2f%s", goal->second.MaxRatio, against.c_str());
        std::printf(" %10s %8s", text, rated ? (ratio <= goal->second.MaxRatio ? "yes" : "NO") : "-");
      } else {
        std::printf(" %10s %8s", "", "");
      }
      if (ours != nullptr && ours->Allocations >= 0) std::printf(" %7.1f", ours->Allocations); else std::printf(" %7s", "");
      std::printf("\n");
    }
    std::fflush(stdout);
  }

  std::map<std::string, Goal> goals_;
  std::vector<std::string> order_;
  std::map<std::string, std::map<std::string, Cell>> rows_;
};

}  // namespace tarn::bench

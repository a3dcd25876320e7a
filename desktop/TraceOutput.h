#pragma once
// Where the trace goes while a player runs: a file, or standard output alone ("-": log lines then go
// only to the trace, so that standard output holds nothing else).
#include <fstream>
#include <string>

namespace tuffles {

class TraceOutput {
  public:
    TraceOutput() = default;
    ~TraceOutput();
    TraceOutput(const TraceOutput&) = delete;
    TraceOutput& operator=(const TraceOutput&) = delete;

    // target: a file, "-" for standard output, empty for no trace. False (with why) when the file
    // cannot be written.
    bool open(const std::string& target, std::string& why);

  private:
    std::ofstream file_;
    int sink_ = -1;
};

}  // namespace tuffles

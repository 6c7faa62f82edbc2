// The one simulation of a process: its boards, the LMX driver's board selection, the queued
// injections and the call log. Every access holds its lock.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Board.h"
#include "gpibsim/Testing.h"

namespace gpibsim {

struct Injection {
    std::string function;
    long value = 0;
    Inject mode = Inject::Instead;
};

class Simulator {
  public:
    // Reads $TVIO_ROOT/gpibsim.ini on first use.
    static Simulator& Instance();

    std::unique_lock<std::mutex> Lock() { return std::unique_lock(mutex_); }

    // The rest expect the lock to be held.
    void Reset();
    void Configure(const std::string& iniText);
    const std::vector<std::string>& Problems() const { return problems_; }

    Board* Find(const BoardId& id);
    void Add(const BoardSetup& setup);

    int lmxSelected = -1;  // the LMX driver's selected board index, -1 before any

    void Queue(Injection injection) { injections_.push_back(std::move(injection)); }
    std::optional<Injection> Take(const std::string& function);
    void Log(Call call) { log_.push_back(std::move(call)); }
    const std::vector<Call>& Log() const { return log_; }
    void ClearLog() { log_.clear(); }

  private:
    Simulator();

    std::mutex mutex_;
    std::vector<std::unique_ptr<Board>> boards_;
    std::vector<std::string> problems_;
    std::deque<Injection> injections_;
    std::vector<Call> log_;
};

}  // namespace gpibsim

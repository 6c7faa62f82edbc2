// One call into a board driver library: holds the simulation's lock while the call runs,
// takes an injection queued for the function, and logs the call with what it answered.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Simulator.h"

namespace gpibsim {

class DriverCall {
  public:
    DriverCall(std::string function, std::vector<std::string> arguments);
    ~DriverCall();
    DriverCall(const DriverCall&) = delete;
    DriverCall& operator=(const DriverCall&) = delete;

    Simulator& Sim() { return sim_; }
    // The value an Instead injection makes the call answer without doing anything.
    std::optional<long> Instead();
    // What the call answers: an After injection's value, else its own.
    long Answer(long own);

  private:
    Simulator& sim_;
    std::unique_lock<std::mutex> lock_;
    Call call_;
    std::optional<Injection> injection_;
};

// Argument text for the log.
std::string Arg(long long value);
std::string Arg(std::string_view data);

}  // namespace gpibsim

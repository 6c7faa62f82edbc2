// One simulated instrument on a board's bus: its input and output buffers, status byte,
// trigger and clear counters and remote/lockout state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "gpibsim/Testing.h"

namespace gpibsim {

class Instrument {
  public:
    explicit Instrument(InstrumentSetup setup);

    const InstrumentSetup& Setup() const { return setup_; }
    const Address& At() const { return setup_.address; }

    // Data bytes from the bus; a message ends at the instrument's EOS byte or at END. A
    // complete message that is a known query queues its answer.
    void Receive(std::string_view bytes, bool end);
    // Bytes still to send, one message at a time, END on each message's last byte.
    bool HasOutput() const { return !output_.empty(); }
    void QueueOutput(std::string message);
    // Takes the next byte to send; end is set on a message's last byte.
    char NextByte(bool& end);

    std::uint8_t SerialPoll();
    bool RequestsService() const { return (statusByte_ & kRqs) != 0; }
    void StatusByte(std::uint8_t value) { statusByte_ = value; }

    void Trigger() { ++triggers_; }
    void Clear();
    void Remote(bool on) { remote_ = on; }
    void Lockout(bool on) { lockout_ = on; }

    InstrumentState State() const;

    static constexpr std::uint8_t kRqs = 0x40;

  private:
    void Complete();

    InstrumentSetup setup_;
    std::uint8_t statusByte_;
    int triggers_ = 0;
    int clears_ = 0;
    bool remote_ = false;
    bool lockout_ = false;
    std::string input_;
    std::vector<std::string> received_;
    std::deque<std::string> output_;
    std::size_t sent_ = 0;  // bytes of output_.front() already sent
};

}  // namespace gpibsim

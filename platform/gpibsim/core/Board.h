// One simulated interface board and the bus behind it: presence, system-controller and
// controller-in-charge state, REN and ATN, who talks and who listens, SRQ, and the
// instruments on the bus. Both driver front ends turn their calls into these operations;
// the caller holds the simulation's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Instrument.h"
#include "gpibsim/Testing.h"

namespace gpibsim {

enum class BusStatus {
    Ok,
    NoListener,    // data (or control) offered and no present instrument takes it
    NotAddressed,  // the board is not talker (sending) or listener (receiving)
    Timeout,       // nothing to receive; answered at once
    NotController,
    NotSystemController,
};

// One interface message (or, for EndByte, a data byte sent with END).
struct BusCommand {
    enum class Kind {
        Untalk,
        Unlisten,
        RenOn,
        RenOff,
        MyTalk,  // the board becomes talker
        MyListen,
        Listen,
        Talk,
        Trigger,        // GET to the listeners
        SelectedClear,  // SDC to the listeners
        DeviceClear,    // DCL to every instrument
        LocalLockout,
        GoToLocal,  // GTL to the listeners
        InterfaceClear,
        TakeControl,  // TCT to the talker
        End,          // END alone: ends the listeners' messages
        EndByte,      // one data byte with END
    };
    using enum Kind;
    Kind kind;
    Address address{};
    std::uint8_t byte = 0;
    bool operator==(const BusCommand&) const = default;
};

struct Received {
    BusStatus status = BusStatus::Ok;
    std::string data;
    bool end = false;      // the talker sent END with the last byte
    bool stopped = false;  // the stop byte ended the transfer
};

// Settings the LMX driver keeps for a board.
struct LmxSettings {
    std::uint32_t timeout = 10000;
    std::uint8_t inputEos = '\n';
    std::uint8_t outputEos[2] = {'\n', 0};
    std::uint8_t dmaChannel = 0xFF;
    bool extended = false;
};

// Settings the INES driver keeps for one driver address.
struct InesSettings {
    std::uint16_t timeout = 10000;
    std::uint16_t readTermination = 900;  // 900: END only; 9000 + c: also the byte c
    std::uint16_t endCode = 900;          // 900: END with the last byte; 0: none
};

class Board {
  public:
    explicit Board(BoardSetup setup);

    const BoardSetup& Setup() const { return setup_; }
    void Setup(const BoardSetup& setup);
    bool Present() const { return setup_.present; }
    void Present(bool present) { setup_.present = present; }
    int OwnAddress() const { return address_; }
    bool ControllerInCharge() const { return cic_; }

    // Takes the own address, clears the interface (as system controller) and marks the
    // board initialised.
    void Initialise(int ownAddress);

    BusStatus Execute(const BusCommand& command);
    // Runs the commands in order and stops at the first that fails.
    BusStatus Execute(const std::vector<BusCommand>& commands);
    // Data from the board (it must be talker) to the listening instruments.
    BusStatus Send(std::string_view data, bool end);
    // Data from the talking instrument to the board (it must be listener): up to max bytes,
    // ending at END or at the stop byte, which is kept when keepStop is set.
    Received Receive(std::size_t max, std::optional<char> stop, bool keepStop);
    // Polls the instrument; its RQS bit is cleared.
    BusStatus SerialPoll(const Address& address, std::uint8_t& value);
    bool Srq() const;

    // The instrument that answers when the address is sent on the bus: a device with a
    // secondary address answers only at it, and (IEEE 488.1) a device without secondary
    // addresses ignores a secondary command after its primary address.
    Instrument* Find(const Address& address);
    // The instrument configured at exactly that address.
    Instrument* At(const Address& address);
    bool Add(const InstrumentSetup& setup);
    bool Remove(const Address& address);

    LmxSettings& Lmx() { return lmx_; }
    InesSettings& Ines(int driverAddress) { return ines_[driverAddress]; }

    BoardState State() const;

  private:
    bool Listening(const Address& address) const;
    std::vector<Instrument*> PresentListeners();
    void UpdateRemote();

    BoardSetup setup_;
    int address_;
    bool initialised_ = false;
    bool cic_;
    bool ren_ = false;
    bool atn_ = false;
    bool boardTalks_ = false;
    bool boardListens_ = false;
    std::optional<Address> talker_;
    std::vector<Address> listeners_;
    std::vector<std::unique_ptr<Instrument>> instruments_;
    LmxSettings lmx_;
    std::map<int, InesSettings> ines_;
};

}  // namespace gpibsim

// The INES board driver library: its functions, exported by ordinal (C symbols ordinal_N),
// over the simulated INES board.
//
// Driver addresses: 7 is the board itself, 700 + n the instrument at primary address n. A
// secondary address is passed on its own, 0 to 30, or 0xFFFF for none. Statuses are 16-bit,
// 0 meaning success; the error class is the status modulo 30:
//   1   no listener: no present instrument is addressed to take the data
//   2   the board is not addressed as talker (sending) or listener (receiving)
//   3   bad address or argument
//   4   no board: the board is not present, or initialisation named another I/O base
//   6   time-out: the addressed talker has nothing to send (answered at once)
//   8   the board is not controller in charge
//   9   the board is not system controller (REN)
//   14  a command byte the driver does not know
//   223 enter only: the maximum was reached before the message ended
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "core/DriverCall.h"
#include "ines/InesCommand.h"

#define INES_EXPORT extern "C" __attribute__((visibility("default")))

namespace gpibsim {
namespace {

constexpr std::int16_t kOk = 0;
constexpr std::int16_t kNoListener = 1;
constexpr std::int16_t kNotAddressed = 2;
constexpr std::int16_t kBadParameter = 3;
constexpr std::int16_t kNoBoard = 4;
constexpr std::int16_t kTimeout = 6;
constexpr std::int16_t kNotController = 8;
constexpr std::int16_t kNotSystemController = 9;
constexpr std::int16_t kBadCommand = 14;
constexpr std::int16_t kMaximumReached = 223;

constexpr std::uint16_t kBoardAddress = 7;
constexpr std::uint16_t kNone = 0xFFFF;
constexpr std::uint16_t kEndOnly = 900;
constexpr std::uint16_t kTerminationBase = 9000;

std::int16_t Code(BusStatus status) {
    switch (status) {
        case BusStatus::Ok:
            return kOk;
        case BusStatus::NoListener:
            return kNoListener;
        case BusStatus::NotAddressed:
            return kNotAddressed;
        case BusStatus::Timeout:
            return kTimeout;
        case BusStatus::NotController:
            return kNotController;
        case BusStatus::NotSystemController:
            return kNotSystemController;
    }
    return kBadParameter;
}

// A decoded driver address: the board, or an instrument.
struct Target {
    bool board = false;
    Address address;
};

std::optional<Target> Decode(std::uint16_t address, std::uint16_t secondary = kNone) {
    if (secondary != kNone && secondary > 30) {
        return std::nullopt;
    }
    if (address == kBoardAddress) {
        return secondary == kNone ? std::optional<Target>(Target{true, {}}) : std::nullopt;
    }
    if (address < 700 || address > 730) {
        return std::nullopt;
    }
    Address at{address - 700};
    if (secondary != kNone) {
        at.secondary = secondary;
    }
    return Target{false, at};
}

Board* TheBoard(DriverCall& call) {
    Board* board = call.Sim().Find(InesBoard());
    return board && board->Present() ? board : nullptr;
}

template <typename T>
void Put(T* target, T value) {
    if (target) {
        *target = value;
    }
}

// The common frame of an ordinal: the injection, the board and the logged answer.
template <typename F>
std::int16_t Run(DriverCall& call, F&& body) {
    if (const auto value = call.Instead()) {
        return static_cast<std::int16_t>(*value);
    }
    Board* board = TheBoard(call);
    const std::int16_t own = board ? body(*board) : kNoBoard;
    return static_cast<std::int16_t>(call.Answer(own));
}

// Runs commands addressed to one instrument (the address is not the board's).
template <typename F>
std::int16_t ToInstrument(DriverCall& call, std::uint16_t address, F&& commands) {
    return Run(call, [&](Board& board) -> std::int16_t {
        const auto target = Decode(address);
        if (!target || target->board) {
            return kBadParameter;
        }
        return Code(board.Execute(commands(target->address)));
    });
}

std::optional<char> StopByte(const InesSettings& settings) {
    if (settings.readTermination >= kTerminationBase) {
        return static_cast<char>(settings.readTermination - kTerminationBase);
    }
    return std::nullopt;
}

}  // namespace
}  // namespace gpibsim

using namespace gpibsim;

// Initialise the board: I/O base (0: the configured one), own address, two reserved words.
INES_EXPORT std::int16_t ordinal_9(std::uint16_t io, std::uint16_t ownAddress,
                                   std::uint16_t reserved1, std::uint16_t reserved2) {
    DriverCall call("IE488F3W#9", {Arg(io), Arg(ownAddress), Arg(reserved1), Arg(reserved2)});
    return Run(call, [&](Board& board) -> std::int16_t {
        const int configured = board.Setup().io;
        if (io != 0 && configured != 0 && io != configured) {
            return kNoBoard;
        }
        if (ownAddress > 30) {
            return kBadParameter;
        }
        board.Initialise(ownAddress);
        return kOk;
    });
}

// Time-out and termination for a driver address: read termination 900 (END only) or 9000 +
// the byte that also ends a read; END code 900 (END with the last byte sent) or 0.
INES_EXPORT std::int16_t ordinal_26(std::uint16_t address, std::uint16_t timeout,
                                    std::uint16_t readTermination, std::uint16_t endCode) {
    DriverCall call("IE488F3W#26",
                    {Arg(address), Arg(timeout), Arg(readTermination), Arg(endCode)});
    return Run(call, [&](Board& board) -> std::int16_t {
        const bool termination =
            readTermination == kEndOnly ||
            (readTermination >= kTerminationBase && readTermination <= kTerminationBase + 255);
        if (!Decode(address) || !termination || (endCode != kEndOnly && endCode != 0)) {
            return kBadParameter;
        }
        board.Ines(address) = InesSettings{timeout, readTermination, endCode};
        return kOk;
    });
}

// Output data: to the addressed listeners (7) or to one instrument, which is addressed to
// listen first. count: in, the bytes to send; out, the bytes sent.
INES_EXPORT std::int16_t ordinal_17(std::uint16_t address, std::uint16_t secondary,
                                    const char* data, std::uint16_t* count) {
    const std::uint16_t wanted = count ? *count : 0;
    const std::string bytes = data ? std::string(data, wanted) : std::string();
    DriverCall call("IE488F3W#17", {Arg(address), Arg(secondary), Arg(bytes), Arg(wanted)});
    Put(count, std::uint16_t{0});
    return Run(call, [&](Board& board) -> std::int16_t {
        const auto target = Decode(address, secondary);
        if (!target || !count || (!data && wanted > 0)) {
            return kBadParameter;
        }
        if (!target->board) {
            const BusStatus status = board.Execute({{BusCommand::Unlisten},
                                                    {BusCommand::MyTalk},
                                                    {BusCommand::Listen, target->address}});
            if (status != BusStatus::Ok) {
                return Code(status);
            }
        }
        if (bytes.empty()) {
            return kOk;
        }
        const bool end = board.Ines(address).endCode == kEndOnly;
        const std::int16_t status = Code(board.Send(bytes, end));
        if (status == kOk) {
            *count = wanted;
        }
        return status;
    });
}

// Enter data: from the addressed talker (7) or from one instrument, which is addressed to
// talk first; to END, the termination byte (kept) or the maximum. count: in, the maximum;
// out, the bytes received.
INES_EXPORT std::int16_t ordinal_7(std::uint16_t address, std::uint16_t secondary, char* buffer,
                                   std::uint16_t* count) {
    const std::uint16_t maximum = count ? *count : 0;
    DriverCall call("IE488F3W#7", {Arg(address), Arg(secondary), Arg(maximum)});
    Put(count, std::uint16_t{0});
    return Run(call, [&](Board& board) -> std::int16_t {
        const auto target = Decode(address, secondary);
        if (!target || !count || (!buffer && maximum > 0)) {
            return kBadParameter;
        }
        if (!target->board) {
            const BusStatus status = board.Execute({{BusCommand::Unlisten},
                                                    {BusCommand::MyListen},
                                                    {BusCommand::Talk, target->address}});
            if (status != BusStatus::Ok) {
                return Code(status);
            }
        }
        const Received received = board.Receive(maximum, StopByte(board.Ines(address)), true);
        if (!received.data.empty()) {
            std::memcpy(buffer, received.data.data(), received.data.size());
        }
        *count = static_cast<std::uint16_t>(received.data.size());
        if (received.status != BusStatus::Ok) {
            return Code(received.status);
        }
        const bool cut =
            maximum > 0 && received.data.size() == maximum && !received.end && !received.stopped;
        return cut ? kMaximumReached : kOk;
    });
}

// Trigger: GET to the addressed listeners (7) or to one instrument.
INES_EXPORT std::int16_t ordinal_31(std::uint16_t address) {
    DriverCall call("IE488F3W#31", {Arg(address)});
    if (address == kBoardAddress) {
        return Run(call, [](Board& board) {
            return Code(board.Execute(BusCommand{BusCommand::Trigger}));
        });
    }
    return ToInstrument(call, address, [](const Address& at) -> std::vector<BusCommand> {
        return {{BusCommand::Unlisten}, {BusCommand::Listen, at}, {BusCommand::Trigger}};
    });
}

// Serial poll of an instrument; at 700 + the board's own address, the SRQ line (1 or 0).
INES_EXPORT std::int16_t ordinal_28(std::uint16_t address, std::uint16_t* statusByte) {
    DriverCall call("IE488F3W#28", {Arg(address)});
    Put(statusByte, std::uint16_t{0});
    return Run(call, [&](Board& board) -> std::int16_t {
        const auto target = Decode(address);
        if (!target || target->board || !statusByte) {
            return kBadParameter;
        }
        if (target->address.primary == board.OwnAddress()) {
            *statusByte = board.Srq() ? 1 : 0;
            return kOk;
        }
        std::uint8_t value = 0;
        const std::int16_t status = Code(board.SerialPoll(target->address, value));
        *statusByte = value;
        return status;
    });
}

// Device clear: DCL to every instrument (7) or SDC to one.
INES_EXPORT std::int16_t ordinal_3(std::uint16_t address) {
    DriverCall call("IE488F3W#3", {Arg(address)});
    if (address == kBoardAddress) {
        return Run(call, [](Board& board) {
            return Code(board.Execute(BusCommand{BusCommand::DeviceClear}));
        });
    }
    return ToInstrument(call, address, [](const Address& at) -> std::vector<BusCommand> {
        return {{BusCommand::Unlisten}, {BusCommand::Listen, at}, {BusCommand::SelectedClear}};
    });
}

// Remote: REN on (7), or REN on and the instrument addressed to listen.
INES_EXPORT std::int16_t ordinal_24(std::uint16_t address) {
    DriverCall call("IE488F3W#24", {Arg(address)});
    if (address == kBoardAddress) {
        return Run(call,
                   [](Board& board) { return Code(board.Execute(BusCommand{BusCommand::RenOn})); });
    }
    return ToInstrument(call, address, [](const Address& at) -> std::vector<BusCommand> {
        return {{BusCommand::RenOn}, {BusCommand::Unlisten}, {BusCommand::Listen, at}};
    });
}

INES_EXPORT std::int16_t ordinal_11() {
    DriverCall call("IE488F3W#11", {});
    return Run(call, [](Board& board) {
        return Code(board.Execute(BusCommand{BusCommand::LocalLockout}));
    });
}

// Go to local: REN off (7), or GTL to the instrument.
INES_EXPORT std::int16_t ordinal_12(std::uint16_t address) {
    DriverCall call("IE488F3W#12", {Arg(address)});
    if (address == kBoardAddress) {
        return Run(
            call, [](Board& board) { return Code(board.Execute(BusCommand{BusCommand::RenOff})); });
    }
    return ToInstrument(call, address, [](const Address& at) -> std::vector<BusCommand> {
        return {{BusCommand::Unlisten}, {BusCommand::Listen, at}, {BusCommand::GoToLocal}};
    });
}

namespace {
// Addresses the board (7, or 700 + its own address) or an instrument as talker or listener.
std::int16_t Addressing(DriverCall& call, std::uint16_t address, std::uint16_t secondary,
                        bool talk) {
    return Run(call, [&](Board& board) -> std::int16_t {
        const auto target = Decode(address, secondary);
        if (!target) {
            return kBadParameter;
        }
        const bool self = target->board || target->address == Address{board.OwnAddress()};
        BusCommand command{talk ? BusCommand::Talk : BusCommand::Listen, target->address};
        if (self) {
            command = {talk ? BusCommand::MyTalk : BusCommand::MyListen};
        }
        return Code(board.Execute(command));
    });
}
}  // namespace

INES_EXPORT std::int16_t ordinal_30(std::uint16_t address, std::uint16_t secondary) {
    DriverCall call("IE488F3W#30", {Arg(address), Arg(secondary)});
    return Addressing(call, address, secondary, true);
}

INES_EXPORT std::int16_t ordinal_10(std::uint16_t address, std::uint16_t secondary) {
    DriverCall call("IE488F3W#10", {Arg(address), Arg(secondary)});
    return Addressing(call, address, secondary, false);
}

// Unlisten.
INES_EXPORT std::int16_t ordinal_34() {
    DriverCall call("IE488F3W#34", {});
    return Run(call,
               [](Board& board) { return Code(board.Execute(BusCommand{BusCommand::Unlisten})); });
}

// Untalk.
INES_EXPORT std::int16_t ordinal_32() {
    DriverCall call("IE488F3W#32", {});
    return Run(call,
               [](Board& board) { return Code(board.Execute(BusCommand{BusCommand::Untalk})); });
}

// Sends zero-terminated GPIB command bytes.
INES_EXPORT std::int16_t ordinal_15(const char* commands) {
    const std::string bytes = commands ? commands : "";
    DriverCall call("IE488F3W#15", {Arg(bytes)});
    return Run(call, [&](Board& board) -> std::int16_t {
        if (!commands) {
            return kBadParameter;
        }
        const auto parsed = InesCommand::Parse(bytes, board.OwnAddress());
        return parsed ? Code(board.Execute(*parsed)) : kBadCommand;
    });
}

// Pass control to the instrument.
INES_EXPORT std::int16_t ordinal_18(std::uint16_t address) {
    DriverCall call("IE488F3W#18", {Arg(address)});
    return ToInstrument(call, address, [](const Address& at) -> std::vector<BusCommand> {
        return {{BusCommand::Talk, at}, {BusCommand::TakeControl}};
    });
}

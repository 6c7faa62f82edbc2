// The LMX board driver library: the ieee488_* functions over the simulated LMX boards.
//
// Calls act on the board chosen with ieee488_boardselect (none before the first). Statuses
// are 32-bit, 0 meaning success:
//   1  no listener: no present instrument is addressed to take the data
//   2  the board is not addressed as talker (sending) or listener (receiving)
//   4  bad parameter: a bad command token, address or argument
//   8  time-out: the addressed talker has nothing to send (answered at once)
//   16 board error: no board selected, the board is not present, or it is not controller
//      in charge (system controller for REN and IFC)
//   32 ieee488_rarray only: END came before count bytes
// A driver address is a primary address 0 to 30, or primary x 100 + secondary.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "core/DriverCall.h"
#include "lmx/LmxCommand.h"

#define LMX_EXPORT extern "C" __attribute__((visibility("default")))

namespace gpibsim {
namespace {

constexpr std::int32_t kOk = 0;
constexpr std::int32_t kNoListener = 1;
constexpr std::int32_t kNotAddressed = 2;
constexpr std::int32_t kBadParameter = 4;
constexpr std::int32_t kTimeout = 8;
constexpr std::int32_t kBoardError = 16;
constexpr std::int32_t kEndBeforeCount = 32;
constexpr std::int32_t kFeatureBoardIndex = 204;

std::int32_t Code(BusStatus status) {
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
        case BusStatus::NotSystemController:
            return kBoardError;
    }
    return kBoardError;
}

Board* Selected(DriverCall& call) {
    Simulator& sim = call.Sim();
    if (sim.lmxSelected < 0 || sim.lmxSelected > 3) {
        return nullptr;
    }
    Board* board = sim.Find(LmxBoard(sim.lmxSelected));
    return board && board->Present() ? board : nullptr;
}

std::optional<Address> DriverAddress(std::int32_t value) {
    if (value >= 0 && value <= 30) {
        return Address{value};
    }
    if (value >= 100 && value / 100 <= 30 && value % 100 <= 30) {
        return Address{value / 100, value % 100};
    }
    return std::nullopt;
}

template <typename T>
void Put(T* target, T value) {
    if (target) {
        *target = value;
    }
}

std::string Data(const void* data, std::uint32_t count) {
    return data ? std::string(static_cast<const char*>(data), count) : std::string();
}

// Runs a driver setting on the selected board.
template <typename F>
std::int32_t Setting(DriverCall& call, F&& set) {
    if (const auto value = call.Instead()) {
        return static_cast<std::int32_t>(*value);
    }
    Board* board = Selected(call);
    if (!board) {
        return static_cast<std::int32_t>(call.Answer(kBoardError));
    }
    set(board->Lmx());
    return static_cast<std::int32_t>(call.Answer(kOk));
}

// The bytes read into the caller's buffer, and the status of the read.
std::int32_t Deliver(const Received& received, void* buffer, std::uint32_t* length) {
    if (!received.data.empty()) {
        std::memcpy(buffer, received.data.data(), received.data.size());
    }
    Put(length, static_cast<std::uint32_t>(received.data.size()));
    return Code(received.status);
}

}  // namespace
}  // namespace gpibsim

using namespace gpibsim;

LMX_EXPORT void ieee488_boardselect(std::int32_t board) {
    DriverCall call("ieee488_boardselect", {Arg(board)});
    if (call.Instead()) {
        return;
    }
    call.Sim().lmxSelected = board;
    call.Answer(kOk);
}

LMX_EXPORT std::int32_t ieee488_feature(std::int32_t feature) {
    DriverCall call("ieee488_feature", {Arg(feature)});
    if (const auto value = call.Instead()) {
        return static_cast<std::int32_t>(*value);
    }
    const int own = feature == kFeatureBoardIndex ? call.Sim().lmxSelected : -1;
    return static_cast<std::int32_t>(call.Answer(own));
}

LMX_EXPORT std::uint8_t ieee488_board_present() {
    DriverCall call("ieee488_board_present", {});
    if (const auto value = call.Instead()) {
        return static_cast<std::uint8_t>(*value);
    }
    return static_cast<std::uint8_t>(call.Answer(Selected(call) ? 1 : 0));
}

LMX_EXPORT std::int32_t ieee488_initialize(std::int32_t ownAddress, std::int32_t reserved) {
    DriverCall call("ieee488_initialize", {Arg(ownAddress), Arg(reserved)});
    if (const auto value = call.Instead()) {
        return static_cast<std::int32_t>(*value);
    }
    Board* board = Selected(call);
    std::int32_t status = kBoardError;
    if (board && (ownAddress < 0 || ownAddress > 30)) {
        status = kBadParameter;
    } else if (board) {
        board->Initialise(ownAddress);
        status = kOk;
    }
    return static_cast<std::int32_t>(call.Answer(status));
}

LMX_EXPORT std::int32_t ieee488_enable_488ex(std::int32_t on) {
    DriverCall call("ieee488_enable_488ex", {Arg(on)});
    return Setting(call, [&](LmxSettings& lmx) { lmx.extended = on != 0; });
}

LMX_EXPORT std::int32_t ieee488_dmachannel(std::uint8_t channel) {
    DriverCall call("ieee488_dmachannel", {Arg(channel)});
    return Setting(call, [&](LmxSettings& lmx) { lmx.dmaChannel = channel; });
}

LMX_EXPORT std::int32_t ieee488_settimeout(std::uint32_t milliseconds) {
    DriverCall call("ieee488_settimeout", {Arg(milliseconds)});
    return Setting(call, [&](LmxSettings& lmx) { lmx.timeout = milliseconds; });
}

// The one or two bytes ieee488_send appends to its text; a second byte of 0 means one.
LMX_EXPORT std::int32_t ieee488_setoutputEOS(std::uint8_t first, std::uint8_t second) {
    DriverCall call("ieee488_setoutputEOS", {Arg(first), Arg(second)});
    return Setting(call, [&](LmxSettings& lmx) {
        lmx.outputEos[0] = first;
        lmx.outputEos[1] = second;
    });
}

// The byte that ends ieee488_enter and ieee488_receive; it is not stored.
LMX_EXPORT std::int32_t ieee488_setinputEOS(std::uint8_t character) {
    DriverCall call("ieee488_setinputEOS", {Arg(character)});
    return Setting(call, [&](LmxSettings& lmx) { lmx.inputEos = character; });
}

// Addresses the instrument to listen and sends it count bytes of text (0xFFFF: up to the
// text's zero byte) and the output end-of-string, END with the last byte.
LMX_EXPORT void ieee488_send(std::int32_t address, const char* text, std::uint32_t count,
                             std::int32_t* status) {
    const std::string data = !text             ? std::string()
                             : count == 0xFFFF ? std::string(text)
                                               : Data(text, count);
    DriverCall call("ieee488_send", {Arg(address), Arg(data), Arg(count)});
    if (const auto value = call.Instead()) {
        Put(status, static_cast<std::int32_t>(*value));
        return;
    }
    const auto target = DriverAddress(address);
    Board* board = Selected(call);
    std::int32_t own = kBoardError;
    if (board && (!target || !text)) {
        own = kBadParameter;
    } else if (board) {
        own = Code(board->Execute(
            {{BusCommand::Unlisten}, {BusCommand::MyTalk}, {BusCommand::Listen, *target}}));
        if (own == kOk) {
            std::string message = data;
            for (const std::uint8_t eos : board->Lmx().outputEos) {
                if (eos == 0) {
                    break;
                }
                message += static_cast<char>(eos);
            }
            own = message.empty() ? kOk : Code(board->Send(message, true));
        }
    }
    Put(status, static_cast<std::int32_t>(call.Answer(own)));
}

// Addresses the instrument to talk and reads up to maximum bytes, to END or the input
// end-of-string (not stored).
LMX_EXPORT void ieee488_enter(char* buffer, std::uint32_t maximum, std::uint32_t* length,
                              std::int32_t address, std::int32_t* status) {
    DriverCall call("ieee488_enter", {Arg(maximum), Arg(address)});
    Put(length, 0u);
    if (const auto value = call.Instead()) {
        Put(status, static_cast<std::int32_t>(*value));
        return;
    }
    const auto target = DriverAddress(address);
    Board* board = Selected(call);
    std::int32_t own = kBoardError;
    if (board && (!target || (!buffer && maximum > 0))) {
        own = kBadParameter;
    } else if (board) {
        own = Code(board->Execute(
            {{BusCommand::Unlisten}, {BusCommand::MyListen}, {BusCommand::Talk, *target}}));
        if (own == kOk) {
            own = Deliver(board->Receive(maximum, static_cast<char>(board->Lmx().inputEos), false),
                          buffer, length);
        }
    }
    Put(status, static_cast<std::int32_t>(call.Answer(own)));
}

// Carries out a command-language string: the first length bytes, or up to a zero byte.
LMX_EXPORT void ieee488_transmit(const char* commands, std::uint32_t length, std::int32_t* status) {
    const std::string text = commands ? std::string(commands, strnlen(commands, length)) : "";
    DriverCall call("ieee488_transmit", {Arg(text), Arg(length)});
    if (const auto value = call.Instead()) {
        Put(status, static_cast<std::int32_t>(*value));
        return;
    }
    Board* board = Selected(call);
    std::int32_t own = kBoardError;
    if (board) {
        const auto parsed = LmxCommand::Parse(text);
        own = parsed ? Code(board->Execute(*parsed)) : kBadParameter;
    }
    Put(status, static_cast<std::int32_t>(call.Answer(own)));
}

// Sends count bytes to the addressed listeners; END with the last when end is nonzero.
LMX_EXPORT void ieee488_tarray(const void* data, std::uint32_t count, std::int32_t end,
                               std::int32_t* status) {
    const std::string bytes = Data(data, count);
    DriverCall call("ieee488_tarray", {Arg(bytes), Arg(count), Arg(end)});
    if (const auto value = call.Instead()) {
        Put(status, static_cast<std::int32_t>(*value));
        return;
    }
    Board* board = Selected(call);
    std::int32_t own = kBoardError;
    if (board && !data && count > 0) {
        own = kBadParameter;
    } else if (board) {
        own = (count == 0 && !end) ? kOk : Code(board->Send(bytes, end != 0));
    }
    Put(status, static_cast<std::int32_t>(call.Answer(own)));
}

// Reads count bytes from the addressed talker, fewer when END comes first (status 32).
LMX_EXPORT void ieee488_rarray(void* buffer, std::uint32_t count, std::uint32_t* length,
                               std::int32_t* status) {
    DriverCall call("ieee488_rarray", {Arg(count)});
    Put(length, 0u);
    if (const auto value = call.Instead()) {
        Put(status, static_cast<std::int32_t>(*value));
        return;
    }
    Board* board = Selected(call);
    std::int32_t own = kBoardError;
    if (board && !buffer && count > 0) {
        own = kBadParameter;
    } else if (board) {
        const Received received = board->Receive(count, std::nullopt, false);
        own = Deliver(received, buffer, length);
        if (own == kOk && received.end && received.data.size() < count) {
            own = kEndBeforeCount;
        }
    }
    Put(status, static_cast<std::int32_t>(call.Answer(own)));
}

// Reads up to count bytes from the addressed talker, to END or the input end-of-string,
// which is not stored or counted.
LMX_EXPORT void ieee488_receive(char* buffer, std::uint32_t count, std::uint32_t* length,
                                std::int32_t* status) {
    DriverCall call("ieee488_receive", {Arg(count)});
    Put(length, 0u);
    if (const auto value = call.Instead()) {
        Put(status, static_cast<std::int32_t>(*value));
        return;
    }
    Board* board = Selected(call);
    std::int32_t own = kBoardError;
    if (board && !buffer && count > 0) {
        own = kBadParameter;
    } else if (board) {
        own = Deliver(board->Receive(count, static_cast<char>(board->Lmx().inputEos), false),
                      buffer, length);
    }
    Put(status, static_cast<std::int32_t>(call.Answer(own)));
}

LMX_EXPORT void ieee488_spoll(std::int32_t address, std::uint8_t* statusByte,
                              std::int32_t* status) {
    DriverCall call("ieee488_spoll", {Arg(address)});
    Put(statusByte, std::uint8_t{0});
    if (const auto value = call.Instead()) {
        Put(status, static_cast<std::int32_t>(*value));
        return;
    }
    const auto target = DriverAddress(address);
    Board* board = Selected(call);
    std::int32_t own = kBoardError;
    if (board && !target) {
        own = kBadParameter;
    } else if (board) {
        std::uint8_t value = 0;
        own = Code(board->SerialPoll(*target, value));
        Put(statusByte, value);
    }
    Put(status, static_cast<std::int32_t>(call.Answer(own)));
}

// The SRQ line of the selected board: 1 while an instrument requests service.
LMX_EXPORT std::uint8_t ieee488_srq() {
    DriverCall call("ieee488_srq", {});
    if (const auto value = call.Instead()) {
        return static_cast<std::uint8_t>(*value);
    }
    Board* board = Selected(call);
    return static_cast<std::uint8_t>(call.Answer(board && board->Srq() ? 1 : 0));
}

// Test functions of the simulated GPIB boards: set up boards and instruments, look at their
// state, make the next driver call answer a chosen value, and read the log of driver calls.
//
// The simulation is one per process, shared by every board driver library loaded in it. It
// reads $TVIO_ROOT/gpibsim.ini on first use; Reset() reads it again.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gpibsim {

enum class Family { Lmx, Ines };

// An LMX board has an index 0 to 3; there is one INES board (index 0).
struct BoardId {
    Family family = Family::Lmx;
    int index = 0;
    bool operator==(const BoardId&) const = default;
};
inline BoardId LmxBoard(int index) {
    return {Family::Lmx, index};
}
inline BoardId InesBoard() {
    return {Family::Ines, 0};
}

// A GPIB address: primary 0 to 30, secondary 0 to 30 or kNoSecondary.
constexpr int kNoSecondary = -1;
struct Address {
    int primary = 0;
    int secondary = kNoSecondary;
    bool operator==(const Address&) const = default;
};

struct BoardSetup {
    BoardId id;
    bool present = true;
    bool systemController = true;
    int address = 0;  // own primary address until the driver initialises the board
    int io = 0;       // INES: the I/O base the driver's initialisation must name (0 matches any)
};

struct InstrumentSetup {
    std::string name;
    BoardId board;
    Address address;
    std::uint8_t statusByte = 0;
    char eos = '\n';                // ends an input message, as END does
    std::string terminator = "\n";  // appended to every answer
    // Answers by query text (a message without its terminator), matched without regard to case.
    std::map<std::string, std::string> answers;
};

struct BoardState {
    bool present = false;
    bool initialised = false;
    bool systemController = false;
    bool controllerInCharge = false;
    bool ren = false;
    bool atn = false;
    bool srq = false;
    int address = 0;
    bool boardTalks = false;
    bool boardListens = false;
    std::optional<Address> talker;
    std::vector<Address> listeners;
    std::uint32_t timeout = 0;  // LMX driver settings of the board
    int inputEos = 0;
};

struct InstrumentState {
    std::string name;
    std::uint8_t statusByte = 0;
    int triggers = 0;
    int clears = 0;
    bool remote = false;
    bool lockout = false;
    std::vector<std::string> received;  // complete messages, bytes as they arrived
    std::string pendingInput;           // bytes of a message not yet ended
    std::string pendingOutput;          // what the instrument would still send
};

// One call into a driver library: its name ("ieee488_send", "IE488F3W#17"), its input
// arguments as text (numbers in decimal, data as a quoted string with C escapes) and the
// status or result it answered.
struct Call {
    std::string function;
    std::vector<std::string> arguments;
    long result = 0;
    // "function(arg, arg)"
    std::string Text() const;
};

// Instead: the call does nothing and answers the value. After: the call does its work and
// then answers the value in place of its own.
enum class Inject { Instead, After };

// Forgets every board, instrument, driver setting, injection and logged call, then reads
// $TVIO_ROOT/gpibsim.ini again (no file: no boards).
void Reset();
// Like Reset, from the text of a gpibsim.ini instead of the file.
void Configure(const std::string& iniText);
// What the last Reset or Configure could not use, one line each.
std::vector<std::string> ConfigProblems();

// Adds a board, or replaces the setup of one that exists (its instruments stay).
void AddBoard(const BoardSetup& setup);
void SetBoardPresent(BoardId board, bool present);
// False when the board is not known or the address is taken.
bool AddInstrument(const InstrumentSetup& setup);
bool RemoveInstrument(BoardId board, Address address);
bool SetStatusByte(BoardId board, Address address, std::uint8_t statusByte);
// Queues one message (sent with END on its last byte) for the instrument to send.
bool QueueOutput(BoardId board, Address address, const std::string& message);

std::optional<BoardState> GetBoard(BoardId board);
std::optional<InstrumentState> GetInstrument(BoardId board, Address address);

// The next call of the function answers value (calls queue in order).
void InjectNext(const std::string& function, long value, Inject mode = Inject::Instead);

std::vector<Call> CallLog();
void ClearCallLog();

}  // namespace gpibsim

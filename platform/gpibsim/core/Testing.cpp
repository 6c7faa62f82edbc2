// The exported test functions: each takes the simulation's lock for its duration.
#include "gpibsim/Testing.h"

#include "core/Simulator.h"

namespace gpibsim {

namespace {

// Runs f while the lock is held. The plain auto return type yields a value, not a reference, so
// the result is complete before the lock is released. The mutex is not recursive: f must work on
// sim directly and never call another exported function of this namespace.
template <typename F>
auto Locked(F&& f) {
    Simulator& sim = Simulator::Instance();
    auto lock = sim.Lock();
    return f(sim);
}

// Call it with the lock held, and use the pointer only inside the same Locked body. An unknown
// board gives null, which callers test for.
Instrument* FindInstrument(Simulator& sim, BoardId board, Address address) {
    Board* found = sim.Find(board);
    return found ? found->At(address) : nullptr;
}

}  // namespace

// The separator goes before each argument but the first, so "f" with "1" and "2" gives "f(1, 2)"
// and without arguments "f()".
std::string Call::Text() const {
    std::string text = function + "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        text += (i ? ", " : "") + arguments[i];
    }
    return text + ")";
}

void Reset() {
    Locked([](Simulator& sim) { sim.Reset(); });
}

void Configure(const std::string& iniText) {
    Locked([&](Simulator& sim) { sim.Configure(iniText); });
}

std::vector<std::string> ConfigProblems() {
    return Locked([](Simulator& sim) { return sim.Problems(); });
}

void AddBoard(const BoardSetup& setup) {
    Locked([&](Simulator& sim) { sim.Add(setup); });
}

// An unknown board is ignored without any sign to the caller.
void SetBoardPresent(BoardId board, bool present) {
    Locked([&](Simulator& sim) {
        if (Board* found = sim.Find(board)) {
            found->Present(present);
        }
    });
}

bool AddInstrument(const InstrumentSetup& setup) {
    return Locked([&](Simulator& sim) {
        Board* board = sim.Find(setup.board);
        // The board is tested first, so Add runs only on one that was found.
        return board && board->Add(setup);
    });
}

bool RemoveInstrument(BoardId board, Address address) {
    return Locked([&](Simulator& sim) {
        Board* found = sim.Find(board);
        return found && found->Remove(address);
    });
}

// Replaces the whole byte. A value with bit 0x40 set makes the instrument request service until a
// serial poll clears that bit.
bool SetStatusByte(BoardId board, Address address, std::uint8_t statusByte) {
    return Locked([&](Simulator& sim) {
        Instrument* instrument = FindInstrument(sim, board, address);
        if (instrument) {
            instrument->StatusByte(statusByte);
        }
        return instrument != nullptr;
    });
}

// The result tells only whether the instrument exists: an empty message still returns true, though
// the instrument drops it.
bool QueueOutput(BoardId board, Address address, const std::string& message) {
    return Locked([&](Simulator& sim) {
        Instrument* instrument = FindInstrument(sim, board, address);
        if (instrument) {
            instrument->QueueOutput(message);
        }
        return instrument != nullptr;
    });
}

std::optional<BoardState> GetBoard(BoardId board) {
    // The return type is spelled out because nullopt and the state are different types, from which
    // none could be deduced.
    return Locked([&](Simulator& sim) -> std::optional<BoardState> {
        Board* found = sim.Find(board);
        if (!found) {
            return std::nullopt;
        }
        return found->State();
    });
}

std::optional<InstrumentState> GetInstrument(BoardId board, Address address) {
    return Locked([&](Simulator& sim) -> std::optional<InstrumentState> {
        Instrument* instrument = FindInstrument(sim, board, address);
        if (!instrument) {
            return std::nullopt;
        }
        // A snapshot: later bus traffic does not change it.
        return instrument->State();
    });
}

// The name is not checked here. An entry that no call takes stays queued until Reset or Configure.
void InjectNext(const std::string& function, long value, Inject mode) {
    Locked([&](Simulator& sim) { sim.Queue({function, value, mode}); });
}

std::vector<Call> CallLog() {
    return Locked([](Simulator& sim) { return sim.Log(); });
}

void ClearCallLog() {
    Locked([](Simulator& sim) { sim.ClearLog(); });
}

}  // namespace gpibsim

/*
 * Holds the state of the simulation and rebuilds it from configuration text. Reset feeds the file
 * to Configure, which empties the old state before adding boards and then instruments. Driver
 * calls later look boards up with Find and collect prepared results with Take.
 */
#include "core/Simulator.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/ConfigFile.h"

namespace gpibsim {

namespace {

std::filesystem::path ConfigPath() {
    std::filesystem::path root;
    // A variable that is set but empty counts as unset.
    if (const char* value = std::getenv("TVIO_ROOT"); value && *value) {
        root = value;
    } else {
        const char* home = std::getenv("HOME");
        root = std::filesystem::path(home ? home : "/tmp") / ".local/share/tvio";
    }
    return root / "gpibsim.ini";
}

}  // namespace

Simulator& Simulator::Instance() {
    // Never destroyed: a driver call made while the process exits still finds it.
    static Simulator* simulator = new Simulator;
    return *simulator;
}

Simulator::Simulator() {
    Reset();
}

void Simulator::Reset() {
    std::ifstream in(ConfigPath(), std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened leaves the text empty, and Configure still clears the old
    // state.
    if (in) {
        text << in.rdbuf();
    }
    Configure(text.str());
}

void Simulator::Configure(const std::string& iniText) {
    boards_.clear();
    injections_.clear();
    log_.clear();
    lmxSelected = -1;
    const ConfigFile config = ConfigFile::Parse(iniText);
    problems_ = config.problems;
    // Boards come first because each instrument is added to a board found by its id.
    for (const BoardSetup& setup : config.boards) {
        Add(setup);
    }
    for (const InstrumentSetup& setup : config.instruments) {
        Find(setup.board)->Add(setup);
    }
}

Board* Simulator::Find(const BoardId& id) {
    for (auto& board : boards_) {
        if (board->Setup().id == id) {
            return board.get();
        }
    }
    return nullptr;
}

void Simulator::Add(const BoardSetup& setup) {
    if (Board* board = Find(setup.id)) {
        board->Setup(setup);
    } else {
        boards_.push_back(std::make_unique<Board>(setup));
    }
}

std::optional<Injection> Simulator::Take(const std::string& function) {
    // Searches from the oldest entry, so results for one function come out in queue order and
    // others keep their place: with A=1, B=2, A=3 queued, Take("A") gives 1 and leaves B=2, A=3.
    for (auto it = injections_.begin(); it != injections_.end(); ++it) {
        if (it->function == function) {
            Injection injection = std::move(*it);
            injections_.erase(it);
            return injection;
        }
    }
    return std::nullopt;
}

}  // namespace gpibsim

/*
 * Models the bus as a small state machine. Execute first checks whether the board may send a
 * command, then applies it to the talker, the listeners, REN, ATN or the instruments; Send and
 * Receive move data according to the roles set up that way. Roles are stored as addresses and
 * looked up among the instruments at each use, so an address may be commanded before, or stay
 * addressed after, an instrument exists there. Failures come back as a BusStatus.
 */
#include "core/Board.h"

#include <algorithm>

namespace gpibsim {

Board::Board(BoardSetup setup)
    : setup_(setup), address_(setup.address), cic_(setup.systemController) {}

// Resets the own address and the controller role from the new setup; the initialised flag, the bus
// roles, REN and the instruments stay as they are.
void Board::Setup(const BoardSetup& setup) {
    setup_ = setup;
    address_ = setup.address;
    cic_ = setup.systemController;
}

void Board::Initialise(int ownAddress) {
    address_ = ownAddress;
    initialised_ = true;
    // The result needs no check: the condition is the one Execute tests for InterfaceClear. The
    // command also makes the board controller in charge; a board that is not system controller
    // keeps the role it had.
    if (setup_.systemController) {
        Execute(BusCommand{BusCommand::InterfaceClear});
    }
    atn_ = false;
}

// Commands that ran before the failing one keep their effect. An empty list gives Ok.
BusStatus Board::Execute(const std::vector<BusCommand>& commands) {
    for (const BusCommand& command : commands) {
        if (const BusStatus status = Execute(command); status != BusStatus::Ok) {
            return status;
        }
    }
    return BusStatus::Ok;
}

BusStatus Board::Execute(const BusCommand& command) {
    switch (command.kind) {
        case BusCommand::RenOn:
        case BusCommand::RenOff:
        case BusCommand::InterfaceClear:
            // Lines only the system controller drives.
            if (!setup_.systemController) {
                return BusStatus::NotSystemController;
            }
            break;
        // Ending a message belongs to data transfer, so it needs no controller role and does not
        // assert ATN.
        case BusCommand::End:
        case BusCommand::EndByte:
            break;
        default:
            if (!cic_) {
                return BusStatus::NotController;
            }
            // ATN stays asserted after the command until Send, Receive or End drops it, or the
            // board is initialised again.
            atn_ = true;
    }

    switch (command.kind) {
        case BusCommand::Untalk:
            talker_.reset();
            boardTalks_ = false;
            break;
        case BusCommand::Unlisten:
            listeners_.clear();
            boardListens_ = false;
            break;
        case BusCommand::RenOn:
            ren_ = true;
            UpdateRemote();
            break;
        case BusCommand::RenOff:
            ren_ = false;
            // Dropping REN returns all instruments to local and lifts their lockout, whether or
            // not they are listening.
            for (auto& instrument : instruments_) {
                instrument->Remote(false);
                instrument->Lockout(false);
            }
            break;
        // The bus has one talker at a time, so making the board talker drops the instrument, and
        // Talk does the reverse.
        case BusCommand::MyTalk:
            talker_.reset();
            boardTalks_ = true;
            break;
        case BusCommand::MyListen:
            boardListens_ = true;
            break;
        case BusCommand::Listen:
            // Keeping a repeated address once prevents the instrument from getting the same data
            // twice. An address without an instrument is accepted too; its absence shows only
            // later, for example as NoListener from Send.
            if (!Listening(command.address)) {
                listeners_.push_back(command.address);
            }
            UpdateRemote();
            break;
        case BusCommand::Talk:
            talker_ = command.address;
            boardTalks_ = false;
            break;
        case BusCommand::Trigger:
            for (Instrument* instrument : PresentListeners()) {
                instrument->Trigger();
            }
            break;
        case BusCommand::SelectedClear:
            for (Instrument* instrument : PresentListeners()) {
                instrument->Clear();
            }
            break;
        case BusCommand::DeviceClear:
            for (auto& instrument : instruments_) {
                instrument->Clear();
            }
            break;
        case BusCommand::LocalLockout:
            for (auto& instrument : instruments_) {
                instrument->Lockout(true);
            }
            break;
        // REN itself stays on, so the next Listen command puts these instruments back into remote.
        case BusCommand::GoToLocal:
            for (Instrument* instrument : PresentListeners()) {
                instrument->Remote(false);
            }
            break;
        case BusCommand::InterfaceClear:
            talker_.reset();
            listeners_.clear();
            boardTalks_ = boardListens_ = false;
            cic_ = true;
            break;
        case BusCommand::TakeControl:
            // Control can pass only to an instrument that is present and addressed to talk;
            // otherwise the board stays in charge.
            if (!talker_ || !Find(*talker_)) {
                return BusStatus::NoListener;
            }
            cic_ = false;
            break;
        case BusCommand::End:
            atn_ = false;
            for (Instrument* instrument : PresentListeners()) {
                // Empty data with the end flag closes the message. Unlike EndByte, this neither
                // requires the board to be talker nor fails without listeners.
                instrument->Receive({}, true);
            }
            break;
        case BusCommand::EndByte: {
            // The local variable gives the one-byte view storage that lasts until Send returns.
            const char byte = static_cast<char>(command.byte);
            return Send(std::string_view(&byte, 1), true);
        }
    }
    return BusStatus::Ok;
}

BusStatus Board::Send(std::string_view data, bool end) {
    if (!boardTalks_) {
        return BusStatus::NotAddressed;
    }
    atn_ = false;
    // Finding the listeners before delivering anything means that NoListener is returned with no
    // data handed out.
    const std::vector<Instrument*> listeners = PresentListeners();
    if (listeners.empty()) {
        return BusStatus::NoListener;
    }
    for (Instrument* instrument : listeners) {
        instrument->Receive(data, end);
    }
    return BusStatus::Ok;
}

Received Board::Receive(std::size_t max, std::optional<char> stop, bool keepStop) {
    Received received;
    if (!boardListens_) {
        received.status = BusStatus::NotAddressed;
        return received;
    }
    atn_ = false;
    // A request for zero bytes succeeds without looking for a talker, so it cannot time out.
    if (max == 0) {
        return received;
    }
    Instrument* talker = talker_ ? Find(*talker_) : nullptr;
    if (!talker || !talker->HasOutput()) {
        received.status = BusStatus::Timeout;
        return received;
    }
    // HasOutput is not asked again, so the loop relies on NextByte to set received.end with the
    // last byte. With output "1.5", a newline as stop byte and keepStop false, data becomes "1.5"
    // and stopped is set; with max 2 it ends after "1.".
    while (received.data.size() < max && !received.end) {
        const char byte = talker->NextByte(received.end);
        if (stop && byte == *stop) {
            received.stopped = true;
            if (keepStop) {
                received.data += byte;
            }
            break;
        }
        received.data += byte;
    }
    return received;
}

BusStatus Board::SerialPoll(const Address& address, std::uint8_t& value) {
    if (!cic_) {
        return BusStatus::NotController;
    }
    atn_ = true;
    // The poll leaves the bus untalked.
    talker_.reset();
    boardTalks_ = false;
    Instrument* instrument = Find(address);
    // The talker is already dropped by now, even if nobody answers; value is then left untouched.
    if (!instrument) {
        return BusStatus::Timeout;
    }
    value = instrument->SerialPoll();
    return BusStatus::Ok;
}

bool Board::Srq() const {
    return std::any_of(instruments_.begin(), instruments_.end(),
                       [](const auto& instrument) { return instrument->RequestsService(); });
}

// For a device configured at primary 5 alone, 5 with secondary 3 misses the exact search and is
// then found at 5. A device at 5 with secondary 3 is not found by 5 alone.
Instrument* Board::Find(const Address& address) {
    if (Instrument* exact = At(address)) {
        return exact;
    }
    return address.secondary == kNoSecondary ? nullptr : At({address.primary, kNoSecondary});
}

Instrument* Board::At(const Address& address) {
    for (auto& instrument : instruments_) {
        if (instrument->At() == address) {
            return instrument.get();
        }
    }
    return nullptr;
}

bool Board::Add(const InstrumentSetup& setup) {
    // Only the exact address must be free, so a device at 5 and another at 5 with secondary 3 can
    // coexist; Find prefers the exact match.
    if (At(setup.address)) {
        return false;
    }
    instruments_.push_back(std::make_unique<Instrument>(setup));
    return true;
}

bool Board::Remove(const Address& address) {
    const auto found =
        std::find_if(instruments_.begin(), instruments_.end(),
                     [&](const auto& instrument) { return instrument->At() == address; });
    if (found == instruments_.end()) {
        return false;
    }
    // Erasing destroys the instrument, so pointers obtained from Find or At dangle. Its address
    // may remain as talker or listener, and an instrument added there later takes over that role.
    instruments_.erase(found);
    return true;
}

bool Board::Listening(const Address& address) const {
    return std::find(listeners_.begin(), listeners_.end(), address) != listeners_.end();
}

// The pointers are borrowed from instruments_ and are meant for immediate use. Listening addresses
// that no instrument answers are skipped.
std::vector<Instrument*> Board::PresentListeners() {
    std::vector<Instrument*> present;
    for (const Address& address : listeners_) {
        if (Instrument* instrument = Find(address)) {
            present.push_back(instrument);
        }
    }
    return present;
}

void Board::UpdateRemote() {
    // An instrument goes remote when it is addressed to listen while REN is asserted.
    if (!ren_) {
        return;
    }
    for (Instrument* instrument : PresentListeners()) {
        instrument->Remote(true);
    }
}

BoardState Board::State() const {
    BoardState state;
    state.present = setup_.present;
    state.initialised = initialised_;
    state.systemController = setup_.systemController;
    state.controllerInCharge = cic_;
    state.ren = ren_;
    state.atn = atn_;
    // SRQ is not stored but worked out from the instruments at the moment of the snapshot.
    state.srq = Srq();
    state.address = address_;
    state.boardTalks = boardTalks_;
    state.boardListens = boardListens_;
    state.talker = talker_;
    state.listeners = listeners_;
    state.timeout = lmx_.timeout;
    state.inputEos = lmx_.inputEos;
    return state;
}

}  // namespace gpibsim

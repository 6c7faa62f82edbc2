/*
 * Gathers the bytes sent to one simulated instrument into messages and plays back its answers.
 * Receive passes each ended message to Complete, which records it and queues the answer of a
 * matching query. NextByte then drains that queue, with sent_ marking how far the front message
 * has gone.
 */
#include "core/Instrument.h"

#include <utility>

#include "core/Text.h"

namespace gpibsim {

Instrument::Instrument(InstrumentSetup setup)
    : setup_(std::move(setup)), statusByte_(setup_.statusByte) {}

void Instrument::Receive(std::string_view bytes, bool end) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        input_ += bytes[i];
        // One call can complete several messages, since EOS counts anywhere in it. A last byte
        // that is both EOS and END completes only once.
        if (bytes[i] == setup_.eos || (end && i + 1 == bytes.size())) {
            Complete();
        }
    }
    // END without a byte of its own ends what has arrived so far.
    if (end && bytes.empty() && !input_.empty()) {
        Complete();
    }
}

void Instrument::Complete() {
    // This view points into input_, so the lookup has to finish before input_ is moved away below.
    const std::string_view query = text::Trim(input_);
    for (const auto& [key, answer] : setup_.answers) {
        if (text::Same(key, query)) {
            QueueOutput(answer + setup_.terminator);
            break;
        }
    }
    received_.push_back(std::move(input_));
    input_.clear();
}

void Instrument::QueueOutput(std::string message) {
    if (!message.empty()) {
        output_.push_back(std::move(message));
    }
}

char Instrument::NextByte(bool& end) {
    // Needs HasOutput() to be true. The byte and end are taken before pop_front, which destroys
    // the message this refers to.
    const std::string& message = output_.front();
    const char byte = message[sent_++];
    end = sent_ == message.size();
    if (end) {
        output_.pop_front();
        sent_ = 0;
    }
    return byte;
}

std::uint8_t Instrument::SerialPoll() {
    const std::uint8_t value = statusByte_;
    // Polling withdraws the service request: 0x50 is returned once, then 0x10 stays.
    statusByte_ &= static_cast<std::uint8_t>(~kRqs);
    return value;
}

void Instrument::Clear() {
    ++clears_;
    input_.clear();
    output_.clear();
    sent_ = 0;
}

InstrumentState Instrument::State() const {
    InstrumentState state;
    state.name = setup_.name;
    state.statusByte = statusByte_;
    state.triggers = triggers_;
    state.clears = clears_;
    state.remote = remote_;
    state.lockout = lockout_;
    state.received = received_;
    state.pendingInput = input_;
    for (std::size_t i = 0; i < output_.size(); ++i) {
        state.pendingOutput += i == 0 ? output_[i].substr(sent_) : output_[i];
    }
    return state;
}

}  // namespace gpibsim

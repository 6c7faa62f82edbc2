/*
 * Wraps one driver call from construction to destruction. A function asks Instead before doing its
 * work and passes its own result through Answer; both record the value that the destructor then
 * logs.
 */
#include "core/DriverCall.h"

#include <utility>

#include "core/Text.h"

namespace gpibsim {

DriverCall::DriverCall(std::string function, std::vector<std::string> arguments)
    : sim_(Simulator::Instance()), lock_(sim_.Lock()) {
    call_.function = std::move(function);
    call_.arguments = std::move(arguments);
    injection_ = sim_.Take(call_.function);
}

DriverCall::~DriverCall() {
    // Members are destroyed after this body, so the lock is still held while the call is logged.
    sim_.Log(std::move(call_));
}

std::optional<long> DriverCall::Instead() {
    if (injection_ && injection_->mode == Inject::Instead) {
        call_.result = injection_->value;
        return injection_->value;
    }
    return std::nullopt;
}

long DriverCall::Answer(long own) {
    call_.result = (injection_ && injection_->mode == Inject::After) ? injection_->value : own;
    return call_.result;
}

std::string Arg(long long value) {
    return std::to_string(value);
}
std::string Arg(std::string_view data) {
    return text::Quote(data);
}

}  // namespace gpibsim

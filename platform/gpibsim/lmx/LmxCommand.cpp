/*
 * Parses command text in two stages: the text is split into upper-case words, which are then
 * walked in order to build the bus commands. Plain words come from a table, while LISTEN, TALK and
 * EOI also consume the tokens that belong to them. The first bad token discards everything parsed
 * so far, but blank text gives an empty list.
 */
#include "lmx/LmxCommand.h"

#include <string>

#include "core/Text.h"

namespace gpibsim {

namespace {

std::vector<std::string> Tokens(std::string_view text) {
    std::vector<std::string> tokens;
    std::string current;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!current.empty()) {
                tokens.push_back(text::Upper(current));
                current.clear();
            }
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        tokens.push_back(text::Upper(current));
    }
    return tokens;
}

// A token of decimal digits whose value is at most high.
std::optional<int> Decimal(const std::string& token, int high) {
    // Three digits cover the largest limit used here, 255, and keep the sum far from overflow;
    // 0030 is therefore refused although its value is 30.
    if (token.empty() || token.size() > 3) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : token) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value <= high ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

std::optional<std::vector<BusCommand>> LmxCommand::Parse(std::string_view text) {
    static constexpr struct {
        const char* token;
        BusCommand::Kind kind;
    } kSimple[] = {
        {"UNT", BusCommand::Untalk},        {"UNL", BusCommand::Unlisten},
        {"REN", BusCommand::RenOn},         {"MTA", BusCommand::MyTalk},
        {"MLA", BusCommand::MyListen},      {"GET", BusCommand::Trigger},
        {"SDC", BusCommand::SelectedClear}, {"LLO", BusCommand::LocalLockout},
        {"GTL", BusCommand::GoToLocal},     {"IFC", BusCommand::InterfaceClear},
        {"TCT", BusCommand::TakeControl},
    };

    const std::vector<std::string> tokens = Tokens(text);
    std::vector<BusCommand> commands;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        // Reads i at each call, so after ++i it yields the token after that. Tokens never produces
        // an empty string, so an empty result means the text has ended, and Decimal refuses it.
        const auto next = [&]() -> const std::string& {
            static const std::string none;
            return i + 1 < tokens.size() ? tokens[i + 1] : none;
        };
        bool simple = false;
        for (const auto& entry : kSimple) {
            if (token == entry.token) {
                commands.push_back({entry.kind});
                simple = true;
                break;
            }
        }
        if (simple) {
            continue;
        }
        if (token == "LISTEN" || token == "TALK") {
            const auto primary = Decimal(next(), 30);
            if (!primary) {
                return std::nullopt;
            }
            ++i;
            Address address{*primary};
            if (next() == "SEC") {
                ++i;
                const auto secondary = Decimal(next(), 30);
                if (!secondary) {
                    return std::nullopt;
                }
                ++i;
                address.secondary = *secondary;
            }
            // The reference token still names the keyword although i has moved on: LISTEN 7 SEC 2
            // advances i by 3 and adds Listen for 7 secondary 2.
            commands.push_back(
                {token == "LISTEN" ? BusCommand::Listen : BusCommand::Talk, address});
        } else if (token == "EOI") {
            // The number is optional, so a following word is left for the next round: EOI 10 gives
            // EndByte 10, EOI UNL gives End and then Unlisten, while EOI 256 fails the whole text.
            if (const auto byte = Decimal(next(), 255)) {
                ++i;
                commands.push_back({BusCommand::EndByte, {}, static_cast<std::uint8_t>(*byte)});
            } else if (!next().empty() &&
                       next().find_first_not_of("0123456789") == std::string::npos) {
                return std::nullopt;  // a number, but not a byte
            } else {
                commands.push_back({BusCommand::End});
            }
        } else {
            return std::nullopt;
        }
    }
    return commands;
}

}  // namespace gpibsim

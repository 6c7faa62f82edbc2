/*
 * Turns raw command bytes into bus commands in one pass from left to right. Bytes with a fixed
 * meaning are matched first, then stray secondary bytes are skipped, and what remains must be a
 * listen or talk address, which takes a secondary byte after it along. One unknown byte rejects
 * the whole string, while an empty string gives an empty list.
 */
#include "ines/InesCommand.h"

namespace gpibsim {

namespace {
bool IsSecondary(unsigned char byte) {
    return byte >= 0x60 && byte <= 0x7E;
}
}  // namespace

std::optional<std::vector<BusCommand>> InesCommand::Parse(std::string_view bytes, int ownAddress) {
    std::vector<BusCommand> commands;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        switch (byte) {
            case 0x01:
                commands.push_back({BusCommand::GoToLocal});
                continue;
            case 0x04:
                commands.push_back({BusCommand::SelectedClear});
                continue;
            case 0x08:
                commands.push_back({BusCommand::Trigger});
                continue;
            case 0x09:
                commands.push_back({BusCommand::TakeControl});
                continue;
            case 0x11:
                commands.push_back({BusCommand::LocalLockout});
                continue;
            case 0x14:
                commands.push_back({BusCommand::DeviceClear});
                continue;
            case 0x3F:
                commands.push_back({BusCommand::Unlisten});
                continue;
            case 0x5F:
                commands.push_back({BusCommand::Untalk});
                continue;
            default:
                break;
        }
        // Must come before the range check below, which would reject these bytes. 0x27 0x62 0x63
        // gives listen 7 secondary 2, and 0x63 is dropped here.
        if (IsSecondary(byte)) {
            continue;
        }
        if (byte < 0x20 || byte > 0x5E) {
            return std::nullopt;
        }
        const bool listen = byte < 0x40;
        Address address{byte - (listen ? 0x20 : 0x40)};
        if (i + 1 < bytes.size() && IsSecondary(static_cast<unsigned char>(bytes[i + 1]))) {
            address.secondary = static_cast<unsigned char>(bytes[++i]) - 0x60;
        }
        // Only the bare own address means the board: with ownAddress 0, 0x40 is MyTalk, but 0x40
        // 0x60 is Talk to 0 secondary 0.
        if (address.primary == ownAddress && address.secondary == kNoSecondary) {
            commands.push_back({listen ? BusCommand::MyListen : BusCommand::MyTalk});
        } else {
            commands.push_back({listen ? BusCommand::Listen : BusCommand::Talk, address});
        }
    }
    return commands;
}

}  // namespace gpibsim

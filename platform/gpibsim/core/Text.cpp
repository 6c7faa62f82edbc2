/*
 * Compares, trims, escapes and parses the short texts of the simulation. Upper and Same share one
 * case folding that touches only ASCII letters, so results do not depend on the locale. Parsing
 * reports unusable text as an empty optional, while unescaping keeps what it does not recognise.
 */
#include "core/Text.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace gpibsim::text {

namespace {
char Fold(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Gives 0 to 15, or -1 for anything else, which lets Unescape use it as a test as well as a
// conversion.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = Fold(c);
    return (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
}
}  // namespace

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = Fold(c);
    }
    return out;
}

bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Fold(a[i]) != Fold(b[i])) {
            return false;
        }
    }
    return true;
}

// The result is a view into the caller's text and lives only as long as that does. Text of blanks
// alone gives an empty view.
std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string Quote(std::string_view data) {
    std::string out = "\"";
    for (char c : data) {
        // Where char is signed, a byte such as 0xE9 would be negative and print as FFFFFFE9; the
        // unsigned copy gives \xE9.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte >= 0x20 && byte < 0x7F) {
                    out += c;
                } else {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
                    out += hex;
                }
        }
    }
    return out + "\"";
}

std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        switch (next) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
                out += '\\';
                break;
            case '"':
                out += '"';
                break;
            case 'x':
                // Both digits must be present: \x4A gives 4 * 16 + 10 = 74, the letter J.
                // Otherwise, as in \x4, the case falls through and the backslash and x are kept as
                // text.
                if (i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                    HexDigit(text[i + 2]) >= 0) {
                    out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
                    i += 2;
                    break;
                }
                [[fallthrough]];
            default:
                out += '\\';
                out += next;
        }
    }
    return out;
}

std::optional<long> Number(std::string_view text) {
    int base = 10;
    // A bare "0x" is too short for the prefix, stays decimal and is refused below, as parsing
    // stops at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    // from_chars would accept a minus sign, so this test is what refuses "-5" and "0x-5". A letter
    // without the prefix passes here but fails in base 10.
    if (text.empty() || !std::isxdigit(static_cast<unsigned char>(text.front()))) {
        return std::nullopt;
    }
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Refuses values too large for long as well as trailing text: "12a" stops at the a, before the
    // end.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace gpibsim::text

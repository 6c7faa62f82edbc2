#include "store/CToken.h"

#include <chrono>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace store {

namespace {

// The same for every token: a token's text matters only as a whole.
constexpr const char* kTokenPrefix = "{6B1F0E52-3C7A-4D89-A2E4-95C03D17B8F6}";

// Dates and times as the user writes them, from the environment's locale.
std::locale UserLocale() {
    try {
        return std::locale("");
    } catch (const std::runtime_error&) {
        // A locale the environment names but the system lacks: the classic one.
        return std::locale::classic();
    }
}

}  // namespace

bool CToken::ReturnToken(const std::string& token) {
    if (token != token_)
        return false;
    token_.clear();
    return true;
}

std::string CToken::GetToken() {
    if (!IsTokenAvailable())
        return "";
    token_ = NewTokenText();
    return token_;
}

std::string CToken::NewTokenText() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    std::ostringstream text;
    text.imbue(UserLocale());
    text << kTokenPrefix << std::put_time(&local, "%x %X");
    return text.str();
}

}  // namespace store

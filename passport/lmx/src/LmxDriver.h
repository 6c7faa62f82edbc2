// The LMX boards' driver library, loaded by name on the first call into it and kept loaded
// from then on. Every function is bound when the library loads, so that a library without
// one of them is refused at once rather than half-used.
#pragma once

#include <cstdint>
#include <string>

#include "visa/VisaTypes.h"
#include "win/Loader.h"

namespace lmx {

// The driver's functions; statuses are 32-bit, 0 meaning success.
struct LmxFunctions {
    void (*boardselect)(std::int32_t board) = nullptr;
    std::int32_t (*feature)(std::int32_t feature) = nullptr;
    std::uint8_t (*board_present)() = nullptr;
    std::int32_t (*initialize)(std::int32_t ownAddress, std::int32_t reserved) = nullptr;
    std::int32_t (*enable_488ex)(std::int32_t on) = nullptr;
    std::int32_t (*dmachannel)(std::uint8_t channel) = nullptr;
    std::int32_t (*settimeout)(std::uint32_t milliseconds) = nullptr;
    std::int32_t (*setoutputEOS)(std::uint8_t first, std::uint8_t second) = nullptr;
    std::int32_t (*setinputEOS)(std::uint8_t character) = nullptr;
    void (*send)(std::int32_t address, const char* text, std::uint32_t count,
                 std::int32_t* status) = nullptr;
    void (*enter)(char* buffer, std::uint32_t maximum, std::uint32_t* length, std::int32_t address,
                  std::int32_t* status) = nullptr;
    void (*transmit)(const char* commands, std::uint32_t length, std::int32_t* status) = nullptr;
    void (*tarray)(const void* data, std::uint32_t count, std::int32_t end,
                   std::int32_t* status) = nullptr;
    void (*rarray)(void* buffer, std::uint32_t count, std::uint32_t* length,
                   std::int32_t* status) = nullptr;
    void (*receive)(char* buffer, std::uint32_t count, std::uint32_t* length,
                    std::int32_t* status) = nullptr;
    void (*spoll)(std::int32_t address, std::uint8_t* statusByte, std::int32_t* status) = nullptr;
    std::uint8_t (*srq)() = nullptr;
};

class LmxDriver {
  public:
    explicit LmxDriver(std::string library) : library_(std::move(library)) {}
    LmxDriver(const LmxDriver&) = delete;
    LmxDriver& operator=(const LmxDriver&) = delete;

    // Loads the library unless it is loaded already. VI_ERROR_LIBRARY_NFOUND when the
    // module is missing, VI_ERROR_SYSTEM_ERROR when it cannot be loaded otherwise or lacks
    // a function; a failed load is tried again on the next call.
    ViStatus Load();
    bool Loaded() const { return module_ != nullptr; }

    const LmxFunctions& Fn() const { return fn_; }

  private:
    std::string library_;
    win::HMODULE module_ = nullptr;
    LmxFunctions fn_;
};

}  // namespace lmx

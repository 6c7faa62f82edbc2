// A test IVI-C driver library: one prefix family per way a driver can answer the model
// query. Every call is logged, one line each, for the tests to read through tvsim_CallLog.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#define DRIVER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using ViStatus = std::int32_t;
using ViSession = std::uint32_t;
using ViAttr = std::uint32_t;
using ViInt32 = std::int32_t;
using ViBoolean = std::uint16_t;

constexpr ViStatus kSuccess = 0;
constexpr ViStatus kWarning = 0x3FFA0001;
constexpr ViStatus kError = static_cast<ViStatus>(0xBFFA0001u);
constexpr ViSession kSession = 4660;

std::mutex logMutex;
std::string callLog;

void Log(const std::string& line) {
    std::lock_guard<std::mutex> lock(logMutex);
    callLog += line + "\n";
}

std::string Quoted(const char* text) {
    return text ? "\"" + std::string(text) + "\"" : "null";
}

// Writes text into the caller's buffer as an IVI-C driver does: at most size bytes,
// terminated when it fits.
void Put(const char* text, ViInt32 size, char* value) {
    if (size <= 0 || !value)
        return;
    std::strncpy(value, text, static_cast<std::size_t>(size) - 1);
    value[size - 1] = '\0';
}

ViStatus Query(const char* prefix, ViSession vi, const char* repCap, ViAttr attribute, ViInt32 size,
               char* value, ViStatus status, const char* text) {
    Log(std::string(prefix) + "_GetAttributeViString(" + std::to_string(vi) + "," + Quoted(repCap) +
        "," + std::to_string(attribute) + "," + std::to_string(size) + ")");
    if (text)
        Put(text, size, value);
    return status;
}

ViStatus Init(const char* prefix, const char* resource, ViBoolean idQuery, ViBoolean reset,
              const char* options, ViSession* vi, ViStatus status, ViSession session) {
    Log(std::string(prefix) + "_InitWithOptions(" + Quoted(resource) + "," +
        std::to_string(idQuery) + "," + std::to_string(reset) + "," + Quoted(options) + ")");
    if (vi)
        *vi = session;
    return status;
}

ViStatus Close(const char* prefix, ViSession vi) {
    Log(std::string(prefix) + "_close(" + std::to_string(vi) + ")");
    return kSuccess;
}

}  // namespace

// A family: the sessionless answer, the answer with a session, InitWithOptions' status and
// session. DRIVER_CLOSE adds a family's _close entry.
#define DRIVER_FAMILY(P, FIRST_STATUS, FIRST_TEXT, SECOND_STATUS, SECOND_TEXT, INIT_STATUS,        \
                      INIT_SESSION)                                                                \
    DRIVER_EXPORT ViStatus P##_GetAttributeViString(ViSession vi, const char* repCap,              \
                                                    ViAttr attribute, ViInt32 size, char* value) { \
        return vi == 0                                                                             \
                   ? Query(#P, vi, repCap, attribute, size, value, FIRST_STATUS, FIRST_TEXT)       \
                   : Query(#P, vi, repCap, attribute, size, value, SECOND_STATUS, SECOND_TEXT);    \
    }                                                                                              \
    DRIVER_EXPORT ViStatus P##_InitWithOptions(const char* resource, ViBoolean idQuery,            \
                                               ViBoolean reset, const char* options,               \
                                               ViSession* vi) {                                    \
        return Init(#P, resource, idQuery, reset, options, vi, INIT_STATUS, INIT_SESSION);         \
    }
#define DRIVER_CLOSE(P)                              \
    DRIVER_EXPORT ViStatus P##_close(ViSession vi) { \
        return Close(#P, vi);                        \
    }

// Answers without a session.
DRIVER_FAMILY(tvok, kSuccess, "TV1000,TV1001,TV2000", kError, nullptr, kSuccess, kSession)
DRIVER_CLOSE(tvok)
// Answers an empty list without a session.
DRIVER_FAMILY(tvempty, kSuccess, "", kError, nullptr, kSuccess, kSession)
// Warns without a session (leaving a partial text), answers in simulation.
DRIVER_FAMILY(tvwarn, kWarning, "PARTIAL-TEXT-FROM-THE-WARNING", kSuccess, "TVW100,TVW200",
              kSuccess, kSession)
DRIVER_CLOSE(tvwarn)
// The same without a _close entry.
DRIVER_FAMILY(tvnoclose, kWarning, nullptr, kSuccess, "TVN1", kSuccess, kSession)
// Cannot be initialised, and leaves no session.
DRIVER_FAMILY(tvinitfail, kError, nullptr, kSuccess, "never", kError, 0)
DRIVER_CLOSE(tvinitfail)
// Initialises with a warning: a session exists but the helper takes it as failure.
DRIVER_FAMILY(tvinitwarn, kError, nullptr, kSuccess, "never", kWarning, kSession)
DRIVER_CLOSE(tvinitwarn)
// Initialises but cannot tell its models.
DRIVER_FAMILY(tvqueryfail, kError, nullptr, kError, nullptr, kSuccess, kSession)
DRIVER_CLOSE(tvqueryfail)

// Fills the whole buffer it is given, with no room for a terminator.
DRIVER_EXPORT ViStatus tvfull_GetAttributeViString(ViSession vi, const char* repCap,
                                                   ViAttr attribute, ViInt32 size, char* value) {
    Query("tvfull", vi, repCap, attribute, size, value, kSuccess, nullptr);
    if (size > 0 && value)
        std::memset(value, 'M', static_cast<std::size_t>(size));
    return kSuccess;
}

// Only the query, which fails: no InitWithOptions to fall back on.
DRIVER_EXPORT ViStatus tvnoinit_GetAttributeViString(ViSession vi, const char* repCap,
                                                     ViAttr attribute, ViInt32 size, char* value) {
    return Query("tvnoinit", vi, repCap, attribute, size, value, kError, nullptr);
}

// Only InitWithOptions: no query entry at all.
DRIVER_EXPORT ViStatus tvnoattr_InitWithOptions(const char* resource, ViBoolean idQuery,
                                                ViBoolean reset, const char* options,
                                                ViSession* vi) {
    return Init("tvnoattr", resource, idQuery, reset, options, vi, kSuccess, kSession);
}

// The text stays valid until the next call. A plain static: thread-local storage in a
// library that is unloaded again upsets the leak checker's scan at exit.
DRIVER_EXPORT const char* tvsim_CallLog() {
    static std::string copy;
    std::lock_guard<std::mutex> lock(logMutex);
    copy = callLog;
    return copy.c_str();
}

DRIVER_EXPORT void tvsim_ClearLog() {
    std::lock_guard<std::mutex> lock(logMutex);
    callLog.clear();
}

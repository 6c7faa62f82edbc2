// The VISA host: the passports it loaded, their operation tables and semaphores, and the
// sessions, find lists and resource managers of the application.
//
// The state lock guards the host's own maps only; it is never held while a passport entry
// or the loader runs, so passports may call back into the host from any entry.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "NamedSemaphore.h"
#include "OperationTable.h"
#include "visa/PassportInterface.h"
#include "win/Loader.h"

// What the host hands a table's find, parse and open entries.
struct PpContextData {
    ViSession rm = VI_NULL;
    std::shared_ptr<visa::OperationTable> table;
};

namespace visa {

class Host {
  public:
    static Host& Instance();

    // Passport interface.
    ViStatus CreateSemaphore(ViConstString name, ViUInt32 initial, ViUInt32 maximum,
                             PpSemaphore* semaphore);
    ViStatus WaitSemaphore(PpSemaphore semaphore, ViInt32 timeout);
    ViStatus ReleaseSemaphore(PpSemaphore semaphore);
    ViStatus CreateTable(ViConstString name, ViVersion version, PpTable* table);
    ViStatus RegisterOperation(PpTable table, ViConstString operation, PpEntry entry);
    ViStatus MatchFindExpr(ViConstString expr, ViConstRsrc name, ViPInt16 hasClause);
    ViStatus EvalAttrClause(PpContext context, ViConstString expr, ViConstRsrc name,
                            PpLookupAttributeEntry lookup);
    ViStatus AppendFindList(ViFindList list, ViConstRsrc name);
    ViStatus BindSession(PpSessionRecord* record, PpTable table);
    ViStatus Unload(void* module);
    void Delay(ViUInt32 milliseconds);

    // Application API.
    ViStatus OpenDefaultRM(ViPSession vi);
    ViStatus FindRsrc(ViSession rm, ViConstString expr, ViPFindList list, ViPUInt32 count,
                      ViChar* desc);
    ViStatus FindNext(ViFindList list, ViChar* desc);
    struct Parsed {
        ViUInt16 intfType = 0;
        ViUInt16 intfNum = 0;
        std::string name;      // after the passport's parse (an alias rewritten)
        bool aliased = false;  // the passport rewrote the name
    };
    ViStatus ParseRsrc(ViSession rm, ViConstRsrc name, Parsed* parsed);
    ViStatus Open(ViSession rm, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout,
                  ViPSession vi);
    ViStatus Close(ViObject vi);
    ViStatus GetAttribute(ViObject vi, ViAttr id, void* value);
    ViStatus SetAttribute(ViObject vi, ViAttr id, ViAttrState value);

    // Events. The host keeps no event queue and delivers no events: a session's events are
    // those its passport enables. A passport that offers none (no entry, or one that
    // answers not implemented or not supported) leaves the library's own answers: nothing
    // can be enabled, everything is already disabled, and every queue is empty.
    ViStatus EnableEvent(ViObject vi, ViEventType type, ViUInt16 mechanism, ViEventFilter context);
    ViStatus DisableEvent(ViObject vi, ViEventType type, ViUInt16 mechanism);
    ViStatus DiscardEvents(ViObject vi, ViEventType type, ViUInt16 mechanism);

    // Calls the session's entry for an operation, with the session's record first.
    template <typename Entry, typename... Args>
    ViStatus Call(ViObject vi, const char* operation, Args... args) {
        std::shared_ptr<Session> session;
        PpEntry entry = nullptr;
        if (const ViStatus status = SessionEntry(vi, operation, &session, &entry); status < 0) {
            return status;
        }
        return reinterpret_cast<Entry>(entry)(&session->record, args...);
    }

    // Testing.
    std::vector<std::string> RegisteredOperations(const std::string& table);
    std::vector<std::string> LoadedPassports();
    void FailSemaphoreCreation(ViStatus status);
    void FailSemaphoreWaits(ViStatus status);
    void FailTableCreation(const std::string& name, ViStatus status);
    void ClearFailures();
    void DelayHook(std::function<void(ViUInt32)> hook);
    void Reset();

  private:
    struct Session {
        ViSession rm = VI_NULL;
        PpSessionRecord record{};
        std::shared_ptr<OperationTable> table;
    };
    struct FindList {
        ViSession rm = VI_NULL;
        std::vector<std::string> names;
        std::size_t next = 0;
    };
    struct Passport {
        std::string path;
        win::HMODULE module = nullptr;
        std::uint64_t owner = 0;
    };

    Host() = default;

    ViObject NewHandle();
    bool IsResourceManager(ViSession vi);
    void LoadPassportList();
    void RetireOwner(std::uint64_t owner);
    std::vector<std::shared_ptr<OperationTable>> LiveTables();
    ViStatus SessionEntry(ViObject vi, const char* operation, std::shared_ptr<Session>* session,
                          PpEntry* entry);
    // The passport's entry for an event operation on a session or resource manager (which
    // has none); VI_ERROR_INV_OBJECT for anything else.
    ViStatus EventEntry(ViObject vi, const char* operation, std::shared_ptr<Session>* session,
                        PpEntry* entry);
    // Offers the name to each table's parse entry in turn; the first that accepts it serves
    // it. buffer receives the name as that parse left it.
    ViStatus ParseWithTables(ViSession rm, ViConstRsrc name, std::shared_ptr<OperationTable>* table,
                             ViChar* buffer, ViUInt16* intfType, ViUInt16* intfNum);
    std::shared_ptr<Session> NewSession(ViSession rm, std::shared_ptr<OperationTable> table);
    void DropSession(ViSession vi);
    ViStatus CloseSession(const std::shared_ptr<Session>& session);

    std::mutex mutex_;
    ViObject lastHandle_ = VI_NULL;
    std::set<ViSession> resourceManagers_;
    std::map<ViObject, std::shared_ptr<Session>> sessions_;
    std::map<ViObject, std::shared_ptr<FindList>> findLists_;

    std::vector<std::shared_ptr<OperationTable>> tables_;
    PpTable lastTable_ = 0;
    std::map<std::filesystem::path, std::weak_ptr<NamedSemaphore>> semaphoreFiles_;
    std::map<PpSemaphore, std::shared_ptr<NamedSemaphore>> semaphores_;
    PpSemaphore lastSemaphore_ = 0;

    std::optional<ViStatus> semaphoreFailure_;
    std::optional<ViStatus> waitFailure_;
    std::map<std::string, ViStatus> tableFailures_;
    std::function<void(ViUInt32)> delayHook_;

    // Guards loading and freeing of passports; taken before mutex_, never inside it.
    std::mutex loadMutex_;
    bool listLoaded_ = false;
    std::uint64_t loading_ = 0;
    std::uint64_t lastOwner_ = 0;
    std::vector<Passport> passports_;
};

}  // namespace visa

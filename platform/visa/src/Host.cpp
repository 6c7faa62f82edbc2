/*
 * Connects callers' handles with the passport libraries that do the work. OpenDefaultRM loads the
 * listed passports, which register operation tables during their attach; find, parse, open and
 * close then call entries from those tables. mutex_ guards the shared maps and lists and is
 * released before a passport entry, LoadLibrary or FreeLibrary runs, because passports call back
 * into methods that lock it. Shared pointers keep sessions and tables alive during such calls.
 * loadMutex_ keeps loading and Reset apart and is taken before mutex_.
 */
#include "Host.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <thread>

#include "FindExpression.h"
#include "PassportList.h"

namespace visa {

namespace {

constexpr std::size_t kNameBuffer = 256;

// Copies text into a VISA text buffer of 256 characters, cut to fit.
void CopyName(const std::string& text, ViChar* out) {
    // A null buffer is accepted, so a find works without a place for the name. Otherwise up to 255
    // characters and a terminator are written; a text of 300 loses its last 45.
    if (!out)
        return;
    const std::size_t n = std::min(text.size(), kNameBuffer - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// A failure that only says "nothing of mine here", as opposed to one worth reporting.
bool NothingFound(ViStatus status) {
    // FindRsrc passes over these statuses, so a passport without find support does not mask a real
    // failure of another.
    return status == VI_ERROR_RSRC_NFOUND || status == VI_ERROR_NIMPL_OPER ||
           status == VI_ERROR_NSUP_OPER;
}

// Copying the bytes avoids alignment and aliasing trouble. T has to be unsigned: a signed one
// would be sign-extended by the cast, while ClauseValue::bits is zero-extended.
template <typename T>
std::uint64_t ReadBits(const unsigned char* value) {
    T v;
    std::memcpy(&v, value, sizeof v);
    return static_cast<std::uint64_t>(v);
}

// The value an attribute entry wrote, read at the width of its type code.
ClauseValue ToClauseValue(ViUInt16 typeCode, const unsigned char* value) {
    ClauseValue v;
    // Signed values are read as unsigned too and get their sign later from AsNumber: a 16-bit -1
    // arrives as bits 0xFFFF with width 16. A code without its own case is read as an unsigned
    // 32-bit number.
    switch (typeCode) {
        case 1:
            v = {false, "", ReadBits<std::uint8_t>(value), 8, true};
            break;
        case 2:
            v = {false, "", ReadBits<std::uint8_t>(value), 8, false};
            break;
        case 3:
            v = {false, "", ReadBits<std::uint16_t>(value), 16, true};
            break;
        case 4:
            v = {false, "", ReadBits<std::uint16_t>(value), 16, false};
            break;
        case 5:
            v = {false, "", ReadBits<std::uint32_t>(value), 32, true};
            break;
        case 7:
            v = {false, "", ReadBits<std::uint64_t>(value), 64, true};
            break;
        case 8:
            v = {false, "", ReadBits<std::uint64_t>(value), 64, false};
            break;
        case 11:
            // The length stops at 255 even if no terminator is found, which keeps the read within
            // the 256-byte buffer.
            v.isText = true;
            v.text.assign(reinterpret_cast<const char*>(value),
                          strnlen(reinterpret_cast<const char*>(value), kNameBuffer - 1));
            break;
        default:
            v = {false, "", ReadBits<std::uint32_t>(value), 32, false};
            break;
    }
    return v;
}

}  // namespace

Host& Host::Instance() {
    // Never destroyed: passports detaching at process exit still call into the host.
    static Host* host = new Host;
    return *host;
}

// The caller holds mutex_. Sessions, find lists and resource managers share one number space, so
// Close can tell from the number alone what it was given. When the counter wraps, VI_NULL and
// numbers still in use are passed over.
ViObject Host::NewHandle() {
    do {
        ++lastHandle_;
    } while (lastHandle_ == VI_NULL || sessions_.count(lastHandle_) ||
             findLists_.count(lastHandle_) || resourceManagers_.count(lastHandle_));
    return lastHandle_;
}

bool Host::IsResourceManager(ViSession vi) {
    std::lock_guard lock(mutex_);
    return resourceManagers_.count(vi) != 0;
}

// ---- Semaphores ------------------------------------------------------------------------

ViStatus Host::CreateSemaphore(ViConstString name, ViUInt32 initial, ViUInt32 maximum,
                               PpSemaphore* semaphore) {
    if (!name || !*name || !semaphore)
        return VI_ERROR_INV_PARAMETER;
    // A lock file holds one owner at a time: binary semaphores only.
    if (initial != 1 || maximum != 1)
        return VI_ERROR_INV_PARAMETER;
    const std::filesystem::path file = NamedSemaphore::LockFileFor(name);
    std::lock_guard lock(mutex_);
    if (semaphoreFailure_)
        return *semaphoreFailure_;
    // The map holds weak pointers: a further create for the same file shares the open
    // NamedSemaphore under a new handle, and an entry whose semaphore is gone is opened again.
    std::shared_ptr<NamedSemaphore> shared = semaphoreFiles_[file].lock();
    if (!shared) {
        shared = NamedSemaphore::Open(file);
        if (!shared)
            return VI_ERROR_SYSTEM_ERROR;
        semaphoreFiles_[file] = shared;
    }
    *semaphore = ++lastSemaphore_;
    semaphores_[*semaphore] = shared;
    return VI_SUCCESS;
}

ViStatus Host::WaitSemaphore(PpSemaphore semaphore, ViInt32 timeout) {
    std::shared_ptr<NamedSemaphore> shared;
    {
        std::lock_guard lock(mutex_);
        if (waitFailure_)
            return *waitFailure_;
        const auto it = semaphores_.find(semaphore);
        if (it == semaphores_.end())
            return VI_ERROR_INV_OBJECT;
        shared = it->second;
    }
    // Waits without mutex_, since ReleaseSemaphore needs that lock to find its handle and could
    // not end the wait otherwise.
    return shared->Wait(timeout);
}

ViStatus Host::ReleaseSemaphore(PpSemaphore semaphore) {
    std::shared_ptr<NamedSemaphore> shared;
    {
        std::lock_guard lock(mutex_);
        const auto it = semaphores_.find(semaphore);
        if (it == semaphores_.end())
            return VI_ERROR_INV_OBJECT;
        shared = it->second;
    }
    shared->Release();
    return VI_SUCCESS;
}

// ---- Operation tables ------------------------------------------------------------------

ViStatus Host::CreateTable(ViConstString name, ViVersion version, PpTable* table) {
    if (!name || !table)
        return VI_ERROR_INV_PARAMETER;
    std::lock_guard lock(mutex_);
    if (const auto it = tableFailures_.find(name); it != tableFailures_.end())
        return it->second;
    *table = ++lastTable_;
    // loading_ is the number of the load in progress, or 0 outside one; it becomes the table's
    // owner, by which RetireOwner finds it.
    tables_.push_back(std::make_shared<OperationTable>(*table, name, version, loading_));
    return VI_SUCCESS;
}

ViStatus Host::RegisterOperation(PpTable table, ViConstString operation, PpEntry entry) {
    if (!operation || !entry)
        return VI_ERROR_INV_PARAMETER;
    std::lock_guard lock(mutex_);
    for (const auto& t : tables_) {
        if (t->Handle() == table) {
            t->Register(operation, entry);
            return VI_SUCCESS;
        }
    }
    return VI_ERROR_INV_OBJECT;
}

std::vector<std::shared_ptr<OperationTable>> Host::LiveTables() {
    std::lock_guard lock(mutex_);
    // Returns a copy, so callers can run passport entries without mutex_ while tables are added or
    // removed. The shared pointers keep the copied tables alive.
    return tables_;
}

void Host::RetireOwner(std::uint64_t owner) {
    // Caller holds mutex_.
    std::erase_if(tables_, [owner](const std::shared_ptr<OperationTable>& t) {
        if (t->Owner() != owner)
            return false;
        // Sessions can still hold this table, and the retired flag tells SessionEntry and
        // CloseSession not to use its entries any more.
        t->Retire();
        return true;
    });
}

// ---- Passports -------------------------------------------------------------------------

void Host::LoadPassportList() {
    std::lock_guard load(loadMutex_);
    if (listLoaded_)
        return;
    // Set before the loop, so the list is not read again when a passport fails to load; Reset
    // clears it.
    listLoaded_ = true;
    for (const PassportList::Entry& entry : PassportList::Read()) {
        if (!entry.enabled || entry.path.empty())
            continue;
        std::uint64_t owner = 0;
        {
            // The scope ends before LoadLibrary because the attach calls CreateTable, which locks
            // mutex_ and reads loading_.
            std::lock_guard lock(mutex_);
            owner = ++lastOwner_;
            loading_ = owner;
        }
        // The passport's attach registers its tables under this load.
        win::HMODULE module = win::LoadLibrary(entry.path);
        std::lock_guard lock(mutex_);
        loading_ = 0;
        if (!module) {
            // A refused attach leaves nothing behind: its entries are gone with the library.
            RetireOwner(owner);
            continue;
        }
        passports_.push_back({entry.path, module, owner});
    }
}

// Finds the load by its module. During an attach the module is not yet in passports_, so the owner
// is taken from loading_ instead. An unknown module outside a load changes nothing and still gets
// VI_SUCCESS.
ViStatus Host::Unload(void* module) {
    std::lock_guard lock(mutex_);
    for (auto it = passports_.begin(); it != passports_.end(); ++it) {
        if (static_cast<void*>(it->module) == module) {
            RetireOwner(it->owner);
            passports_.erase(it);
            return VI_SUCCESS;
        }
    }
    // Detach of a library whose attach is still running: the load is failing.
    if (loading_ != 0)
        RetireOwner(loading_);
    return VI_SUCCESS;
}

void Host::Delay(ViUInt32 milliseconds) {
    std::function<void(ViUInt32)> hook;
    {
        // The hook is copied under the lock and called without it, so neither a hook nor the sleep
        // holds up other threads.
        std::lock_guard lock(mutex_);
        hook = delayHook_;
    }
    if (hook) {
        hook(milliseconds);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

// ---- Sessions --------------------------------------------------------------------------

std::shared_ptr<Host::Session> Host::NewSession(ViSession rm,
                                                std::shared_ptr<OperationTable> table) {
    // Runs before the passport's viOpen, which receives the record inside this session;
    // BindSession accepts a record only if its handle is already in sessions_.
    auto session = std::make_shared<Session>();
    session->rm = rm;
    session->table = std::move(table);
    std::lock_guard lock(mutex_);
    session->record.vi = NewHandle();
    sessions_[session->record.vi] = session;
    return session;
}

void Host::DropSession(ViSession vi) {
    std::lock_guard lock(mutex_);
    sessions_.erase(vi);
}

ViStatus Host::BindSession(PpSessionRecord* record, PpTable table) {
    if (!record)
        return VI_ERROR_INV_PARAMETER;
    std::lock_guard lock(mutex_);
    const auto s = sessions_.find(record->vi);
    // Compares addresses, so a copy of a record is refused even if its handle is valid. The handle
    // is read through the pointer, which therefore has to refer to a live record.
    if (s == sessions_.end() || &s->second->record != record)
        return VI_ERROR_INV_OBJECT;
    for (const auto& t : tables_) {
        if (t->Handle() == table) {
            s->second->table = t;
            return VI_SUCCESS;
        }
    }
    return VI_ERROR_INV_OBJECT;
}

ViStatus Host::SessionEntry(ViObject vi, const char* operation, std::shared_ptr<Session>* session,
                            PpEntry* entry) {
    // Only looks up; the entry is called by the caller after the lock is gone. Handing out a
    // shared pointer keeps the record alive if another thread closes the session meanwhile. On
    // failure the session output is left as it was.
    std::lock_guard lock(mutex_);
    if (resourceManagers_.count(vi) || findLists_.count(vi))
        return VI_ERROR_NSUP_OPER;
    const auto it = sessions_.find(vi);
    if (it == sessions_.end() || !it->second->table || it->second->table->Retired()) {
        return VI_ERROR_INV_OBJECT;
    }
    *entry = it->second->table->Entry(operation);
    if (!*entry)
        return VI_ERROR_NSUP_OPER;
    *session = it->second;
    return VI_SUCCESS;
}

ViStatus Host::CloseSession(const std::shared_ptr<Session>& session) {
    PpEntry entry = nullptr;
    {
        std::lock_guard lock(mutex_);
        // Entries of a retired table may lie in a library that is gone, so such a session closes
        // without a call and counts as closed. A table without viClose is treated alike.
        if (session->table && !session->table->Retired())
            entry = session->table->Entry("viClose");
    }
    const ViStatus status =
        entry ? reinterpret_cast<PpCloseEntry>(entry)(&session->record) : VI_SUCCESS;
    // A close the passport refused leaves the session open, so it can be closed again.
    if (status >= 0)
        DropSession(session->record.vi);
    return status;
}

// ---- Resource manager, find, parse, open ----------------------------------------------

ViStatus Host::OpenDefaultRM(ViPSession vi) {
    if (!vi)
        return VI_ERROR_USER_BUF;
    // Has to come before the lock, because loading takes mutex_ itself.
    LoadPassportList();
    std::lock_guard lock(mutex_);
    *vi = NewHandle();
    resourceManagers_.insert(*vi);
    return VI_SUCCESS;
}

ViStatus Host::FindRsrc(ViSession rm, ViConstString expr, ViPFindList list, ViPUInt32 count,
                        ViChar* desc) {
    if (!IsResourceManager(rm))
        return VI_ERROR_INV_SESSION;
    // The parse only refuses a malformed expression before passports see it. They receive the text
    // and can have it evaluated by MatchFindExpr and EvalAttrClause.
    if (!expr || !FindExpression::Parse(expr))
        return VI_ERROR_INV_EXPR;

    auto found = std::make_shared<FindList>();
    found->rm = rm;
    ViFindList handle = VI_NULL;
    {
        // The list gets its handle before the passports run, because AppendFindList looks it up to
        // add their names. found remains a second owner if the handle is closed meanwhile.
        std::lock_guard lock(mutex_);
        handle = NewHandle();
        findLists_[handle] = found;
    }
    ViStatus failure = VI_SUCCESS;
    for (const auto& table : LiveTables()) {
        PpEntry entry = table->Entry("viFindRsrc");
        if (!entry)
            continue;
        PpContextData context{rm, table};
        // A fresh copy for each passport, so one that writes to it cannot change the handle the
        // next one gets.
        ViFindList target = handle;
        ViUInt32 ignored = 0;
        // The host counts the list itself; a passport need not write its count.
        const ViStatus status =
            reinterpret_cast<PpFindRsrcEntry>(entry)(&context, expr, &target, &ignored, 0);
        // Keeps the first failure worth reporting. It is returned only when the list stays empty;
        // a single name found outweighs the errors of other passports.
        if (status < 0 && !NothingFound(status) && failure == VI_SUCCESS)
            failure = status;
    }

    std::lock_guard lock(mutex_);
    if (found->names.empty()) {
        findLists_.erase(handle);
        return failure < 0 ? failure : VI_ERROR_RSRC_NFOUND;
    }
    CopyName(found->names.front(), desc);
    // The first name is delivered here, so with three names FindNext gives names[1] and names[2]
    // and then VI_ERROR_RSRC_NFOUND.
    found->next = 1;
    if (count)
        *count = static_cast<ViUInt32>(found->names.size());
    // Without list the caller gets no handle to continue with or to close, so the list is dropped
    // at once; count still reports its full size.
    if (list) {
        *list = handle;
    } else {
        findLists_.erase(handle);
    }
    return VI_SUCCESS;
}

ViStatus Host::FindNext(ViFindList list, ViChar* desc) {
    std::lock_guard lock(mutex_);
    const auto it = findLists_.find(list);
    if (it == findLists_.end())
        return VI_ERROR_INV_OBJECT;
    FindList& found = *it->second;
    if (found.next >= found.names.size())
        return VI_ERROR_RSRC_NFOUND;
    CopyName(found.names[found.next++], desc);
    return VI_SUCCESS;
}

ViStatus Host::AppendFindList(ViFindList list, ViConstRsrc name) {
    if (!name)
        return VI_ERROR_INV_RSRC_NAME;
    std::lock_guard lock(mutex_);
    const auto it = findLists_.find(list);
    if (it == findLists_.end())
        return VI_ERROR_INV_OBJECT;
    it->second->names.emplace_back(name);
    return VI_SUCCESS;
}

// Tests the name alone; when hasClause comes back as 1, the condition is left to EvalAttrClause.
// hasClause is cleared first, so it is 0 on the failure returns.
ViStatus Host::MatchFindExpr(ViConstString expr, ViConstRsrc name, ViPInt16 hasClause) {
    if (hasClause)
        *hasClause = 0;
    if (!expr)
        return VI_ERROR_INV_EXPR;
    const auto parsed = FindExpression::Parse(expr);
    if (!parsed)
        return VI_ERROR_INV_EXPR;
    if (!name || !parsed->MatchesName(name))
        return VI_ERROR_RSRC_NFOUND;
    if (hasClause)
        *hasClause = parsed->HasClause() ? 1 : 0;
    return VI_SUCCESS;
}

ViStatus Host::EvalAttrClause(PpContext context, ViConstString expr, ViConstRsrc name,
                              PpLookupAttributeEntry lookup) {
    if (!expr)
        return VI_ERROR_INV_EXPR;
    const auto parsed = FindExpression::Parse(expr);
    if (!parsed)
        return VI_ERROR_INV_EXPR;
    if (!parsed->HasClause())
        return VI_SUCCESS;
    if (!context || !context->table || !name || !lookup)
        return VI_ERROR_RSRC_NFOUND;

    // Attribute values come from a session opened on the resource for the test, through the
    // table whose find is running; it is closed again before the answer.
    const auto table = context->table;
    const PpEntry open = table->Entry("viOpen");
    const PpEntry get = table->Entry("viGetAttribute");
    const PpEntry close = table->Entry("viClose");
    const auto probe = NewSession(context->rm, table);
    // The probe is opened for the first attribute whose lookup succeeds and reused after that.
    // Remembering Failed keeps a resource that refused from being opened again for the next
    // attribute.
    enum class State { Closed, Open, Failed } state = State::Closed;

    const ClauseValueSource values =
        [&](const std::string& attribute) -> std::optional<ClauseValue> {
        ViUInt16 readOnly = 0;
        ViUInt16 typeCode = 0;
        ViAttr id = 0;
        // Works on the record before it is opened, so a name the passport does not know causes no
        // viOpen.
        if (lookup(&probe->record, attribute.c_str(), &readOnly, &typeCode, &id, 0) < 0) {
            return std::nullopt;
        }
        if (state == State::Closed) {
            std::array<ViChar, kNameBuffer> buffer{};
            CopyName(name, buffer.data());
            PpContextData openContext{context->rm, table};
            state = open && reinterpret_cast<PpOpenEntry>(open)(&openContext, buffer.data(),
                                                                VI_NO_LOCK, 0, &probe->record) >= 0
                        ? State::Open
                        : State::Failed;
        }
        if (state != State::Open || !get)
            return std::nullopt;
        // Aligned for the 64-bit types and zeroed, so bytes the entry does not write read as 0.
        // The last byte is cleared again after the call to end a text that fills the buffer.
        alignas(8) unsigned char value[kNameBuffer] = {};
        if (reinterpret_cast<PpGetAttributeEntry>(get)(&probe->record, id, value) < 0) {
            return std::nullopt;
        }
        value[kNameBuffer - 1] = 0;
        return ToClauseValue(typeCode, value);
    };
    const bool holds = parsed->ClauseHolds(values);
    // Calls the entry directly and ignores its status: CloseSession would keep a session whose
    // close is refused, while the probe has to go in any case.
    if (state == State::Open && close)
        reinterpret_cast<PpCloseEntry>(close)(&probe->record);
    DropSession(probe->record.vi);
    return holds ? VI_SUCCESS : VI_ERROR_RSRC_NFOUND;
}

// Asks the tables in the order they were created and takes the first that accepts the name. buffer
// needs room for 256 characters and on success holds the name as the passport left it. table,
// intfType and intfNum are written only on success.
ViStatus Host::ParseWithTables(ViSession rm, ViConstRsrc name,
                               std::shared_ptr<OperationTable>* table, ViChar* buffer,
                               ViUInt16* intfType, ViUInt16* intfNum) {
    // Every name goes to a passport in the host's own buffer, never in the caller's string.
    if (!name || std::strlen(name) >= kNameBuffer)
        return VI_ERROR_INV_RSRC_NAME;
    ViStatus failure = VI_ERROR_RSRC_NFOUND;
    bool anyParser = false;
    for (const auto& candidate : LiveTables()) {
        const PpEntry entry = candidate->Entry("viParseRsrc");
        if (!entry)
            continue;
        // Filled again for each passport, as the one before may have changed the text and then
        // failed.
        CopyName(name, buffer);
        PpContextData context{rm, candidate};
        ViUInt16 type = 0;
        ViUInt16 number = 0;
        const ViStatus status =
            reinterpret_cast<PpParseRsrcEntry>(entry)(&context, buffer, &type, &number);
        if (status >= 0) {
            buffer[kNameBuffer - 1] = '\0';
            *table = candidate;
            *intfType = type;
            *intfNum = number;
            return status;
        }
        // A passport that knew the name's form says more than one that did not.
        if (!anyParser || (failure == VI_ERROR_INV_RSRC_NAME && status != VI_ERROR_INV_RSRC_NAME)) {
            // VI_ERROR_INV_RSRC_NAME, VI_ERROR_INTF_NUM_NCONFIG and VI_ERROR_INV_RSRC_NAME in turn
            // leave the middle status here, which the return then maps to VI_ERROR_RSRC_NFOUND.
            failure = status;
        }
        anyParser = true;
    }
    // A board no passport has configured is a resource that is not there, whichever passport
    // happened to answer last.
    return failure == VI_ERROR_INTF_NUM_NCONFIG ? VI_ERROR_RSRC_NFOUND : failure;
}

ViStatus Host::ParseRsrc(ViSession rm, ViConstRsrc name, Parsed* parsed) {
    if (!IsResourceManager(rm))
        return VI_ERROR_INV_SESSION;
    std::shared_ptr<OperationTable> table;
    std::array<ViChar, kNameBuffer> buffer{};
    const ViStatus status =
        ParseWithTables(rm, name, &table, buffer.data(), &parsed->intfType, &parsed->intfNum);
    if (status < 0)
        return status;
    parsed->name = buffer.data();
    // The passport may rewrite the name in the buffer, and a difference from what the caller gave
    // is what counts as an alias.
    parsed->aliased = parsed->name != name;
    return status;
}

ViStatus Host::Open(ViSession rm, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout,
                    ViPSession vi) {
    if (!IsResourceManager(rm))
        return VI_ERROR_INV_SESSION;
    if (!vi)
        return VI_ERROR_USER_BUF;
    std::shared_ptr<OperationTable> table;
    std::array<ViChar, kNameBuffer> buffer{};
    ViUInt16 type = 0;
    ViUInt16 number = 0;
    const ViStatus parsed = ParseWithTables(rm, name, &table, buffer.data(), &type, &number);
    if (parsed < 0)
        return parsed;

    const PpEntry entry = table->Entry("viOpen");
    if (!entry)
        return VI_ERROR_NSUP_OPER;
    const auto session = NewSession(rm, table);
    // The open parses again itself, so it gets the name as the caller gave it.
    CopyName(name, buffer.data());
    PpContextData context{rm, table};
    const ViStatus status = reinterpret_cast<PpOpenEntry>(entry)(&context, buffer.data(), mode,
                                                                 timeout, &session->record);
    // The session had to exist before the call to supply the record, so a refused open must remove
    // it again. The caller's vi stays unwritten.
    if (status < 0) {
        DropSession(session->record.vi);
        return status;
    }
    *vi = session->record.vi;
    return status;
}

ViStatus Host::Close(ViObject vi) {
    if (vi == VI_NULL)
        return VI_WARN_NULL_OBJECT;
    std::vector<std::shared_ptr<Session>> opened;
    {
        std::lock_guard lock(mutex_);
        // A number is in use in one map at a time, so this erase cannot hit a session or a
        // resource manager.
        if (findLists_.erase(vi))
            return VI_SUCCESS;
        if (!resourceManagers_.count(vi)) {
            const auto it = sessions_.find(vi);
            if (it == sessions_.end())
                return VI_ERROR_INV_OBJECT;
            opened.push_back(it->second);
        }
    }
    if (!opened.empty())
        return CloseSession(opened.front());

    // Closing a resource manager closes everything opened through it.
    {
        std::lock_guard lock(mutex_);
        resourceManagers_.erase(vi);
        std::erase_if(findLists_, [vi](const auto& f) { return f.second->rm == vi; });
        // Collected here and closed after the lock ends, because closing calls passports and
        // DropSession erases from the map this loop walks.
        for (const auto& [handle, session] : sessions_) {
            if (session->rm == vi)
                opened.push_back(session);
        }
    }
    for (const auto& session : opened) {
        CloseSession(session);
        // Removes sessions whose close was refused as well, since their resource manager is gone;
        // for the others the erase finds nothing.
        DropSession(session->record.vi);
    }
    return VI_SUCCESS;
}

ViStatus Host::GetAttribute(ViObject vi, ViAttr id, void* value) {
    if (!value)
        return VI_ERROR_USER_BUF;
    {
        // SessionEntry would answer these handles with VI_ERROR_NSUP_OPER; a request for an
        // attribute gets VI_ERROR_NSUP_ATTR instead.
        std::lock_guard lock(mutex_);
        if (resourceManagers_.count(vi) || findLists_.count(vi))
            return VI_ERROR_NSUP_ATTR;
    }
    return Call<PpGetAttributeEntry>(vi, "viGetAttribute", id, value);
}

ViStatus Host::SetAttribute(ViObject vi, ViAttr id, ViAttrState value) {
    {
        std::lock_guard lock(mutex_);
        if (resourceManagers_.count(vi) || findLists_.count(vi))
            return VI_ERROR_NSUP_ATTR;
    }
    // Passports take 32-bit states: a value that is neither a 32-bit number nor a
    // sign-extended negative one cannot be one of their states.
    if (value > 0xFFFFFFFFull && value < 0xFFFFFFFF80000000ull)
        return VI_ERROR_NSUP_ATTR_STATE;
    // The cast keeps the low 32 bits: -1 comes in as 0xFFFFFFFFFFFFFFFF and goes on as 0xFFFFFFFF,
    // whereas 0x100000000 was refused above.
    return Call<PpSetAttributeEntry>(vi, "viSetAttribute", id, static_cast<ViUInt32>(value));
}

// ---- Testing ---------------------------------------------------------------------------

std::vector<std::string> Host::RegisteredOperations(const std::string& table) {
    std::lock_guard lock(mutex_);
    // Searches from the newest table back, so the latest one answers when several share the name.
    for (auto it = tables_.rbegin(); it != tables_.rend(); ++it) {
        if ((*it)->Name() == table)
            return (*it)->OperationNames();
    }
    return {};
}

std::vector<std::string> Host::LoadedPassports() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> paths;
    for (const Passport& p : passports_)
        paths.push_back(p.path);
    return paths;
}

// Stays in force until ClearFailures. CreateSemaphore checks its arguments first, so a bad one
// still gets VI_ERROR_INV_PARAMETER.
void Host::FailSemaphoreCreation(ViStatus status) {
    std::lock_guard lock(mutex_);
    semaphoreFailure_ = status;
}

void Host::FailSemaphoreWaits(ViStatus status) {
    std::lock_guard lock(mutex_);
    waitFailure_ = status;
}

// Applies to this table name alone; a second call for the same name replaces the status.
void Host::FailTableCreation(const std::string& name, ViStatus status) {
    std::lock_guard lock(mutex_);
    tableFailures_[name] = status;
}

void Host::ClearFailures() {
    std::lock_guard lock(mutex_);
    semaphoreFailure_.reset();
    waitFailure_.reset();
    tableFailures_.clear();
}

void Host::DelayHook(std::function<void(ViUInt32)> hook) {
    std::lock_guard lock(mutex_);
    delayHook_ = std::move(hook);
}

// The order matters: sessions are closed while their passports are still loaded, then the
// libraries are freed, and remaining tables are retired last. Injected failures and the delay hook
// are left in place.
void Host::Reset() {
    std::lock_guard load(loadMutex_);
    std::vector<std::shared_ptr<Session>> open;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [handle, session] : sessions_)
            open.push_back(session);
        findLists_.clear();
        resourceManagers_.clear();
    }
    for (const auto& session : open)
        CloseSession(session);
    std::vector<Passport> loaded;
    {
        std::lock_guard lock(mutex_);
        // Removes what is left after the closes, such as sessions whose passport refused.
        sessions_.clear();
        // Works on a copy, since Unload erases from passports_ and can be called by a passport as
        // it detaches in the loop below.
        loaded = passports_;
    }
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
        win::FreeLibrary(it->module);
    std::lock_guard lock(mutex_);
    // Catches tables that no Unload has removed, such as those created outside a load with owner
    // 0.
    for (const auto& t : tables_)
        t->Retire();
    tables_.clear();
    passports_.clear();
    listLoaded_ = false;
}

}  // namespace visa

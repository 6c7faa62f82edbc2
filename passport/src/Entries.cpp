/*
 * Turns the host's plain function calls into calls on the passport and its sessions. Finds ask the
 * backend for names and let the host's matcher filter them, parses go to the resource name
 * parsers, and opens create a session that the host's record then owns. The remaining entries
 * fetch the session from the record and forward to its method. Exceptions derived from
 * std::exception become status codes on the paths that run through Guarded. The open entries must
 * come before the session slots, since a record without an object has nothing to dispatch to.
 */
#include "Entries.h"

#include <exception>
#include <new>
#include <string>
#include <vector>

#include "passport/GpibInstrSesn.h"
#include "passport/GpibIntfcSesn.h"
#include "passport/Passport.h"
#include "passport/ResourceName.h"

namespace passport::entries {

namespace {

// Nothing may be thrown back across the host's boundary: a failed allocation answers
// VI_ERROR_ALLOC, anything else a system error.
template <typename F>
ViStatus Guarded(F&& f) {
    // The result of f passes through unchanged, so warnings and other positive statuses reach the
    // host as they are.
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return VI_ERROR_ALLOC;
    } catch (const std::exception&) {
        return VI_ERROR_SYSTEM_ERROR;
    }
}

// Runs a slot of the record's session; a record without one serves nothing.
template <typename F>
ViStatus WithSession(PpSessionRecord* record, F&& f) {
    return Guarded([&] {
        // A null record and a record whose object is null are treated alike: both answer
        // VI_ERROR_INV_OBJECT without calling f.
        auto* session = record ? static_cast<PassportSesn*>(record->object) : nullptr;
        return session ? f(*session) : VI_ERROR_INV_OBJECT;
    });
}

// Shared by both find entries; devices selects the enumeration, the attribute lookup and whether
// the count may be written. Names are collected first, then each is tested against the expression
// and appended to the host's find list.
ViStatus FindRsrc(bool devices, PpContext context, ViConstString expr, ViPFindList list,
                  ViPUInt32 count) {
    return Guarded([&]() -> ViStatus {
        Passport* passport = Passport::Current();
        if (!passport || !list)
            return VI_ERROR_SYSTEM_ERROR;
        std::vector<std::string> names;
        ViStatus enumerated;
        {
            // The lock covers only the backend's enumeration. The inner scope ends before the
            // host's matcher runs, so the lock is not held while attribute clauses are evaluated.
            PassportLock::Held held(passport->Lock());
            if (held.Failed())
                return VI_ERROR_SYSTEM_ERROR;
            enumerated = devices ? passport->Board().EnumerateDevices(names)
                                 : passport->Board().EnumerateBoards(names);
        }
        // Negative statuses are errors. Zero and positive ones go on, and the value is kept as the
        // starting result.
        if (enumerated < 0)
            return enumerated;
        if (names.empty())
            return VI_ERROR_RSRC_NFOUND;

        const PpLookupAttributeEntry lookup = devices ? instrLookupAttribute : intfcLookupAttribute;
        // Starts as the enumeration's status and is replaced by the status of each appended name,
        // so the last accepted name decides the result.
        ViStatus running = enumerated;
        ViUInt32 found = 0;
        for (const std::string& name : names) {
            ViInt16 hasClause = 0;
            ViStatus status = PpMatchFindExpr(context, expr, name.c_str(), &hasClause);
            // The clause is evaluated only when the name itself matched and the expression has
            // one. Its status then replaces that of the match, so both tests must pass before the
            // name is appended.
            if (status >= 0 && hasClause) {
                status = PpEvalAttrClause(context, expr, name.c_str(), lookup, 0);
            }
            // A failed append ends the find at once. VI_ERROR_RSRC_NFOUND only skips this name,
            // while another error stops the loop; names appended earlier are not taken back here.
            // With three names of which the second does not match, found ends at 2.
            if (status >= 0) {
                if (const ViStatus appended = PpAppendFindList(*list, name.c_str(), 0);
                    appended < 0) {
                    return appended;
                }
                ++found;
                running = status;
            } else if (status != VI_ERROR_RSRC_NFOUND) {
                return status;
            }
        }
        // The count is written only for a device find, and then only when the caller gave a
        // pointer and the passport's traits ask for it.
        if (devices && count && passport->Traits().instrFindWritesCount)
            *count = found;
        return running;
    });
}

// Common path of both opens: make creates the session, the record is attached, then the session's
// own Open does the work. Until Open succeeds the unique_ptr owns the session, so an error return
// or an exception destroys it.
template <typename Sesn, typename Make>
ViStatus OpenSession(ViChar* name, ViAccessMode mode, ViUInt32 timeout, PpSessionRecord* record,
                     Make&& make) {
    return Guarded([&]() -> ViStatus {
        // This check has to precede make(), because the factories passed in dereference
        // Passport::Current() without testing it.
        if (!Passport::Current() || !record)
            return VI_ERROR_SYSTEM_ERROR;
        std::unique_ptr<Sesn> session = make();
        if (!session)
            return VI_ERROR_ALLOC;
        // The record must be set before Open, which fetches it through Record() and fails with a
        // system error if there is none.
        session->Record(record);
        // Success includes positive statuses: a device that does not answer gives
        // VI_SUCCESS_DEV_NPRESENT, and its session is still kept.
        const ViStatus status = session->Open(name, mode, timeout);
        // A session that did not open is destroyed at once; an open one belongs to its record.
        if (status >= 0)
            session.release();
        return status;
    });
}

}  // namespace

ViStatus instrFindRsrc(PpContext context, ViConstString expr, ViPFindList list, ViPUInt32 count,
                       ViUInt32) {
    return FindRsrc(true, context, expr, list, count);
}

ViStatus intfcFindRsrc(PpContext context, ViConstString expr, ViPFindList list, ViPUInt32 count,
                       ViUInt32) {
    return FindRsrc(false, context, expr, list, count);
}

// The host receives only the interface type and number. The parsed fields, their count and the
// alias flag are scratch here; opening a session parses the name again and uses them.
ViStatus instrParseRsrc(PpContext, ViChar* name, ViPUInt16 intfType, ViPUInt16 intfNum) {
    return Guarded([&]() -> ViStatus {
        const Passport* passport = Passport::Current();
        if (!passport || !intfType || !intfNum)
            return VI_ERROR_SYSTEM_ERROR;
        ViInt32 fields[kMaxFields] = {};
        int count = 0;
        ViUInt16 alias = 0;
        return ParseInstrName(passport->Cfg(), passport->Traits().aliasInterfaceKey, name, intfType,
                              intfNum, kMaxFields, fields, &count, &alias);
    });
}

// Board names are parsed without the alias key and alias flag that device names take.
ViStatus intfcParseRsrc(PpContext, ViChar* name, ViPUInt16 intfType, ViPUInt16 intfNum) {
    return Guarded([&]() -> ViStatus {
        const Passport* passport = Passport::Current();
        if (!passport || !intfType || !intfNum)
            return VI_ERROR_SYSTEM_ERROR;
        ViInt32 fields[kMaxFields] = {};
        int count = 0;
        return ParseIntfcName(passport->Cfg(), name, intfType, intfNum, kMaxFields, fields, &count);
    });
}

// The session is made by the backend, so the passport must exist by the time the lambda runs;
// OpenSession checks that first.
ViStatus instrOpen(PpContext, ViChar* name, ViAccessMode mode, ViUInt32 timeout,
                   PpSessionRecord* record) {
    return OpenSession<GpibInstrSesn>(name, mode, timeout, record,
                                      [] { return Passport::Current()->Board().NewInstrSesn(); });
}

ViStatus intfcOpen(PpContext, ViChar* name, ViAccessMode mode, ViUInt32 timeout,
                   PpSessionRecord* record) {
    return OpenSession<GpibIntfcSesn>(name, mode, timeout, record,
                                      [] { return Passport::Current()->Board().NewIntfcSesn(); });
}

ViStatus instrLookupAttribute(PpSessionRecord*, ViConstString name, ViPUInt16 readOnly,
                              ViPUInt16 typeCode, ViAttr* id, ViUInt32) {
    return GpibInstrSesn::LookupClassAttribute(name, readOnly, typeCode, id);
}

ViStatus intfcLookupAttribute(PpSessionRecord*, ViConstString name, ViPUInt16 readOnly,
                              ViPUInt16 typeCode, ViAttr* id, ViUInt32) {
    return GpibIntfcSesn::LookupClassAttribute(name, readOnly, typeCode, id);
}

// Closing a record that holds no session succeeds, where WithSession alone would answer
// VI_ERROR_INV_OBJECT. The test therefore has to stay ahead of the dispatch.
ViStatus sesnClose(PpSessionRecord* record) {
    if (!record || !record->object)
        return VI_SUCCESS;
    return WithSession(record, [](PassportSesn& s) { return s.Close(); });
}

// From here on the slots only forward their arguments, and checks on them are left to the
// session's method. Both operation tables register these same functions for the operations they
// share.
ViStatus sesnGetAttribute(PpSessionRecord* record, ViAttr id, void* value) {
    return WithSession(record, [&](PassportSesn& s) { return s.GetAttribute(id, value); });
}

ViStatus sesnSetAttribute(PpSessionRecord* record, ViAttr id, ViUInt32 value) {
    return WithSession(record, [&](PassportSesn& s) { return s.SetAttribute(id, value); });
}

ViStatus sesnTerminate(PpSessionRecord* record, ViUInt16 degree, ViJobId jobId) {
    return WithSession(record, [&](PassportSesn& s) { return s.Terminate(degree, jobId); });
}

// The interface table always registers the two event entries; the device table does so only when
// its trait asks for events.
ViStatus sesnEnableEvent(PpSessionRecord* record, ViEventType eventType, ViUInt16 mechanism,
                         ViEventFilter context) {
    return WithSession(
        record, [&](PassportSesn& s) { return s.EnableEvent(eventType, mechanism, context); });
}

ViStatus sesnDisableEvent(PpSessionRecord* record, ViEventType eventType, ViUInt16 mechanism) {
    return WithSession(record,
                       [&](PassportSesn& s) { return s.DisableEvent(eventType, mechanism); });
}

ViStatus sesnWrite(PpSessionRecord* record, ViConstBuf buf, ViUInt32 count, ViPUInt32 retCount) {
    return WithSession(record, [&](PassportSesn& s) { return s.Write(buf, count, retCount); });
}

ViStatus sesnRead(PpSessionRecord* record, ViBuf buf, ViUInt32 count, ViPUInt32 retCount) {
    return WithSession(record, [&](PassportSesn& s) { return s.Read(buf, count, retCount); });
}

ViStatus sesnAssertTrigger(PpSessionRecord* record, ViUInt16 protocol) {
    return WithSession(record, [&](PassportSesn& s) { return s.AssertTrigger(protocol); });
}

// Always registered for devices. For interfaces, this entry and sesnClear depend on the
// intfcTableHasStbAndClear trait.
ViStatus sesnReadSTB(PpSessionRecord* record, ViPUInt16 status) {
    return WithSession(record, [&](PassportSesn& s) { return s.ReadSTB(status); });
}

ViStatus sesnClear(PpSessionRecord* record) {
    return WithSession(record, [](PassportSesn& s) { return s.Clear(); });
}

ViStatus sesnGpibControlREN(PpSessionRecord* record, ViUInt16 mode) {
    return WithSession(record, [&](PassportSesn& s) { return s.GpibControlREN(mode); });
}

// This entry and the IFC, command and pass-control entries below are registered only in the
// interface table.
ViStatus sesnGpibControlATN(PpSessionRecord* record, ViUInt16 mode) {
    return WithSession(record, [&](PassportSesn& s) { return s.GpibControlATN(mode); });
}

ViStatus sesnGpibSendIFC(PpSessionRecord* record) {
    return WithSession(record, [](PassportSesn& s) { return s.GpibSendIFC(); });
}

ViStatus sesnGpibCommand(PpSessionRecord* record, ViConstBuf buf, ViUInt32 count,
                         ViPUInt32 retCount) {
    return WithSession(record,
                       [&](PassportSesn& s) { return s.GpibCommand(buf, count, retCount); });
}

ViStatus sesnGpibPassControl(PpSessionRecord* record, ViUInt16 primary, ViUInt16 secondary) {
    return WithSession(record,
                       [&](PassportSesn& s) { return s.GpibPassControl(primary, secondary); });
}

}  // namespace passport::entries

// The passport interface entries, exported by name and by ordinal.
#include "visa/PassportInterface.h"

#include <cstring>
#include <string>

#include "FrameworkFolder.h"
#include "Host.h"
#include "win/Dll.h"
#include "win/Profile.h"

namespace {

// The size PpIniString assumes for the caller's buffer. The entry takes no size argument, so a
// caller must supply room for at least 256 characters.
constexpr win::DWORD kIniBuffer = 256;
// Counts the terminator: a folder of 999 characters fits, one of 1000 is refused.
constexpr std::size_t kFolderBuffer = 1000;

using visa::Host;

}  // namespace

extern "C" {

ViStatus PpIniString(ViConstString path, ViConstString section, ViConstString key,
                     ViConstString defaultText, ViChar* buffer) {
    // Section and key are passed on as they are, null included, whereas the two number entries
    // below refuse a null one.
    if (!path || !buffer)
        return VI_ERROR_INV_PARAMETER;
    // The result of the read is not looked at, so the caller gets VI_SUCCESS whether the text came
    // from the file or from the default.
    win::GetPrivateProfileString(section, key, defaultText ? defaultText : "", buffer, kIniBuffer,
                                 path);
    return VI_SUCCESS;
}

// The default also comes back with VI_SUCCESS, so a caller that must notice a missing key needs a
// default the file would not hold.
ViStatus PpIniLong(ViConstString path, ViConstString section, ViConstString key,
                   ViInt32 defaultValue, ViPInt32 value) {
    if (!path || !section || !key || !value)
        return VI_ERROR_INV_PARAMETER;
    *value = static_cast<ViInt32>(win::GetPrivateProfileInt(section, key, defaultValue, path));
    return VI_SUCCESS;
}

// Reads like PpIniLong, then keeps the low 16 bits: a stored 70000 comes back as 4464, which is
// 70000 - 65536.
ViStatus PpIniShort(ViConstString path, ViConstString section, ViConstString key,
                    ViInt16 defaultValue, ViPInt16 value) {
    if (!path || !section || !key || !value)
        return VI_ERROR_INV_PARAMETER;
    *value = static_cast<ViInt16>(win::GetPrivateProfileInt(section, key, defaultValue, path));
    return VI_SUCCESS;
}

ViStatus PpFrameworkFolder(ViChar* buffer) {
    if (!buffer)
        return VI_ERROR_INV_PARAMETER;
    const std::string folder = visa::FrameworkFolder();
    // A cut folder would name another folder: give none instead.
    if (folder.size() >= kFolderBuffer) {
        // Leaves a valid empty string for a caller that does not check the status.
        buffer[0] = '\0';
        return VI_ERROR_SYSTEM_ERROR;
    }
    // The extra byte is the terminator; the size check above guarantees room for it.
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return VI_SUCCESS;
}

ViStatus PpCreateSemaphore(ViConstString name, ViUInt32 initialCount, ViUInt32 maximumCount,
                           PpSemaphore* semaphore) {
    return Host::Instance().CreateSemaphore(name, initialCount, maximumCount, semaphore);
}

// The unnamed last argument is part of the signature callers were built against, but it has no
// effect.
ViStatus PpWaitSemaphore(PpSemaphore semaphore, ViInt32 timeout, ViUInt32) {
    return Host::Instance().WaitSemaphore(semaphore, timeout);
}

ViStatus PpReleaseSemaphore(PpSemaphore semaphore, ViUInt32) {
    return Host::Instance().ReleaseSemaphore(semaphore);
}

ViStatus PpCreateOpTable(ViConstString name, ViVersion version, ViUInt32, PpTable* table) {
    return Host::Instance().CreateTable(name, version, table);
}

ViStatus PpRegisterOp(PpTable table, ViConstString operation, PpEntry entry) {
    return Host::Instance().RegisterOperation(table, operation, entry);
}

ViStatus PpMatchFindExpr(PpContext, ViConstString expr, ViConstRsrc name, ViPInt16 hasClause) {
    return Host::Instance().MatchFindExpr(expr, name, hasClause);
}

// Unlike PpMatchFindExpr, this hands the context on to the host, along with the lookup entry.
ViStatus PpEvalAttrClause(PpContext context, ViConstString expr, ViConstRsrc name,
                          PpLookupAttributeEntry lookup, ViUInt32) {
    return Host::Instance().EvalAttrClause(context, expr, name, lookup);
}

ViStatus PpAppendFindList(ViFindList list, ViConstRsrc name, ViUInt32) {
    return Host::Instance().AppendFindList(list, name);
}

// Only the record and the table count; the three trailing numbers are accepted and dropped.
ViStatus PpBindSession(PpSessionRecord* record, PpTable table, ViUInt32, ViUInt32, ViUInt32) {
    return Host::Instance().BindSession(record, table);
}

ViStatus PpUnload(void* module) {
    return Host::Instance().Unload(module);
}

// The host's Delay gives no status here, so the answer is VI_SUCCESS for any length.
ViStatus PpDelay(ViUInt32 milliseconds) {
    Host::Instance().Delay(milliseconds);
    return VI_SUCCESS;
}

}  // extern "C"

// An ordinal is as fixed as a name: a library that imports by number would reach another function
// if one moved. Leave the gaps, such as 12 to 16, and give a new entry an unused number.
TVIO_EXPORT_ORDINAL(10, PpIniString);
TVIO_EXPORT_ORDINAL(11, PpIniLong);
TVIO_EXPORT_ORDINAL(12, PpIniShort);
TVIO_EXPORT_ORDINAL(16, PpFrameworkFolder);
TVIO_EXPORT_ORDINAL(30, PpCreateSemaphore);
TVIO_EXPORT_ORDINAL(31, PpWaitSemaphore);
TVIO_EXPORT_ORDINAL(32, PpReleaseSemaphore);
TVIO_EXPORT_ORDINAL(40, PpCreateOpTable);
TVIO_EXPORT_ORDINAL(41, PpRegisterOp);
TVIO_EXPORT_ORDINAL(43, PpMatchFindExpr);
TVIO_EXPORT_ORDINAL(44, PpEvalAttrClause);
TVIO_EXPORT_ORDINAL(45, PpAppendFindList);
TVIO_EXPORT_ORDINAL(56, PpBindSession);
TVIO_EXPORT_ORDINAL(63, PpUnload);
TVIO_EXPORT_ORDINAL(73, PpDelay);

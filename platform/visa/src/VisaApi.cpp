// The served part of the VISA application API: everything goes through the host.
#include "visa/Visa.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Host.h"
#include "visa/StatusText.h"
#include "win/Text.h"

namespace {

using visa::Host;

// The size assumed for each text buffer a caller passes to viParseRsrcEx or viStatusDesc,
// terminator included; neither function is told the real size.
constexpr std::size_t kTextBuffer = 256;

// Lets a caller pass null for a text it does not want. A longer text is cut without a sign: 300
// characters leave the first 255 and a terminator at out[255].
void CopyText(const std::string& text, ViChar* out) {
    if (!out)
        return;
    const std::size_t n = std::min(text.size(), kTextBuffer - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// Ignores case, so "instr" counts as INSTR.
bool IsClassWord(const std::string& piece) {
    static const char* const kClasses[] = {"INSTR",   "INTFC",  "MEMACC", "BACKPLANE",
                                           "SERVANT", "SOCKET", "RAW"};
    for (const char* word : kClasses) {
        if (win::SameText(piece, word))
            return true;
    }
    return false;
}

// The "::"-joined form of a name with its interface word and class in capitals and the
// class INSTR added when the name gives none; rsrcClass receives the class.
std::string ExpandedName(const std::string& name, std::string* rsrcClass) {
    // For example, "gpib0::5" splits into "gpib0" and "5" and becomes "GPIB0::5::INSTR", with
    // INSTR as the class.
    std::vector<std::string> pieces;
    std::string piece;
    // The added colon ends the last piece, which would otherwise never be pushed. Empty pieces are
    // skipped, so "::" acts as one separator.
    for (const char c : name + ":") {
        if (c != ':') {
            piece += c;
        } else if (!piece.empty()) {
            pieces.push_back(std::move(piece));
            // A moved-from string has an unspecified value, so it is cleared before the next piece
            // is gathered.
            piece.clear();
        }
    }
    std::string expanded;
    rsrcClass->clear();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::string p = pieces[i];
        // Only the interface word and class words are raised to capitals; other pieces, such as a
        // host name or serial number, keep their spelling.
        if (i == 0 || IsClassWord(p))
            p = win::UpperAscii(p);
        // The first class word after the interface word wins; a later one is still capitalised but
        // does not replace it.
        if (i > 0 && rsrcClass->empty() && IsClassWord(p))
            *rsrcClass = p;
        if (i > 0)
            expanded += "::";
        expanded += p;
    }
    if (rsrcClass->empty()) {
        *rsrcClass = "INSTR";
        expanded += "::INSTR";
    }
    return expanded;
}

}  // namespace

extern "C" {

ViStatus viOpenDefaultRM(ViPSession vi) {
    return Host::Instance().OpenDefaultRM(vi);
}

ViStatus viFindRsrc(ViSession sesn, ViConstString expr, ViPFindList findList, ViPUInt32 retCnt,
                    ViChar instrDesc[]) {
    return Host::Instance().FindRsrc(sesn, expr, findList, retCnt, instrDesc);
}

ViStatus viFindNext(ViFindList findList, ViChar instrDesc[]) {
    return Host::Instance().FindNext(findList, instrDesc);
}

ViStatus viParseRsrc(ViSession rmSesn, ViConstRsrc rsrcName, ViPUInt16 intfType,
                     ViPUInt16 intfNum) {
    Host::Parsed parsed;
    const ViStatus status = Host::Instance().ParseRsrc(rmSesn, rsrcName, &parsed);
    // Only negative values are errors. A positive completion code passes this test, the outputs
    // are filled, and the code is returned at the end.
    if (status < 0)
        return status;
    // Either output may be null. Working from a local result also leaves both untouched when
    // parsing fails.
    if (intfType)
        *intfType = parsed.intfType;
    if (intfNum)
        *intfNum = parsed.intfNum;
    return status;
}

ViStatus viParseRsrcEx(ViSession rmSesn, ViConstRsrc rsrcName, ViPUInt16 intfType,
                       ViPUInt16 intfNum, ViChar rsrcClass[], ViChar expandedUnaliasedName[],
                       ViChar aliasIfExists[]) {
    Host::Parsed parsed;
    const ViStatus status = Host::Instance().ParseRsrc(rmSesn, rsrcName, &parsed);
    if (status < 0)
        return status;
    if (intfType)
        *intfType = parsed.intfType;
    if (intfNum)
        *intfNum = parsed.intfNum;
    std::string cls;
    // Starts from the name the host resolved, not from rsrcName, so an alias is reported here
    // under the name it stands for.
    const std::string expanded = ExpandedName(parsed.name, &cls);
    CopyText(cls, rsrcClass);
    CopyText(expanded, expandedUnaliasedName);
    // The alias is the caller's own spelling when the host found one; otherwise the buffer is
    // emptied, so no old text remains in it.
    CopyText(parsed.aliased ? std::string(rsrcName) : std::string(), aliasIfExists);
    return status;
}

ViStatus viOpen(ViSession sesn, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout,
                ViPSession vi) {
    return Host::Instance().Open(sesn, name, mode, timeout, vi);
}

ViStatus viClose(ViObject vi) {
    return Host::Instance().Close(vi);
}

ViStatus viSetAttribute(ViObject vi, ViAttr attrName, ViAttrState attrValue) {
    return Host::Instance().SetAttribute(vi, attrName, attrValue);
}

ViStatus viGetAttribute(ViObject vi, ViAttr attrName, void* attrValue) {
    return Host::Instance().GetAttribute(vi, attrName, attrValue);
}

// The object is not looked at, so a status can be described without an open session, for instance
// after viOpenDefaultRM has failed.
ViStatus viStatusDesc(ViObject, ViStatus status, ViChar desc[]) {
    if (!desc)
        return VI_ERROR_USER_BUF;
    if (const char* text = visa::StatusDescription(status)) {
        CopyText(text, desc);
        return VI_SUCCESS;
    }
    // A code without a description has no name either, since both come from one table, so
    // StatusName gives the number here: -1 yields "Unknown status code 0xFFFFFFFF."
    CopyText("Unknown status code " + visa::StatusName(status) + ".", desc);
    return VI_WARN_UNKNOWN_STATUS;
}

// The operation is chosen by its name as text, so a misspelled name would compile and show only at
// run time. Entry type, name and arguments have to be changed together.
ViStatus viTerminate(ViObject vi, ViUInt16 degree, ViJobId jobId) {
    return Host::Instance().Call<PpTerminateEntry>(vi, "viTerminate", degree, jobId);
}

ViStatus viEnableEvent(ViSession vi, ViEventType eventType, ViUInt16 mechanism,
                       ViEventFilter context) {
    return Host::Instance().EnableEvent(vi, eventType, mechanism, context);
}

ViStatus viDisableEvent(ViSession vi, ViEventType eventType, ViUInt16 mechanism) {
    return Host::Instance().DisableEvent(vi, eventType, mechanism);
}

ViStatus viDiscardEvents(ViSession vi, ViEventType eventType, ViUInt16 mechanism) {
    return Host::Instance().DiscardEvents(vi, eventType, mechanism);
}

ViStatus viRead(ViSession vi, ViPBuf buf, ViUInt32 cnt, ViPUInt32 retCnt) {
    // A null buffer is allowed when the count is 0, since nothing would be stored in it. retCnt
    // goes on unchecked.
    if (!buf && cnt)
        return VI_ERROR_USER_BUF;
    return Host::Instance().Call<PpReadEntry>(vi, "viRead", buf, cnt, retCnt);
}

ViStatus viWrite(ViSession vi, ViConstBuf buf, ViUInt32 cnt, ViPUInt32 retCnt) {
    if (!buf && cnt)
        return VI_ERROR_USER_BUF;
    return Host::Instance().Call<PpWriteEntry>(vi, "viWrite", buf, cnt, retCnt);
}

ViStatus viAssertTrigger(ViSession vi, ViUInt16 protocol) {
    return Host::Instance().Call<PpUInt16Entry>(vi, "viAssertTrigger", protocol);
}

ViStatus viReadSTB(ViSession vi, ViPUInt16 status) {
    // There is no count here that could excuse a null pointer, so it is refused before the host is
    // called.
    if (!status)
        return VI_ERROR_USER_BUF;
    return Host::Instance().Call<PpReadSTBEntry>(vi, "viReadSTB", status);
}

// Operations without arguments of their own share PpRecordEntry; viGpibSendIFC uses it too.
ViStatus viClear(ViSession vi) {
    return Host::Instance().Call<PpRecordEntry>(vi, "viClear");
}

// Shares its entry type with viAssertTrigger and viGpibControlATN, so the compiler would not
// notice if their names were swapped.
ViStatus viGpibControlREN(ViSession vi, ViUInt16 mode) {
    return Host::Instance().Call<PpUInt16Entry>(vi, "viGpibControlREN", mode);
}

ViStatus viGpibControlATN(ViSession vi, ViUInt16 mode) {
    return Host::Instance().Call<PpUInt16Entry>(vi, "viGpibControlATN", mode);
}

ViStatus viGpibSendIFC(ViSession vi) {
    return Host::Instance().Call<PpRecordEntry>(vi, "viGpibSendIFC");
}

ViStatus viGpibCommand(ViSession vi, ViConstBuf cmd, ViUInt32 cnt, ViPUInt32 retCnt) {
    // The same rule as in viWrite, whose entry type this call shares: null is accepted only with a
    // count of 0.
    if (!cmd && cnt)
        return VI_ERROR_USER_BUF;
    return Host::Instance().Call<PpWriteEntry>(vi, "viGpibCommand", cmd, cnt, retCnt);
}

ViStatus viGpibPassControl(ViSession vi, ViUInt16 primAddr, ViUInt16 secAddr) {
    return Host::Instance().Call<PpPassControlEntry>(vi, "viGpibPassControl", primAddr, secAddr);
}

}  // extern "C"

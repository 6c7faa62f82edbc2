/* A VISA client as an application writes one: it declares the calls it makes with the
 * standard types and values, links the VISA library alone, and runs the usual sequence on
 * every instrument it finds and on each resource named on its command line. Prints one line
 * per instrument; exits 1 on the first failure. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

/* No VISA header is included, so the compiler cannot compare these types and the prototypes below
   with the library; their widths and signedness must match its binary interface. */
typedef uint32_t ViUInt32;
typedef uint16_t ViUInt16;
typedef int32_t ViStatus;
typedef ViUInt32 ViObject;
typedef ViObject ViSession;
typedef ViObject ViFindList;
typedef ViUInt32 ViAttr;
/* 64 bits wide, so the prototype of viSetAttribute is needed to widen a plain int such as 5000
   when it is passed. */
typedef uint64_t ViAttrState;
typedef ViUInt32 ViEventType;
typedef char ViChar;
typedef unsigned char ViByte;

#define VI_NULL 0
#define VI_NO_LOCK 0
#define VI_ATTR_TMO_VALUE 0x3FFF001Au
#define VI_ALL_ENABLED_EVENTS 0x3FFF7FFFu
#define VI_ALL_MECH 0xFFFF
/* Positive statuses are successes that carry extra information. Check lets them pass, so Talk
   compares these two explicitly. */
#define VI_SUCCESS_EVENT_DIS 0x3FFF0003
#define VI_SUCCESS_QUEUE_EMPTY 0x3FFF0004

ViStatus viOpenDefaultRM(ViSession* vi);
ViStatus viFindRsrc(ViSession sesn, const ViChar* expr, ViFindList* findList, ViUInt32* retCnt,
                    ViChar instrDesc[]);
ViStatus viFindNext(ViFindList findList, ViChar instrDesc[]);
ViStatus viParseRsrcEx(ViSession rmSesn, const ViChar* rsrcName, ViUInt16* intfType,
                       ViUInt16* intfNum, ViChar rsrcClass[], ViChar expandedUnaliasedName[],
                       ViChar aliasIfExists[]);
ViStatus viOpen(ViSession sesn, const ViChar* name, ViUInt32 mode, ViUInt32 timeout, ViSession* vi);
ViStatus viClose(ViObject vi);
ViStatus viClear(ViSession vi);
ViStatus viSetAttribute(ViObject vi, ViAttr attrName, ViAttrState attrValue);
ViStatus viWrite(ViSession vi, const ViByte* buf, ViUInt32 cnt, ViUInt32* retCnt);
ViStatus viRead(ViSession vi, ViByte* buf, ViUInt32 cnt, ViUInt32* retCnt);
ViStatus viReadSTB(ViSession vi, ViUInt16* status);
ViStatus viDisableEvent(ViSession vi, ViEventType eventType, ViUInt16 mechanism);
ViStatus viDiscardEvents(ViSession vi, ViEventType eventType, ViUInt16 mechanism);

#define MAX_RESOURCES 64

/* Answers 1 to go on and 0 after printing the failure. VISA errors are negative; zero and positive
   statuses count as success. */
static int Check(const char* call, const char* resource, ViStatus status) {
    if (status < 0) {
        fprintf(stderr, "%s %s: 0x%08X\n", call, resource, (unsigned)status);
        return 0;
    }
    return 1;
}

static int Talk(ViSession rm, const char* resource) {
    ViUInt16 type = 0;
    ViUInt16 number = 0;
    ViChar cls[256];
    ViChar expanded[256];
    ViChar alias[256];
    ViSession vi = VI_NULL;
    static const char query[] = "*IDN?\r\n";
    ViByte answer[256];
    ViUInt32 count = 0;
    ViUInt16 stb = 0;
    ViStatus status;

    /* The || chain stops at the first failing call, and its order matters: vi is usable only after
       viOpen, and the answer can be read only after the query was written. The timeout of 5000 is
       in milliseconds. Reading at most 255 bytes keeps one free for the terminator. */
    if (!Check("viParseRsrcEx", resource,
               viParseRsrcEx(rm, resource, &type, &number, cls, expanded, alias)) ||
        !Check("viOpen", resource, viOpen(rm, resource, VI_NO_LOCK, 0, &vi)) ||
        !Check("viClear", resource, viClear(vi)) ||
        !Check("viSetAttribute", resource, viSetAttribute(vi, VI_ATTR_TMO_VALUE, 5000)) ||
        !Check("viWrite", resource,
               viWrite(vi, (const ViByte*)query, (ViUInt32)strlen(query), &count)) ||
        !Check("viRead", resource, viRead(vi, answer, sizeof answer - 1, &count)) ||
        !Check("viReadSTB", resource, viReadSTB(vi, &stb))) {
        return 0;
    }
    /* Drops trailing line ends: an answer "AB\r\n" with count 4 ends up with count 2. Testing
       count first keeps count - 1 from wrapping when nothing was read. */
    while (count > 0 && (answer[count - 1] == '\n' || answer[count - 1] == '\r'))
        --count;
    answer[count] = '\0';

    /* The close sequence of a client library: no events are left enabled or queued. */
    status = viDisableEvent(vi, VI_ALL_ENABLED_EVENTS, VI_ALL_MECH);
    /* Another success status is a failure here too; it is turned into -1 because Check would
       accept it as it stands. */
    if (status != VI_SUCCESS_EVENT_DIS)
        return Check("viDisableEvent", resource, status < 0 ? status : -1);
    status = viDiscardEvents(vi, VI_ALL_ENABLED_EVENTS, VI_ALL_MECH);
    if (status != VI_SUCCESS_QUEUE_EMPTY)
        return Check("viDiscardEvents", resource, status < 0 ? status : -1);
    if (!Check("viClose", resource, viClose(vi)))
        return 0;
    /* Printed only after the session has closed, so a line on standard output means the whole
       sequence succeeded. */
    printf("%s %u %u %s %s | %s | %u\n", resource, type, number, cls, expanded, answer, stb);
    return 1;
}

int main(int argc, char** argv) {
    int extra;
    ViSession rm = VI_NULL;
    ViFindList list = VI_NULL;
    ViUInt32 found = 0;
    ViChar names[MAX_RESOURCES][256];
    ViUInt32 i;

    /* viFindRsrc already delivers the first name into names[0], which is why the loop below starts
       at 1. VISA reports a search without matches as an error, so the client then exits with 1. */
    if (!Check("viOpenDefaultRM", "", viOpenDefaultRM(&rm)) ||
        !Check("viFindRsrc", "?*::INSTR", viFindRsrc(rm, "?*::INSTR", &list, &found, names[0]))) {
        return 1;
    }
    /* names has room for 64 entries; of 70 found, the last 6 are left out. */
    if (found > MAX_RESOURCES)
        found = MAX_RESOURCES;
    for (i = 1; i < found; ++i) {
        if (!Check("viFindNext", "", viFindNext(list, names[i])))
            return 1;
    }
    /* The names have been copied into the array, so the list can go before any instrument is
       opened. */
    viClose(list);
    for (i = 0; i < found; ++i) {
        if (!Talk(rm, names[i]))
            return 1;
    }
    for (extra = 1; extra < argc; ++extra) {
        if (!Talk(rm, argv[extra]))
            return 1;
    }
    /* Check's 1 for success becomes exit code 0. */
    return Check("viClose", "", viClose(rm)) ? 0 : 1;
}

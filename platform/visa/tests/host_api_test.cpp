/*
 * Calls the public VISA functions from above and serves them from below with two operation tables
 * registered in the same process. The host passes each request to the entry functions defined
 * here, which note it in shared globals, and the tests compare the caller's result with those
 * notes. The fixture opens the resource manager and then creates the tables. It resets the host
 * after each test, because every SetUp creates tables under the same names.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "testing/TestMachine.h"
#include "visa/HostTesting.h"
#include "visa/PassportInterface.h"
#include "visa/StatusText.h"
#include "visa/Visa.h"

namespace {

// Two operation tables made in the test's own process. Table A serves names beginning
// with "A" and only lists them; table B serves names beginning with "B", rewrites the alias
// "BALIAS" into "B7::INSTR", refuses names beginning with "C" as an interface it lacks, and
// opens sessions.
std::vector<std::string> calls;
// Kept at file scope because OpenB needs the handle to bind a session and none of its parameters
// is the table. SetUp fills it in before any session is opened.
PpTable tableB = 0;
ViUInt32 lastSet = 0;
// OpenB raises this and CloseB lowers it, so zero after a call shows that each session the host
// opened was also closed.
int openSessions = 0;

ViStatus ParseA(PpContext, ViChar* name, ViPUInt16 type, ViPUInt16 number) {
    calls.push_back(std::string("parseA ") + name);
    if (name[0] != 'A')
        return VI_ERROR_INV_RSRC_NAME;
    *type = VI_INTF_ASRL;
    *number = 1;
    return VI_SUCCESS;
}

// The alias is rewritten in the buffer before the first letter is checked, so "BALIAS" continues
// as "B7::INSTR" and is accepted. The new name needs 10 bytes where the old one took 7, so the
// buffer must have room for more than the name it arrives with.
ViStatus ParseB(PpContext, ViChar* name, ViPUInt16 type, ViPUInt16 number) {
    calls.push_back(std::string("parseB ") + name);
    if (std::strcmp(name, "BALIAS") == 0)
        std::strcpy(name, "B7::INSTR");
    if (name[0] == 'C')
        return VI_ERROR_INTF_NUM_NCONFIG;
    if (name[0] != 'B')
        return VI_ERROR_INV_RSRC_NAME;
    *type = VI_INTF_GPIB;
    *number = 7;
    return VI_SUCCESS;
}

ViStatus OpenB(PpContext, ViChar* name, ViAccessMode, ViUInt32, PpSessionRecord* record) {
    calls.push_back(std::string("openB ") + name);
    // Overwriting the buffer shows whether the host handed over a copy: the open test checks
    // afterwards that the caller's own string is unchanged.
    std::strcpy(name, "scribbled");
    // The object points at a global that outlives the sessions, so CloseB has nothing to free and
    // only clears the pointer.
    record->object = &calls;
    // Binding ties the record to table B, and that is how later reads, attribute calls and the
    // close reach the entries of this table.
    PpBindSession(record, tableB, 0, 0, 0);
    ++openSessions;
    return VI_SUCCESS;
}

ViStatus CloseB(PpSessionRecord* record) {
    calls.push_back("closeB");
    record->object = nullptr;
    --openSessions;
    return VI_SUCCESS;
}

// Copies the smaller of count and 5 bytes and adds no terminator, so a caller has to take the
// length from retCount. With a 16-byte buffer it reports 5.
ViStatus ReadB(PpSessionRecord*, ViBuf buf, ViUInt32 count, ViPUInt32 retCount) {
    const std::string answer = "hello";
    const ViUInt32 n = std::min<ViUInt32>(count, static_cast<ViUInt32>(answer.size()));
    std::memcpy(buf, answer.data(), n);
    *retCount = n;
    return VI_SUCCESS;
}

// The value pointer is untyped, and the attribute decides how much is written: here exactly two
// bytes, so the caller must pass a 16-bit variable.
ViStatus GetB(PpSessionRecord*, ViAttr id, void* value) {
    if (id != VI_ATTR_GPIB_PRIMARY_ADDR)
        return VI_ERROR_NSUP_ATTR;
    const ViUInt16 primary = 7;
    std::memcpy(value, &primary, sizeof primary);
    return VI_SUCCESS;
}

ViStatus SetB(PpSessionRecord*, ViAttr, ViUInt32 value) {
    lastSet = value;
    return VI_SUCCESS;
}

// Turns the attribute name written in a clause into its id. With that id the value can be read
// from a session through GetB and compared.
ViStatus LookupB(PpSessionRecord*, ViConstString name, ViPUInt16 readOnly, ViPUInt16 typeCode,
                 ViAttr* id, ViUInt32) {
    if (std::strcmp(name, "VI_ATTR_GPIB_PRIMARY_ADDR") != 0)
        return VI_ERROR_NSUP_ATTR;
    *readOnly = 1;
    *typeCode = 4;
    *id = VI_ATTR_GPIB_PRIMARY_ADDR;
    return VI_SUCCESS;
}

// Tests each name in two steps: first against the pattern, then, only if the expression has a
// clause, against the attributes. A name is appended when the last status is not negative. The
// result is success even if nothing was listed; the host itself reports an empty search or a bad
// expression to the caller. FindA passes no lookup, and its names drop out of a search with a
// clause.
ViStatus List(PpContext context, ViConstString expr, ViFindList list,
              std::initializer_list<const char*> names, PpLookupAttributeEntry lookup) {
    for (const char* name : names) {
        ViInt16 clause = 0;
        ViStatus status = PpMatchFindExpr(context, expr, name, &clause);
        if (status >= 0 && clause)
            status = PpEvalAttrClause(context, expr, name, lookup, 0);
        if (status >= 0)
            PpAppendFindList(list, name, 0);
    }
    return VI_SUCCESS;
}

ViStatus FindA(PpContext context, ViConstString expr, ViPFindList list, ViPUInt32 count, ViUInt32) {
    *count = 99;  // not what it listed: the host counts for itself
    return List(context, expr, *list, {"A1::INSTR", "A2::INTFC"}, nullptr);
}

// Leaves the count untouched, where FindA writes a wrong one, so the host can take the total from
// neither table.
ViStatus FindB(PpContext context, ViConstString expr, ViPFindList list, ViPUInt32, ViUInt32) {
    return List(context, expr, *list, {"B7::INSTR"}, LookupB);
}

// A table stores its entries as one generic pointer type. The cast removes the signature, so the
// compiler cannot check that a function suits the operation name it is registered under; the two
// must be kept in step by hand.
template <typename F>
PpEntry Entry(F f) {
    return reinterpret_cast<PpEntry>(f);
}

class HostApi : public ::testing::Test {
  protected:
    void SetUp() override {
        // These globals outlive a test, so what the previous one recorded has to be cleared before
        // any entry runs.
        calls.clear();
        openSessions = 0;
        ASSERT_EQ(viOpenDefaultRM(&rm), VI_SUCCESS);
        // Table A is created before table B, and the tests depend on it: names are offered to
        // ParseA first, and searches list A1 and A2 ahead of B7.
        PpTable tableA = 0;
        ASSERT_EQ(PpCreateOpTable("HostTest.A", PP_TABLE_VERSION, 0, &tableA), VI_SUCCESS);
        PpRegisterOp(tableA, "viFindRsrc", Entry(FindA));
        PpRegisterOp(tableA, "viParseRsrc", Entry(ParseA));
        ASSERT_EQ(PpCreateOpTable("HostTest.B", PP_TABLE_VERSION, 0, &tableB), VI_SUCCESS);
        PpRegisterOp(tableB, "viFindRsrc", Entry(FindB));
        PpRegisterOp(tableB, "viParseRsrc", Entry(ParseB));
        PpRegisterOp(tableB, "viOpen", Entry(OpenB));
        PpRegisterOp(tableB, "viClose", Entry(CloseB));
        PpRegisterOp(tableB, "viRead", Entry(ReadB));
        PpRegisterOp(tableB, "viGetAttribute", Entry(GetB));
        PpRegisterOp(tableB, "viSetAttribute", Entry(SetB));
    }
    void TearDown() override { visa::testing::ResetHost(); }

    // Collects a whole search: viFindRsrc delivers the first name and the total, and viFindNext
    // delivers the rest until it stops succeeding. It also checks that the total equals the number
    // of names received and closes the list. When the search fails, it returns no names and leaves
    // the reason in status.
    std::vector<std::string> FindAll(const char* expression, ViStatus* status) {
        ViFindList list = VI_NULL;
        ViUInt32 count = 0;
        ViChar name[VI_FIND_BUFLEN];
        std::vector<std::string> names;
        *status = viFindRsrc(rm, expression, &list, &count, name);
        if (*status < 0)
            return names;
        names.push_back(name);
        while (viFindNext(list, name) == VI_SUCCESS)
            names.push_back(name);
        EXPECT_EQ(count, names.size());
        EXPECT_EQ(viClose(list), VI_SUCCESS);
        return names;
    }

    testing_support::TestMachine machine;
    ViSession rm = VI_NULL;
};

TEST_F(HostApi, OpenOffersTheNameToEachTableThenOpensTheCallersName) {
    char name[] = "BALIAS";
    ViSession vi = VI_NULL;
    ASSERT_EQ(viOpen(rm, name, VI_NO_LOCK, 0, &vi), VI_SUCCESS);
    // ParseA turns the name down and ParseB accepts it under its new name, yet OpenB still
    // receives "BALIAS": the rewriting done while parsing is not carried into the open.
    EXPECT_EQ(calls, (std::vector<std::string>{"parseA BALIAS", "parseB BALIAS", "openB BALIAS"}));
    EXPECT_STREQ(name, "BALIAS");

    ViByte answer[16] = {};
    ViUInt32 got = 0;
    EXPECT_EQ(viRead(vi, answer, sizeof answer, &got), VI_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(answer), got), "hello");
    EXPECT_EQ(viClose(vi), VI_SUCCESS);
    EXPECT_EQ(calls.back(), "closeB");
    // CloseB has already run, so the host must reject the old handle itself instead of calling
    // ReadB.
    EXPECT_EQ(viRead(vi, answer, sizeof answer, &got), VI_ERROR_INV_OBJECT);

    // A name no passport buffer can hold reaches no passport.
    calls.clear();
    // With its terminator this name takes 257 bytes, one more than a 256-byte buffer holds.
    EXPECT_EQ(viOpen(rm, std::string(256, 'B').c_str(), VI_NO_LOCK, 0, &vi),
              VI_ERROR_INV_RSRC_NAME);
    EXPECT_TRUE(calls.empty());
}

TEST_F(HostApi, ParseAnswersTheFirstTableThatKnowsTheName) {
    struct Case {
        const char* name;
        ViStatus status;
        ViUInt16 type;
        ViUInt16 number;
    };
    // For "C0::1", ParseA answers that the name is invalid and ParseB that the interface is not
    // configured; the caller sees VI_ERROR_RSRC_NFOUND. In both failing rows type and number keep
    // their zeros.
    for (const Case& c :
         {Case{"A1", VI_SUCCESS, VI_INTF_ASRL, 1}, Case{"B7::INSTR", VI_SUCCESS, VI_INTF_GPIB, 7},
          // A table that knew the form says more than one that did not; a board that no
          // table has configured is not found.
          Case{"C0::1", VI_ERROR_RSRC_NFOUND, 0, 0}, Case{"Z0", VI_ERROR_INV_RSRC_NAME, 0, 0}}) {
        ViUInt16 type = 0;
        ViUInt16 number = 0;
        EXPECT_EQ(viParseRsrc(rm, c.name, &type, &number), c.status) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }

    ViUInt16 type = 0;
    ViUInt16 number = 0;
    ViChar cls[256];
    ViChar expanded[256];
    ViChar alias[256];
    // ParseB changed the name, so the host returns the new form as the expanded name, takes the
    // class from it and reports the caller's spelling as the alias.
    ASSERT_EQ(viParseRsrcEx(rm, "BALIAS", &type, &number, cls, expanded, alias), VI_SUCCESS);
    EXPECT_STREQ(cls, "INSTR");
    EXPECT_STREQ(expanded, "B7::INSTR");
    EXPECT_STREQ(alias, "BALIAS");
    // Single colons and lower case are brought into the standard form, "B7::INTFC::2". That is
    // only another spelling of the same name, so the alias stays empty.
    ASSERT_EQ(viParseRsrcEx(rm, "B7:intfc:2", &type, &number, cls, expanded, alias), VI_SUCCESS);
    EXPECT_STREQ(cls, "INTFC");
    EXPECT_STREQ(expanded, "B7::INTFC::2");
    EXPECT_STREQ(alias, "");
}

TEST_F(HostApi, FindCountsTheNamesOfEveryTableItself) {
    ViStatus status = VI_SUCCESS;
    EXPECT_EQ(FindAll("?*", &status),
              (std::vector<std::string>{"A1::INSTR", "A2::INTFC", "B7::INSTR"}));
    EXPECT_EQ(FindAll("?*instr", &status), (std::vector<std::string>{"A1::INSTR", "B7::INSTR"}));
    // No table has a name beginning with Q. Both find entries return success with nothing listed,
    // and the host turns that into an error.
    FindAll("Q?*", &status);
    EXPECT_EQ(status, VI_ERROR_RSRC_NFOUND);
    // A malformed expression, and one nested beyond the limit, in the pattern or the clause.
    for (const std::string& expression :
         {std::string("("), std::string(1000, '(') + "A1" + std::string(1000, ')'),
          "?*{" + std::string(1000, '!') + "VI_ATTR_TMO_VALUE == 1}"}) {
        FindAll(expression.c_str(), &status);
        EXPECT_EQ(status, VI_ERROR_INV_EXPR) << expression.substr(0, 10);
    }
    // Runs of marks are one mark.
    EXPECT_EQ(FindAll("A+++++++++++++++++++++++++++++++++++++1::INSTR", &status),
              std::vector<std::string>{"A1::INSTR"});

    ViChar name[VI_FIND_BUFLEN];
    ViFindList list = VI_NULL;
    ViUInt32 count = 0;
    // The handle 12345 was never opened, and a search reports this as an invalid session, where
    // viRead and viClose answer with an invalid object.
    EXPECT_EQ(viFindRsrc(12345, "?*", &list, &count, name), VI_ERROR_INV_SESSION);
}

TEST_F(HostApi, AttributeClausesAreTestedOnASessionOfTheResource) {
    ViStatus status = VI_SUCCESS;
    EXPECT_EQ(FindAll("?*{VI_ATTR_GPIB_PRIMARY_ADDR == 7}", &status),
              std::vector<std::string>{"B7::INSTR"});
    // The session opened to read the attribute belongs to the search and must be closed again
    // before the search returns.
    EXPECT_EQ(openSessions, 0);
    // B7::INSTR is opened once for its clause. The A names cause no open of their own, as table A
    // registers no viOpen.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "openB B7::INSTR"), 1);
    FindAll("?*{VI_ATTR_GPIB_PRIMARY_ADDR == 8}", &status);
    EXPECT_EQ(status, VI_ERROR_RSRC_NFOUND);
    EXPECT_EQ(openSessions, 0);
}

TEST_F(HostApi, SessionsAnswerWithTheirTablesEntries) {
    ViSession vi = VI_NULL;
    ASSERT_EQ(viOpen(rm, "B7::INSTR", VI_NO_LOCK, 0, &vi), VI_SUCCESS);
    // Table B registers no viGpibSendIFC, and an operation absent from the table is answered as
    // unsupported.
    EXPECT_EQ(viGpibSendIFC(vi), VI_ERROR_NSUP_OPER);
    // Table B has no viReadSTB either, yet the null result pointer is what gets reported:
    // arguments are checked before the table is consulted.
    EXPECT_EQ(viReadSTB(vi, nullptr), VI_ERROR_USER_BUF);
    ViUInt16 primary = 0;
    EXPECT_EQ(viGetAttribute(vi, VI_ATTR_GPIB_PRIMARY_ADDR, &primary), VI_SUCCESS);
    EXPECT_EQ(primary, 7);

    // A state the 32-bit attribute cannot hold never reaches the passport; a negative one does.
    EXPECT_EQ(viSetAttribute(vi, VI_ATTR_TRIG_ID, static_cast<ViAttrState>(-1)), VI_SUCCESS);
    EXPECT_EQ(lastSet, 0xFFFFFFFFu);
    EXPECT_EQ(viSetAttribute(vi, VI_ATTR_TMO_VALUE, 0x100000000ull), VI_ERROR_NSUP_ATTR_STATE);
    EXPECT_EQ(lastSet, 0xFFFFFFFFu);

    ViByte buffer[4];
    ViUInt32 got = 0;
    // The resource manager is a valid handle without device operations, so it answers as
    // unsupported and not as an invalid object.
    EXPECT_EQ(viRead(rm, buffer, sizeof buffer, &got), VI_ERROR_NSUP_OPER);
    EXPECT_EQ(viGetAttribute(rm, VI_ATTR_TMO_VALUE, &got), VI_ERROR_NSUP_ATTR);
    EXPECT_EQ(viClose(VI_NULL), VI_WARN_NULL_OBJECT);
    EXPECT_EQ(viClose(12345), VI_ERROR_INV_OBJECT);

    // Closing the resource manager closes what it opened.
    ViSession second = VI_NULL;
    ASSERT_EQ(viOpen(rm, "B7::INSTR", VI_NO_LOCK, 0, &second), VI_SUCCESS);
    // The first session was never closed, so two are open when the resource manager goes.
    EXPECT_EQ(openSessions, 2);
    EXPECT_EQ(viClose(rm), VI_SUCCESS);
    EXPECT_EQ(openSessions, 0);
    EXPECT_EQ(viRead(second, buffer, sizeof buffer, &got), VI_ERROR_INV_OBJECT);
}

TEST(HostStatus, NamesAndDescriptions) {
    ViChar text[256];
    EXPECT_EQ(viStatusDesc(VI_NULL, VI_ERROR_TMO, text), VI_SUCCESS);
    EXPECT_STRNE(text, "");
    // An unknown code yields a warning, not an error.
    EXPECT_EQ(viStatusDesc(VI_NULL, 0x12345, text), VI_WARN_UNKNOWN_STATUS);
    EXPECT_EQ(visa::StatusName(VI_ERROR_INTF_NUM_NCONFIG), "VI_ERROR_INTF_NUM_NCONFIG");
    EXPECT_EQ(visa::StatusName(VI_SUCCESS_DEV_NPRESENT), "VI_SUCCESS_DEV_NPRESENT");
    // The cast gives the signed 32-bit value that VISA error codes have. A code without a name
    // comes back as eight hex digits, so 0x12345 reads "0x00012345".
    EXPECT_EQ(visa::StatusName(static_cast<ViStatus>(0xBFFF0012)), "VI_ERROR_INV_RSRC_NAME");
    EXPECT_EQ(visa::StatusName(0x12345), "0x00012345");
}

// Runs without the fixture, so there is no resource manager and handle 1 was never opened. The
// answer is still "not supported", not "invalid object".
TEST(HostApiUnserved, FunctionsNoPassportOffersAnswerNotSupported) {
    ViAddr address = nullptr;
    ViUInt8 byte = 0;
    ViEventType type = 0;
    ViEvent event = 0;
    EXPECT_EQ(viLock(1, VI_EXCLUSIVE_LOCK, 0, nullptr, nullptr), VI_ERROR_NSUP_OPER);
    EXPECT_EQ(viPrintf(1, "%d", 5), VI_ERROR_NSUP_OPER);
    EXPECT_EQ(viIn8(1, 0, 0, &byte), VI_ERROR_NSUP_OPER);
    EXPECT_EQ(viMapAddress(1, 0, 0, 0, VI_FALSE, nullptr, &address), VI_ERROR_NSUP_OPER);
    EXPECT_EQ(viWaitOnEvent(1, VI_EVENT_SERVICE_REQ, 0, &type, &event), VI_ERROR_NSUP_OPER);
}

}  // namespace

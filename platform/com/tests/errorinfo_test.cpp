/*
 * Tests the error object that a callee leaves for its caller beside a failing HRESULT.
 * SetErrorInfo fills a slot kept for each thread, GetErrorInfo takes the content out, and
 * ErrorFromHResult combines the slot with the HRESULT into a ComError. The order matters: the slot
 * is filled first, and the conversion empties it whether or not it uses the content.
 */
#include <gtest/gtest.h>

#include <thread>

#include "com/ErrorInfo.h"
#include "com/HResult.h"

using com::ErrorInfo;

namespace {

const com::IID kSupported{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
const com::IID kOther{9, 9, 9, {9, 9, 9, 9, 9, 9, 9, 9}};

// Vouches for error objects on kSupported alone, so the same callee serves both the accepted and
// the rejected case.
class Callee : public com::ISupportErrorInfo {
  public:
    com::HRESULT InterfaceSupportsErrorInfo(const com::IID& iid) override {
        return iid == kSupported ? com::S_OK : com::S_FALSE;
    }
};

ErrorInfo Info(const std::string& description) {
    return ErrorInfo{description, "Callee", kSupported, "callee.hlp", 7};
}

}  // namespace

TEST(ErrorInfo, SlotIsTakenByGetAndClearedBySetNothing) {
    com::SetErrorInfo(Info("first"));
    // The slot holds one object, so this replaces "first" instead of queueing behind it.
    com::SetErrorInfo(Info("second"));
    auto taken = com::GetErrorInfo();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->description, "second");
    EXPECT_EQ(taken->guid, kSupported);
    EXPECT_FALSE(com::GetErrorInfo());

    com::SetErrorInfo(Info("gone"));
    com::SetErrorInfo(std::nullopt);
    EXPECT_FALSE(com::GetErrorInfo());
}

TEST(ErrorInfo, SlotIsPerThread) {
    com::SetErrorInfo(Info("main"));
    // Starts as true so that a false afterwards can only have been written by the thread.
    bool seenInThread = true;
    std::optional<ErrorInfo> ownInThread;
    std::thread([&] {
        seenInThread = com::GetErrorInfo().has_value();
        com::SetErrorInfo(Info("thread"));
        ownInThread = com::GetErrorInfo();
        // Left in the thread's slot on purpose: the main thread must still find "main" after the
        // join.
        com::SetErrorInfo(Info("left behind"));
    }).join();
    EXPECT_FALSE(seenInThread);
    ASSERT_TRUE(ownInThread);
    EXPECT_EQ(ownInThread->description, "thread");
    auto mine = com::GetErrorInfo();
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->description, "main");
}

TEST(ErrorInfo, ErrorFromHResultUsesTheErrorObjectOnlyWhereSupported) {
    auto callee = std::make_shared<Callee>();
    const com::HRESULT hr = com::Hr(0x80040201u);

    com::SetErrorInfo(Info("Could not find specified driver."));
    // All three conditions are met: an error object is set, the callee supports reporting, and it
    // does so for this interface.
    com::ComError e = com::ErrorFromHResult(hr, callee, kSupported);
    EXPECT_EQ(e.Number(), hr);
    EXPECT_EQ(e.Description(), "Could not find specified driver.");
    EXPECT_EQ(e.Source(), "Callee");
    EXPECT_EQ(e.HelpFile(), "callee.hlp");
    EXPECT_EQ(e.HelpContext(), 7);
    // The conversion took the error object, so it cannot be attached to another failure.
    EXPECT_FALSE(com::GetErrorInfo());

    // Not supported for that interface, or no support at all: the bare HRESULT, and the
    // stale error object does not survive to describe a later failure.
    com::SetErrorInfo(Info("stale"));
    e = com::ErrorFromHResult(com::E_FAIL, callee, kOther);
    EXPECT_EQ(e.Number(), com::E_FAIL);
    EXPECT_EQ(e.Description(), "Automation error\nUnspecified error");
    EXPECT_FALSE(com::GetErrorInfo());
    com::SetErrorInfo(Info("stale"));
    e = com::ErrorFromHResult(hr, std::make_shared<com::IUnknown>(), kSupported);
    EXPECT_EQ(e.Description(), "Automation error");
    EXPECT_EQ(e.Source(), "");

    // HRESULTs that stand for runtime errors raise those.
    EXPECT_EQ(com::ErrorFromHResult(com::E_OUTOFMEMORY, nullptr, kOther).Number(), 7);
    EXPECT_EQ(com::ErrorFromHResult(com::E_INVALIDARG, nullptr, kOther).Number(), 5);
    // The low 16 bits carry the runtime error number: 0x01AD is 256 + 160 + 13 = 429.
    e = com::ErrorFromHResult(com::Hr(0x800A01ADu), nullptr, kOther);
    EXPECT_EQ(e.Number(), 429);
    EXPECT_EQ(e.Description(), "ActiveX component can't create object");
}

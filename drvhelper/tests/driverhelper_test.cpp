/*
 * Runs DriverHelper against a simulated driver library whose exports come in prefix families, each
 * behaving in its own way. The fixture loads that library itself and fetches its log functions, so
 * a test can compare the exact calls the helper made as well as the HRESULT, the text and the
 * thread's error info. One test walks a table of drivers through the direct interface, one loads a
 * copy by a Windows path, and one goes through late binding, where failures arrive as exceptions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "DriverHelper.h"
#include "com/ErrorInfo.h"
#include "testing/TestMachine.h"
#include "win/Loader.h"
#include "win/Resources.h"

namespace {

using drvhelper::DriverHelper;

constexpr char kDriver[] = "tvsim_32.dll";

// Holds the test driver loaded, so its call log outlives each load and release by the
// helper.
class DriverHelperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        driver_ = win::LoadLibrary(kDriver);
        ASSERT_NE(driver_, nullptr);
        callLog_ = win::GetProc<const char* (*)()>(driver_, "tvsim_CallLog");
        clearLog_ = win::GetProc<void (*)()>(driver_, "tvsim_ClearLog");
        ASSERT_TRUE(callLog_ && clearLog_);
        // The log lives in the driver library and the error info on the thread, so either could
        // carry something over from an earlier test.
        clearLog_();
        com::SetErrorInfo(std::nullopt);
    }
    // callLog_ and clearLog_ point into this library and must not be called after it is released.
    void TearDown() override { win::FreeLibrary(driver_); }

    std::string CallLog() const { return callLog_(); }

    testing_support::TestMachine machine_;
    win::HMODULE driver_ = nullptr;
    const char* (*callLog_)() = nullptr;
    void (*clearLog_)() = nullptr;
};

// Builds the log line expected for one query. The 1023 is the helper's 1024-byte buffer less the
// byte it keeps for the terminator; vi is 0 for the query without a session.
std::string Query(const std::string& prefix, int vi) {
    return prefix + "_GetAttributeViString(" + std::to_string(vi) + ",\"\",1050327,1023)\n";
}
std::string Init(const std::string& prefix) {
    return prefix + "_InitWithOptions(\"\",0,0,\"Simulate=1\")\n";
}
// 4660 is the session handle the simulated driver hands out, so this line also proves that the
// helper closes the session it was given.
std::string Close(const std::string& prefix) {
    return prefix + "_close(4660)\n";
}

TEST_F(DriverHelperTest, AnswersEachKindOfDriver) {
    // The log column shows the path taken: tvwarn must query, initialise, query again and close,
    // in that order, while tvok must stop after one query. An empty log means that no driver
    // function was called.
    const struct {
        std::string prefix;
        std::string dll;
        com::HRESULT hr;
        int description;  // string id, 0 for none
        std::string result;
        std::string log;
    } cases[] = {
        {"tvok", kDriver, com::S_OK, 0, "TV1000,TV1001,TV2000", Query("tvok", 0)},
        {"tvempty", kDriver, com::S_OK, 0, "", Query("tvempty", 0)},
        {"tvfull", kDriver, com::S_OK, 0, std::string(1023, 'M'), Query("tvfull", 0)},
        {"tvwarn", kDriver, com::S_OK, 0, "TVW100,TVW200",
         Query("tvwarn", 0) + Init("tvwarn") + Query("tvwarn", 4660) + Close("tvwarn")},
        {"tvnoclose", kDriver, com::S_OK, 0, "TVN1",
         Query("tvnoclose", 0) + Init("tvnoclose") + Query("tvnoclose", 4660)},
        {"tvinitfail", kDriver, drvhelper::TVCL_E_INITDRIVERFAILED, 105, "",
         Query("tvinitfail", 0) + Init("tvinitfail")},
        {"tvinitwarn", kDriver, drvhelper::TVCL_E_INITDRIVERFAILED, 105, "",
         Query("tvinitwarn", 0) + Init("tvinitwarn") + Close("tvinitwarn")},
        {"tvqueryfail", kDriver, drvhelper::TVCL_E_NOSUPPORTEDMODELS, 104, "",
         Query("tvqueryfail", 0) + Init("tvqueryfail") + Query("tvqueryfail", 4660) +
             Close("tvqueryfail")},
        {"tvnoinit", kDriver, drvhelper::TVCL_E_FUNCTIONNOTFOUND, 103, "", Query("tvnoinit", 0)},
        {"tvnoattr", kDriver, drvhelper::TVCL_E_FUNCTIONNOTFOUND, 102, "", ""},
        {"nosuchprefix", kDriver, drvhelper::TVCL_E_FUNCTIONNOTFOUND, 102, "", ""},
        {"tvok", "nosuchdriver_32.dll", drvhelper::TVCL_E_DRIVERNOTFOUND, 101, "", ""},
        {"tvok", "", drvhelper::TVCL_E_DRIVERNOTFOUND, 101, "", ""},
    };
    const std::string descriptions[] = {
        "Could not find specified driver.",
        "Specified driver does not export a GetAttributeViString function.",
        "Specified driver does not export an InitWithOptions function.",
        "Specified drivers does not know what instrument models it supports.",
        "Specified driver's InitWithOptions returned an error.",
    };
    DriverHelper helper;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix + " in \"" + c.dll + "\"");
        clearLog_();
        // A non-empty start value shows that failing calls clear the result as well.
        std::string result = "stale";
        EXPECT_EQ(helper.GetSupportedModels(c.prefix, c.dll, &result), c.hr);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(CallLog(), c.log);
        const auto info = com::GetErrorInfo();
        // A successful direct call leaves the error info alone, so it is still empty from SetUp;
        // the successful rows stand before the failing ones.
        if (c.description == 0) {
            EXPECT_FALSE(info.has_value());
        } else {
            ASSERT_TRUE(info.has_value());
            // Ids start at 101, so 105 picks element 4, the text about InitWithOptions returning
            // an error.
            EXPECT_EQ(info->description, descriptions[c.description - 101]);
            EXPECT_EQ(info->source, "");
            EXPECT_EQ(info->guid, com::GUID{});
        }
    }
    EXPECT_EQ(win::Resources("TVCLHelper").Text(100), "TVCLHelper");
}

TEST_F(DriverHelperTest, LoadsADriverByItsWindowsPath) {
    // A copy under the machine's drive C, as a driver's ModulePath names it.
    const auto copy = machine_.Root() / "drives/c/VXIPNP/WinNT/Bin/tvsim_32.dll";
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy_file(win::GetModuleFileName(driver_), copy);
    DriverHelper helper;
    std::string result;
    EXPECT_EQ(helper.GetSupportedModels("tvwarn", "C:\\VXIPNP\\WinNT\\Bin\\tvsim_32.dll", &result),
              com::S_OK);
    EXPECT_EQ(result, "TVW100,TVW200");
}

TEST_F(DriverHelperTest, LateBoundCallsRaiseTheDescription) {
    const auto helper = std::make_shared<DriverHelper>();
    const com::ObjectPtr object = helper;
    EXPECT_EQ(com::Invoke(object, "GetSupportedModels", com::InvokeKind::Method,
                          {std::string("tvok"), std::string(kDriver)})
                  .ToString(),
              "TV1000,TV1001,TV2000");
    // Names are matched without regard to case and may come in any order: the DLL is given first
    // here, yet must arrive as the second argument.
    EXPECT_EQ(
        com::Invoke(object, "getsupportedmodels", com::InvokeKind::Method, {},
                    {{"driverdll", std::string(kDriver)}, {"DriverPrefix", std::string("tvwarn")}})
            .ToString(),
        "TVW100,TVW200");
    try {
        com::Invoke(object, "GetSupportedModels", com::InvokeKind::Method,
                    {std::string("tvok"), std::string("nosuchdriver_32.dll")});
        FAIL() << "no error raised";
    } catch (const com::ComError& e) {
        EXPECT_EQ(e.Number(), drvhelper::TVCL_E_DRIVERNOTFOUND);
        EXPECT_EQ(e.Description(), "Could not find specified driver.");
    }
    EXPECT_EQ(helper->InterfaceSupportsErrorInfo(drvhelper::IID_IDriverHelper), com::S_OK);
    EXPECT_EQ(helper->InterfaceSupportsErrorInfo(com::IID{}), com::S_FALSE);
}

}  // namespace

#include <gtest/gtest.h>

#include <filesystem>

#include "StoreTesting.h"
#include "store/IviConfig.h"

namespace fs = std::filesystem;

namespace {

// Reads a file as the IVI store does and saves it under another name.
std::string RoundTrip(const std::string& in, const std::string& out,
                      const store_testing::StoreMachine& machine) {
    store::IviConfig ivi;
    ivi.IniFile(in);
    ivi.SaveIniFile(out);
    return machine.ReadC(out.substr(3));
}

}  // namespace

// Each fixture comes back byte for byte, or as its .expected file says where the line
// rules change it; a second round trip never changes anything.
TEST(RoundTripTest, FixturesComeBackAsRead) {
    std::vector<fs::path> fixtures;
    for (const auto& entry : fs::directory_iterator(STORE_FIXTURES)) {
        if (entry.path().extension() == ".ini")
            fixtures.push_back(entry.path());
    }
    ASSERT_GE(fixtures.size(), 10u);

    for (const fs::path& fixture : fixtures) {
        SCOPED_TRACE(fixture.filename().string());
        store_testing::StoreMachine machine;
        fs::path expectedFile = fixture;
        expectedFile.replace_extension(".expected");
        const std::string expected =
            testing_support::ReadAll(fs::exists(expectedFile) ? expectedFile : fixture);

        const std::string first = RoundTrip(fixture.string(), "C:\\first.ini", machine);
        EXPECT_EQ(first, expected);
        EXPECT_EQ(RoundTrip("C:\\first.ini", "C:\\second.ini", machine), first);
    }
}

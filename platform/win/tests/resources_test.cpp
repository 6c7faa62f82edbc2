/*
 * Checks looking up strings and files in named resource sets, both in a set compiled into the test
 * program and in one registered at run time and removed again.
 */
#include <gtest/gtest.h>

#include <string>

#include "win/Resources.h"

namespace {

using namespace std::string_literals;

TEST(Resources, FindsTheCompiledSet) {
    const win::ResourceSet& set = win::Resources("tvwin_tests");
    EXPECT_EQ(set.String(1), "Plain text");
    EXPECT_EQ(set.String(2), "Two\nlines,\ta tab and \\ a backslash");
    EXPECT_EQ(set.String(3), "");
    EXPECT_EQ(set.String(10), "Read from a CR LF line");
    // Id 4 has no entry and id 3 holds an empty string. String tells the two apart, while Text
    // gives an empty text for both.
    EXPECT_EQ(set.String(4), std::nullopt);
    EXPECT_EQ(set.Text(4), "");
    EXPECT_EQ(set.Text(1), "Plain text");

    EXPECT_EQ(set.File("rtf/1300.rtf"), "{\\rtf1\\ansi Step one.\\par}\n");
    // The s suffix keeps the NULs: as a plain literal this would end at its first byte.
    EXPECT_EQ(set.File("bin/bytes.bin"), "\0\1??\\\"\xC8\xFF\n\0"s);
    EXPECT_EQ(set.File("strings.txt"), std::nullopt);
    EXPECT_EQ(set.File("rtf/absent.rtf"), std::nullopt);

    EXPECT_EQ(&win::Resources("TVWIN_TESTS"), &set);
    EXPECT_TRUE(win::Resources("unknown").strings.empty());
    EXPECT_TRUE(win::Resources("unknown").files.empty());
}

TEST(Resources, UnregisteringEmptiesTheSetInPlace) {
    win::ResourceSet set;
    set.strings.emplace(7, "seven");
    win::RegisterResources("transient", std::move(set));
    // The reference is taken before unregistering and read after it, so the set must be emptied
    // where it stands and not destroyed.
    const win::ResourceSet& held = win::Resources("transient");
    EXPECT_EQ(held.Text(7), "seven");
    win::UnregisterResources("transient");
    EXPECT_EQ(held.Text(7), "");
}

}  // namespace

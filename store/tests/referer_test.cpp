/*
 * Checks both directions of reference search over a small section collection: WhoReferToMe
 * collects sections whose keys hold a given name, and WhoIRefer collects the section bearing it.
 * Results gather in the Referer object, so a separate one is used for the second direction.
 */
#include <gtest/gtest.h>

#include <memory>

#include "store/Referer.h"

using store::Section;
using store::SectionCollection;
using store::SectionPtr;

namespace {

SectionPtr Make(const std::string& name, std::initializer_list<const char*> lines) {
    auto s = std::make_shared<Section>();
    s->SetName(name);
    for (const char* line : lines)
        s->AddKeys(line);
    return s;
}

}  // namespace

TEST(RefererTest, FindsReferrersPerKeyAndByName) {
    SectionCollection secs;
    // Both keys name the same driver in different letter case, so this one section must be found
    // twice.
    const auto a = Make("VInstr->A", {"Driver = driver->d", "Hardware = Driver->D"});
    const auto b = Make("VInstr->B", {"Driver = Driver->E"});
    const auto d = Make("Driver->D", {});
    const auto ln = Make("IviLogicalNames", {"X = VInstr->A"});
    for (const auto& s : {a, b, d, ln})
        secs.Add(s, s->Name());

    store::Referer any;
    any.WhoReferToMe(secs, "Driver->D", "");
    ASSERT_EQ(any.Referers().Count(), 2);  // once for each key
    EXPECT_EQ(any.Referers().Item(1), a);
    EXPECT_EQ(any.Referers().Item(2), a);

    // The key name narrows the search to Hardware, in any letter case: one more match joins the
    // earlier two.
    any.WhoReferToMe(secs, "DRIVER->D", "hardware");
    EXPECT_EQ(any.Referers().Count(), 3);  // appended, never cleared

    store::Referer byName;
    byName.WhoIRefer(secs, "driver->d");
    ASSERT_EQ(byName.Referers().Count(), 1);
    EXPECT_EQ(byName.Referers().Item(1), d);
}

/*
 * Checks the in-memory form of an ini file: keys made from lines, sections that hold keys, and a
 * collection that holds sections. Lines go in through AddKeys and ready keys through AddAKey; they
 * come back by position, by name or as saved text. Positions count from 1, and a search that finds
 * nothing gives 0. Lookups ignore case, so spellings differ between filing and finding. Renames
 * and removals are followed by lookups, because a stale name index would show there and not in the
 * count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "com/ComError.h"
#include "store/Section.h"
#include "store/SectionCollection.h"
#include "store/moduleInstCnfg.h"

using store::Key;
using store::KeyPtr;
using store::Section;

namespace {

// Saving also clears the section's modified flag, so a test that wants to see IsModified set must
// look before it calls this.
std::string Saved(Section& section) {
    std::string out;
    section.Save(out);
    return out;
}

}  // namespace

// AddKeys matches names without case: the third line finds the key at 1 and overwrites its text,
// so the count is 2 and not 3. A caller that wants the filed key must then fetch it from Keys(),
// not use the returned one.
TEST(SectionTest, LaterLineOfANameReplacesTheEarlier) {
    Section s;
    s.SetName("VInstr->A");
    s.AddKeys("Cache = True");
    s.AddKeys("");
    const KeyPtr made = s.AddKeys("cache = False");
    ASSERT_EQ(s.Keys().Count(), 2);
    EXPECT_EQ(s.Keys().Item(1)->rawData(), "cache = False");
    EXPECT_EQ(made->rawData(), "cache = False");
    EXPECT_EQ(made->Parent(), nullptr);  // the key made from the line stays unfiled
    EXPECT_EQ(s.Keys().Item(1)->Parent(), &s);
    EXPECT_EQ(Saved(s), "[VInstr->A]\r\ncache = False\r\n\r\n");
}

// Blank lines, comments and "=x" have no name, so they do not replace one another and repeats are
// kept. Searching for the empty name therefore gives 0 although nameless keys exist.
TEST(SectionTest, LinesWithoutANameKeepTheirPlaces) {
    Section s;
    const std::vector<std::string> lines = {"", ";one", "", "=x", ";two", "", "Key = v"};
    for (const auto& line : lines)
        s.AddKeys(line);
    ASSERT_EQ(s.Keys().Count(), 7);
    EXPECT_EQ(s.Keys().IndexOf(""), 0);
    EXPECT_EQ(s.Keys().IndexOf("KEY"), 7);
    std::string expected;
    for (const auto& line : lines)
        expected += line + "\r\n";
    EXPECT_EQ(Saved(s), expected);  // nameless: no header
    s.ApplySectionType(store::Kind_VInstr);
    EXPECT_EQ(s.Keys().Item(2)->ValueType(), 0);
}

// Short sections are walked and long ones hashed: both must find the same keys.
TEST(SectionTest, KeysAreFoundByTheirCurrentName) {
    // With 40 pads, even i add Pad0, Pad2 and so on and odd i add empty lines, so the keys under
    // test start at position 41. With 0 they start at 1.
    for (const int pad : {0, 40}) {
        SCOPED_TRACE(pad);
        Section s;
        for (int i = 0; i < pad; ++i)
            s.AddKeys(i % 2 ? "" : "Pad" + std::to_string(i) + " = x");
        s.AddKeys("A = 1");
        auto second = std::make_shared<Key>("B = 2");
        s.AddAKey(second);
        s.AddAKey(std::make_shared<Key>("b = 3"));  // a ready key files beside its namesake
        ASSERT_EQ(s.Keys().Count(), pad + 3);
        EXPECT_EQ(s.Keys().Find("b"), second);
        EXPECT_EQ(s.Keys().IndexOf("pad0"), pad ? 1 : 0);

        // Rewriting a filed key's text renames it in place. The old name must now lead to the
        // namesake at pad + 3 and the new one to pad + 2, so the section's lookup has to follow
        // changes made through the key itself.
        second->rawData("C = 2");
        EXPECT_EQ(s.Keys().IndexOf("B"), pad + 3);
        EXPECT_EQ(s.Keys().IndexOf("c"), pad + 2);
        s.Keys().Item(pad + 1)->rawData("c = 1");
        EXPECT_EQ(s.Keys().IndexOf("C"), pad + 1);  // the first in order, not the first renamed
        EXPECT_EQ(s.Keys().IndexOf("A"), 0);

        // Removing the earlier namesake uncovers the later one, which moves up from pad + 2 to pad
        // + 1.
        s.Keys().Remove(pad + 1);
        EXPECT_EQ(s.Keys().Find("C"), second);
        EXPECT_EQ(s.Keys().IndexOf(second.get()), pad + 1);

        Section other;
        other.AddAKey(second);  // a key held elsewhere is refused and raises nothing
        s.AddAKey(second);
        EXPECT_EQ(other.Keys().Count(), 0);
        EXPECT_EQ(s.Keys().Count(), pad + 2);
        EXPECT_EQ(second->Parent(), &s);

        // This extra owner keeps the key alive across the purge. If its Parent were not reset, the
        // next AddAKey would refuse it as held elsewhere.
        const KeyPtr held = s.Keys().Item(pad + 1);
        s.PurgeKeys();
        EXPECT_EQ(s.Keys().Count(), 0);
        EXPECT_EQ(held->Parent(), nullptr);
        other.AddAKey(held);  // free again
        EXPECT_EQ(other.Keys().Find("C"), held);
    }
}

TEST(SectionTest, NameAndHeader) {
    Section s;
    EXPECT_TRUE(s.IsNotASection());
    s.SetName("Driver->A->B");
    EXPECT_EQ(s.SectionType(), "Driver");
    EXPECT_EQ(s.DisplayName(), "A->B");
    EXPECT_FALSE(s.IsNotASection());
    EXPECT_FALSE(s.IsModified());
    EXPECT_EQ(Saved(s), "[Driver->A->B]\r\n");

    s.Rename("Driver->C");
    EXPECT_TRUE(s.IsModified());
    EXPECT_EQ(Saved(s), "[Driver->C]\r\n");
    EXPECT_FALSE(s.IsModified());

    // An empty name that was set still writes a header, while a section never named writes none,
    // although IsNotASection is true for both.
    Section empty;
    empty.SetName("");  // a "[]" header
    EXPECT_TRUE(empty.IsNotASection());
    EXPECT_EQ(Saved(empty), "[]\r\n");

    // A line break would end the header early, and the first text would even put a second header
    // into the file. The old name has to survive the refusal.
    for (const char* bad : {"VInstr->a\r\n[x]", "VInstr->a\nb"}) {
        try {
            s.Rename(bad);
            ADD_FAILURE() << "renamed to " << bad;
        } catch (const com::ComError& e) {
            EXPECT_EQ(e.Number(), 5);
        }
    }
    EXPECT_EQ(s.Name(), "Driver->C");
}

// ApplySectionType gets 0 here, so the context has to come from the name: the part before "->", or
// the whole of "IviLogicalNames". "Other" falls back to context 1.
TEST(SectionTest, TypingByKind) {
    const struct {
        const char* name;
        int context;
        bool expanded;
    } cases[] = {
        {"VInstr->A", 13, true},    {"Driver->A", 14, false},       {"LogicalName->A", 12, false},
        {"Hardware->A", 16, false}, {"DefaultSetup->A", 17, false}, {"Class->A", 15, false},
        {"Visa->A", 18, false},     {"IviLogicalNames", 11, false}, {"Other", 1, false},
    };
    for (const auto& c : cases) {
        Section s;
        s.SetName(c.name);
        s.ApplySectionType(0);
        EXPECT_EQ(s.context(), c.context) << c.name;
        EXPECT_EQ(s.IsExpanded(), c.expanded) << c.name;
    }
}

// Key names count with case here, unlike in lookups: under kind 1 "Cache" is a fixed key of type
// 3, while "cache" gets type 1 and context 20, just like "Mine".
TEST(SectionTest, KeysAreClassifiedByKindAndExactName) {
    const struct {
        int kind;
        const char* line;
        int type;
        bool fixed;
        int context;
    } cases[] = {
        {1, "Description = x", 1, true, 22},
        {1, "Hardware = Hardware->H", 6, true, 16},
        {1, "Cache = True", 3, true, 24},
        {1, "SimulationVInstr = \"\"", 5, true, 32},
        {1, "cache = True", 1, false, 20},
        {1, "Mine = 1", 1, false, 20},
        {2, "ModulePath = a.dll", 2, true, 43},
        {2, "Prefix = p", 1, true, 42},
        {2, "prefix = p", 1, false, 34},
        {2, "DriverVersion = 1", 7, true, 107},
        {2, "Class = C", 1, true, 34},
        {3, "Description = d", 1, true, 57},
        {3, "Other = o", 1, false, 19},
        {4, "ResourceDesc = GPIB0::1::INSTR", 5, true, 47},
        {4, "Other = o", 1, false, 36},
        {5, "Anything = a", 1, false, 37},
        {6, "SimulationVInstr = s", 5, true, 62},
        {6, "Description = d", 1, true, 61},
        {8, "LN = VInstr->A", 1, false, 60},
        {0, "Name = x", -1, false, 7},
        {7, "Name = x", -1, false, 7},
        {1, "; comment", 0, true, 1},
    };
    for (const auto& c : cases) {
        Key key(c.line);
        // The 7 is a marker: kinds 0 and 7 must leave it and the type -1 untouched.
        key.context(7);
        key.ClassifyBySectionType(c.kind);
        EXPECT_EQ(key.ValueType(), c.type) << c.kind << " " << c.line;
        EXPECT_EQ(key.FixedName(), c.fixed) << c.kind << " " << c.line;
        EXPECT_EQ(key.context(), c.context) << c.kind << " " << c.line;
        EXPECT_FALSE(key.IsDirty());
    }
}

TEST(SectionCollectionTest, KeysAreFoundAtTheirPositionsAsSectionsComeAndGo) {
    store::SectionCollection sections;
    std::vector<std::string> keys;
    // Mirrors each filing in keys, the plain list that check compares against. The two must change
    // together, or the positions drift apart.
    const auto add = [&](const std::string& key) {
        auto section = std::make_shared<Section>();
        section->SetName(key);
        sections.Add(section, key);
        keys.push_back(key);
    };
    for (int i = 0; i < 40; ++i)
        add("Item->" + std::to_string(i));
    add("");
    add("");
    // A failed count assertion leaves just this lambda, so the later steps of the test still run.
    const auto check = [&](const char* step) {
        ASSERT_EQ(sections.Count(), static_cast<std::int32_t>(keys.size())) << step;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto position = static_cast<std::int32_t>(i) + 1;
            EXPECT_EQ(sections.KeyAt(position), keys[i]) << step;
            if (keys[i].empty()) {
                EXPECT_EQ(sections.IndexOf(keys[i]), 0) << step;
                continue;
            }
            std::string upper = keys[i];
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            EXPECT_EQ(sections.IndexOf(upper), position) << step << " " << keys[i];
            EXPECT_EQ(sections.Find(keys[i]), sections.Item(position)) << step;
            EXPECT_EQ(&sections.Item(keys[i]), &sections.Item(position)) << step;
        }
    };
    check("added");
    auto first = std::make_shared<Section>();
    sections.Insert(1, first, "First");
    keys.insert(keys.begin(), "First");
    check("inserted");
    // After the insert, position 5 holds Item->3, since First is 1 and Item->0 is 2. That is index
    // 4 in keys.
    sections.Remove(5);
    keys.erase(keys.begin() + 4);
    sections.Remove("item->20");
    keys.erase(std::find(keys.begin(), keys.end(), "Item->20"));
    check("removed");
    EXPECT_EQ(sections.Find("Item->3"), nullptr);
    EXPECT_EQ(sections.Find(""), nullptr);

    // Gives 0 when f raises no ComError, so an error that fails to come shows up as a wrong
    // number.
    const auto raised = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const com::ComError& e) {
            return e.Number();
        }
        return 0;
    };
    EXPECT_EQ(raised([&] { sections.Add(std::make_shared<Section>(), "ITEM->7"); }), 457);
    EXPECT_EQ(raised([&] { sections.Item("Item->3"); }), 5);
    EXPECT_EQ(raised([&] { sections.Remove("Item->3"); }), 5);
    check("refused");

    // Filing a read's sections in one go stops at the first name filed already.
    std::vector<store::SectionCollection::Named> more;
    // "new->1" collides with "New->1" from the same list. The three entries before it stay filed,
    // with no rollback, and "New->3" behind it is not reached.
    for (const char* name : {"New->1", "", "New->2", "new->1", "New->3"}) {
        more.push_back(
            {std::make_shared<Section>(), name, store::SectionCollection::NameHash(name)});
        more.back().section->SetName(name);
    }
    const store::SectionPtr last = more.back().section;
    EXPECT_FALSE(sections.AddNamed(more));
    for (const char* key : {"New->1", "", "New->2"})
        keys.push_back(key);
    check("filed");
    EXPECT_EQ(sections.Find("New->3"), nullptr);
    sections.Clear();
    keys.clear();
    check("cleared");
    more = {{last, "New->3", store::SectionCollection::NameHash("New->3")}};
    EXPECT_TRUE(sections.AddNamed(more));
    EXPECT_EQ(sections.IndexOf("new->3"), 1);
    EXPECT_EQ(sections.Item(1), last);
}

/*
 * Checks the CHM reader and the sitemap and page-text helpers against compiled fixtures and
 * literal HTML. The reading tests open a fixture and compare names, contents, index, context
 * numbers and search hits with fixed values, so a change to the fixture's sources has to be
 * matched here. The damage tests load sample.chm as a string, cut or patch a copy and hand it to
 * OpenBytes, then open the untouched bytes or count refusals to show that the damage made the
 * difference.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "HelpTesting.h"
#include "help/ChmFile.h"
#include "testing/TestMachine.h"

namespace {

using help::ChmFile;
using help::SitemapEntry;

// EXPECT_TRUE records a failure but does not stop the caller, so each test repeats the check with
// ASSERT_TRUE before it uses the pointer.
std::shared_ptr<ChmFile> Sample() {
    auto chm = ChmFile::Open(FixturePath("sample.chm"));
    EXPECT_TRUE(chm);
    return chm;
}

TEST(ChmFile, TopicsByName) {
    auto chm = Sample();
    ASSERT_TRUE(chm);
    EXPECT_EQ(chm->Title(), "Sample Help");
    EXPECT_EQ(chm->DefaultTopic(), "start.htm");
    // The names come back sorted, not in contents order: second.htm stands before start.htm. The
    // .hhc file is left out here although HasTopic finds it below.
    EXPECT_EQ(chm->TopicNames(),
              (std::vector<std::string>{"second.htm", "start.htm", "sub/third.htm"}));
    const struct {
        const char* name;
        const char* holds;  // nullptr: no such topic
    } rows[] = {
        {"start.htm", "The first page"},
        {"/start.htm", "The first page"},
        {"start.htm#part", "The first page"},
        {"sub\\third.htm", "Gamma words"},
        {"sub/./x/../third.htm", "Gamma words"},
        {"SUB/THIRD.HTM", "Gamma words"},  // found without regard to case
        {"../start.htm", nullptr},         // leaves the root
        {"missing.htm", nullptr},
        {"", nullptr},
        {"sample.hhc", "text/sitemap"},
    };
    for (const auto& r : rows) {
        auto topic = chm->Topic(r.name);
        // Both lookups are held to the same row, so they cannot disagree about a name. In
        // "sub/./x/../third.htm" the "." drops out and ".." cancels "x", which leaves
        // sub/third.htm; in "../start.htm" there is no folder left to cancel.
        EXPECT_EQ(chm->HasTopic(r.name), r.holds != nullptr) << r.name;
        if (r.holds) {
            ASSERT_TRUE(topic) << r.name;
            EXPECT_NE(topic->find(r.holds), std::string::npos) << r.name;
        } else {
            EXPECT_FALSE(topic) << r.name;
        }
    }
    // The contents call this topic "Third Topic", so the title is not taken from there. A name
    // without a page is given back as its own title.
    EXPECT_EQ(chm->TopicTitle("sub/third.htm"), "Third <Topic>");
    EXPECT_EQ(chm->TopicTitle("missing.htm"), "missing.htm");
}

TEST(ChmFile, ContentsAndIndex) {
    auto chm = Sample();
    ASSERT_TRUE(chm);
    // The number is the list depth from 0 and the order is that of the file, so an entry of depth
    // 1 belongs to the nearest entry of depth 0 above it. A heading without a topic is kept with
    // an empty one.
    EXPECT_EQ(chm->Contents(), (std::vector<SitemapEntry>{
                                   {0, "Start Topic", "start.htm"},
                                   {1, "Second Topic", "second.htm"},
                                   {0, "More & more", ""},
                                   {1, "Third Topic", "sub/third.htm"},
                               }));
    EXPECT_EQ(chm->Index(), (std::vector<SitemapEntry>{
                                {0, "alpha", "start.htm"},
                                {0, "beta", "second.htm"},
                                {0, "gamma", "sub/third.htm"},
                            }));
}

TEST(ChmFile, ContextNumbersToTopics) {
    auto chm = Sample();
    ASSERT_TRUE(chm);
    const struct {
        std::uint32_t context;
        const char* topic;  // nullptr: not mapped
    } rows[] = {{1, "start.htm"}, {20, "second.htm"}, {1005, "sub/third.htm"},
                {0, nullptr},     {2, nullptr},       {0xFFFFFFFF, nullptr}};
    for (const auto& r : rows) {
        auto topic = chm->TopicOfContext(r.context);
        if (r.topic) {
            // An unmapped number turns into "(none)" and fails the comparison, where reading an
            // empty optional would be undefined.
            EXPECT_EQ(topic.value_or("(none)"), r.topic) << r.context;
        } else {
            EXPECT_FALSE(topic) << r.context;
        }
    }
    // Equals the mapped rows 1, 20 and 1005; an extra mapping would not show in the lookups above.
    EXPECT_EQ(chm->ContextMap().size(), 3u);

    // Map, contents and index are optional: a file without them opens and reads as empty.
    auto plain = ChmFile::Open(FixturePath("plain.chm"));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->ContextMap().empty());
    EXPECT_TRUE(plain->Contents().empty());
    EXPECT_TRUE(plain->Index().empty());
    EXPECT_TRUE(plain->HasTopic("only.htm"));
}

TEST(ChmFile, SearchFindsTopicsHoldingEveryWord) {
    auto chm = Sample();
    ASSERT_TRUE(chm);
    // Each word of a query has to occur, in any case: "alpha" finds two topics, "ALPHA gamma" only
    // the one that holds both. A query without words finds nothing rather than everything.
    const struct {
        const char* query;
        std::vector<std::string> found;
    } rows[] = {
        {"alpha", {"start.htm", "sub/third.htm"}},
        {"ALPHA gamma", {"sub/third.htm"}},
        {"  beta, words ", {"second.htm"}},
        {"omega", {"start.htm"}},
        {"zeta", {}},
        {"", {}},
        {"Topic", {}},  // titles are not body text
    };
    for (const auto& r : rows)
        EXPECT_EQ(chm->Search(r.query), r.found) << r.query;
}

TEST(ChmFile, FilesThatAreNotWholeChmFilesDoNotOpen) {
    testing_support::TestMachine machine;
    const std::string bytes = testing_support::ReadAll(FixturePath("sample.chm"));
    // On an empty string substr(4) would throw and size() - 1 would wrap, so the fixture must be
    // loaded before the rows are built.
    ASSERT_GT(bytes.size(), 4096u);
    const struct {
        const char* what;
        std::string content;
    } rows[] = {
        {"empty", ""},
        {"text", "[OPTIONS]\r\nTitle=not compiled\r\n"},
        {"header only", bytes.substr(0, 0x60)},
        {"truncated to half", bytes.substr(0, bytes.size() / 2)},
        {"truncated by one byte", bytes.substr(0, bytes.size() - 1)},
        {"bad signature", "XTSF" + bytes.substr(4)},
    };
    for (const auto& r : rows) {
        EXPECT_FALSE(ChmFile::OpenBytes(r.content)) << r.what;
        // The description doubles as the file name, so it must be unique and valid in a path.
        const auto file = machine.WriteFile(std::string("f/") + r.what + ".chm", r.content);
        EXPECT_FALSE(ChmFile::Open(file)) << r.what;
    }
    EXPECT_FALSE(ChmFile::Open(machine.Root() / "missing.chm"));
    EXPECT_FALSE(ChmFile::Open(machine.Root()));  // a folder
    EXPECT_TRUE(ChmFile::OpenBytes(bytes));
}

// Sizes and links that the CHM library takes on trust: a file that carries damaged ones is
// refused before the library divides by them, allocates them or follows them round.
TEST(ChmFile, DamagedDirectoriesAndTablesDoNotOpen) {
    const std::string bytes = testing_support::ReadAll(FixturePath("sample.chm"));
    // Reads a little-endian number from its highest byte down: 54 00 00 00 gives 0x54. Without the
    // unsigned char cast, bytes from 0x80 up could be sign-extended over the higher bits.
    const auto dword = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return v;
    };
    // Works on a copy, so each row carries one damaged field. The lowest byte goes first: 0x10000
    // is written as 00 00 01 00.
    const auto patched = [&](std::size_t at, std::uint32_t value) {
        std::string damaged = bytes;
        for (int i = 0; i < 4; ++i)
            damaged[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
        return damaged;
    };
    // The file header holds the directory's offset at 0x48, and the first page follows the
    // directory's own header of 0x54 bytes.
    const std::size_t directory = dword(0x48);
    const std::size_t firstPage = directory + 0x54;
    // A size field of four bytes stands before the LZXC signature. If the signature is not found,
    // npos - 4 is a huge offset, which ASSERT_LT below stops before anything is patched.
    const std::size_t control = bytes.find("LZXC") - 4;
    ASSERT_EQ(bytes.compare(directory, 4, "ITSP"), 0);
    ASSERT_EQ(bytes.compare(firstPage, 4, "PMGL"), 0);
    ASSERT_LT(control, bytes.size());
    // The dword at 0x10 of a listing page is the number of the next page, so 0 written into page 0
    // makes it its own successor.
    const struct {
        const char* what;
        std::string content;
    } rows[] = {
        {"a page size of 4 GB", patched(directory + 0x10, 0xFFFFFF00u)},
        {"more pages than the directory holds", patched(directory + 0x2C, 0x10000u)},
        {"a listing page that leads to itself", patched(firstPage + 0x10, 0)},
        {"a first page outside the directory", patched(directory + 0x20, 0x1000u)},
        {"a window of no size", patched(control + 0x10, 0)},
        {"a window that is no power of two", patched(control + 0x10, 3)},
        {"a window larger than LZX allows", patched(control + 0x10, 0x80)},
        {"no reset interval", patched(control + 0x0C, 0)},
        {"no windows per reset", patched(control + 0x14, 0)},
    };
    for (const auto& r : rows)
        EXPECT_FALSE(ChmFile::OpenBytes(r.content)) << r.what;
    EXPECT_TRUE(ChmFile::OpenBytes(bytes));
}

// A damaged byte anywhere in the file: the file either does not open or opens and reads
// without harm (the sanitizer build checks every read).
TEST(ChmFile, CorruptedBytesFailCleanly) {
    const std::string bytes = testing_support::ReadAll(FixturePath("sample.chm"));
    int refused = 0;
    // The step is odd, so the hits shift against aligned fields: 0, 61 and 122 leave the
    // remainders 0, 1 and 2 when divided by 4.
    for (std::size_t at = 0; at < bytes.size(); at += 61) {
        for (unsigned char value : {0x00, 0xFF, 0x7F}) {
            std::string damaged = bytes;
            damaged[at] = static_cast<char>(value);
            auto chm = ChmFile::OpenBytes(damaged);
            if (!chm) {
                ++refused;
                continue;
            }
            // The results are dropped, since a damaged topic may fail to read; only the reading
            // itself is under test.
            for (const std::string& topic : chm->TopicNames())
                chm->Topic(topic);
            // Even in a damaged file that opens, a mapping must lead to a topic that exists.
            for (const auto& [context, topic] : chm->ContextMap())
                EXPECT_TRUE(chm->HasTopic(topic)) << at;
            chm->Search("alpha");
        }
    }
    EXPECT_GT(refused, 0);
}

// Depth is the number of open lists less one. An object counts only once it is closed: the last
// one in the third row has a name and a topic but no end tag, so it yields no entry.
TEST(Sitemap, ParsesObjectsByListDepth) {
    const struct {
        const char* html;
        std::vector<SitemapEntry> entries;
    } rows[] = {
        {"<ul><li><object type=\"text/sitemap\"><param name=\"Name\" value=\"A\">"
         "<param name=\"Local\" value=\"a.htm\"></object></ul>",
         {{0, "A", "a.htm"}}},
        // Unquoted and single-quoted values, upper-case tags, entities, a comment.
        {"<UL><!-- <object type=text/sitemap> --><LI><OBJECT TYPE=text/sitemap>"
         "<PARAM NAME=Name VALUE='x &lt;&#65;&#x42;&gt;'><PARAM name=local value=b.htm>"
         "</OBJECT><UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"c\">"
         "</OBJECT></UL></UL>",
         {{0, "x <AB>", "b.htm"}, {1, "c", ""}}},
        // Objects of other types, empty objects and stray closing lists are passed over.
        {"</ul></ul><object type=\"text/site properties\"><param name=\"Name\" value=\"p\">"
         "</object><ul><object type=\"text/sitemap\"></object>"
         "<object type=\"text/sitemap\"><param name=\"Name\" value=\"first\">"
         "<param name=\"Name\" value=\"second\"><param name=\"Local\" value=\"d.htm\">",
         {}},
        {"<ul><object type=\"text/sitemap\"><param name=\"Name\" value=\"unterminated", {}},
        {"", {}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(help::ParseSitemap(r.html), r.entries) << r.html;
}

// Script, style and title stay out of the text, and white space collapses to one blank. &#x110000;
// lies past the last code point, 0x10FFFF, and like &#0; becomes U+FFFD, while an unknown name
// such as &bogus; stays as written.
TEST(Sitemap, PlainTextAndTitleOfPages) {
    const struct {
        const char* html;
        const char* text;
        const char* title;
    } rows[] = {
        {"<html><head><title> T &amp; U </title><style>p{}</style></head>"
         "<body><p>One\n two</p><script>x<y</script>three</body></html>",
         "One two three", "T & U"},
        {"no tags &copy;", "no tags \xC2\xA9", ""},
        {"<title>open", "", ""},
        {"a &bogus; &#x110000; &#0; b", "a &bogus; \xEF\xBF\xBD \xEF\xBF\xBD b", ""},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(help::HtmlText(r.html), r.text) << r.html;
        EXPECT_EQ(help::HtmlTitle(r.html), r.title) << r.html;
    }
}

}  // namespace

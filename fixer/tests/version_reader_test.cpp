#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Reinstaller.h"
#include "VersionResource.h"
#include "testing/ExecutableBuilder.h"
#include "testing/TestMachine.h"
#include "win/Loader.h"
#include "win/Locale.h"

namespace {

using namespace testing_support;
using fixer::ExecutableKind;

// The default translation pair spells "040904B0" in hex, the name most tables here carry, so such
// a table is found through the translation. Pass {} as the second argument for content without any
// translation.
VersionContent Content(std::vector<VersionTable> tables,
                       std::vector<std::pair<std::uint16_t, std::uint16_t>> translations = {
                           {0x0409, 0x04B0}}) {
    VersionContent content;
    content.tables = std::move(tables);
    content.translations = std::move(translations);
    return content;
}

const VersionContent kSample = Content({{"040904B0", {{"CompanyName", "Acme Widgets"}}}});

// Writes the value lowest byte first, as the image formats store it: 0x7FFFFFF0 becomes F0 FF FF
// 7F. The string is taken by value, so the caller's image stays intact for further cases. Four
// bytes are always written with no bounds check, so at + 3 must lie inside the string.
std::string Patched(std::string bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

class VersionReaderTest : public ::testing::Test {
  protected:
    // SetDefaultLocalesForTesting outlives the test that calls it; without this reset, later tests
    // would look up tables under the last case's locales.
    void TearDown() override { win::ResetDefaultLocalesForTesting(); }

    // Writes below the machine's folder and returns the Windows path of the same file. Loops reuse
    // names such as "pe.dll", so a second write has to replace the first.
    std::string Put(const std::string& name, const std::string& bytes) {
        machine_.WriteFile("drives/c/files/" + name, bytes);
        return "C:\\files\\" + name;
    }
    // GetVersionResourceValue into a roomy buffer: the answer, and the text when S_OK.
    std::pair<com::HRESULT, std::string> Value(const std::string& path, const char* name) {
        // The length goes in as the buffer's capacity, 260, and comes back as the text's size.
        char text[260] = {};
        win::DWORD length = sizeof text;
        const com::HRESULT hr = fixer::GetVersionResourceValue(path.c_str(), name, text, &length);
        return {hr, hr == com::S_OK ? std::string(text) : std::string()};
    }

    // gtest constructs the fixture anew for each test, so no two tests share a machine object.
    TestMachine machine_;
};

TEST_F(VersionReaderTest, TellsExecutableKinds) {
    const std::string block = NarrowVersionBlock(kSample);
    // An MZ header keeps the offset of the newer header at 0x3C. These 0x30 bytes end before that
    // field, and the next image has an offset far past its end; both must count as plain DOS files
    // without a read outside the data.
    std::string truncatedMz = PlainMzFile().substr(0, 0x30);
    std::string pointsOutside = Patched(PlainMzFile(), 0x3C, 0x7FFFFFFF);
    const struct {
        std::string bytes;
        ExecutableKind kind;
    } cases[] = {
        {PeFile(WideVersionBlock(kSample)), ExecutableKind::Pe},
        {PeFile(WideVersionBlock(kSample), {.pe32plus = true}), ExecutableKind::Pe},
        {NeFile(block), ExecutableKind::Ne},
        {LeFile(block), ExecutableKind::Le},
        {LeFile(block, "LX"), ExecutableKind::Lx},
        {PlainMzFile(), ExecutableKind::Dos},
        {truncatedMz, ExecutableKind::Dos},
        {pointsOutside, ExecutableKind::Dos},
        {CoffFile(), ExecutableKind::Coff},
        {Patched(CoffFile(), 16, 0xE0), ExecutableKind::Unknown},  // has an optional header
        {"MZ", ExecutableKind::Dos},
        {"hello", ExecutableKind::Unknown},
        {"", ExecutableKind::Unknown},
    };
    for (const auto& c : cases) {
        // The size is passed separately because the images contain zero bytes, and the empty case
        // has no bytes at all.
        EXPECT_EQ(fixer::GetExecutableKind(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                           c.bytes.size()),
                  c.kind)
            << c.bytes.size() << " bytes";
    }
}

TEST_F(VersionReaderTest, ReadsEveryFixtureKind) {
    const std::string narrow = NarrowVersionBlock(kSample);
    const std::string le = LeFile(narrow);
    // In the LE header this field holds the file offset of the version resource, and the four
    // bytes after it hold the length. The cases below patch one or the other.
    const std::size_t leFields = kLeHeader + 0xB8;
    // An error of 0 means the block must be readable. LX, DOS and COFF files have kinds of their
    // own in the test above, yet here they give the same error as garbage.
    const struct {
        const char* name;
        std::string bytes;
        win::DWORD error;
    } cases[] = {
        {"pe32.dll", PeFile(WideVersionBlock(kSample)), 0},
        {"pe64.dll", PeFile(WideVersionBlock(kSample), {.pe32plus = true}), 0},
        {"ne.dll", NeFile(narrow), 0},
        {"le.vxd", le, 0},
        {"lx.dll", LeFile(narrow, "LX"), win::ERROR_BAD_FORMAT},
        {"dos.exe", PlainMzFile(), win::ERROR_BAD_FORMAT},
        {"object.obj", CoffFile(), win::ERROR_BAD_FORMAT},
        {"garbage.bin", "\x01\x02\x03 not an executable", win::ERROR_BAD_FORMAT},
        {"empty.dll", "", win::ERROR_BAD_FORMAT},
        {"nores.dll", PeFile(WideVersionBlock(kSample), {.withResources = false}),
         win::ERROR_RESOURCE_DATA_NOT_FOUND},
        {"le-nolength.vxd", Patched(le, leFields + 4, 0), win::ERROR_RESOURCE_DATA_NOT_FOUND},
        {"le-nosize.vxd", Patched(le, kLeResource + 8, 0), win::ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"le-outside.vxd", Patched(le, leFields, 0x7FFFFFF0), win::ERROR_BAD_FORMAT},
        {"le-toolong.vxd", Patched(le, leFields + 4, 0xFFFFFFFF), win::ERROR_BAD_FORMAT},
        {"le-size-over-length.vxd", Patched(le, kLeResource + 8, 0x10000), win::ERROR_BAD_FORMAT},
        {"le-truncated.vxd", le.substr(0, le.size() - 8), win::ERROR_BAD_FORMAT},
        {"le-header-cut.vxd", le.substr(0, kLeHeader + 0x40), win::ERROR_BAD_FORMAT},
        {"le-root-over-size.vxd",
         [&] {
             // The version block starts 12 bytes into the resource, after the resource's header,
             // and its first word is its own length. FF 7F makes that 0x7FFF, more than the
             // resource holds. Only two bytes are set, as Patched would also overwrite the word
             // that follows.
             std::string bytes = le;
             bytes[kLeResource + 12] = '\xFF';
             bytes[kLeResource + 13] = '\x7F';
             return bytes;
         }(),
         win::ERROR_BAD_FORMAT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new vector for each case, so a block left from an earlier success cannot satisfy a
        // later one.
        std::vector<std::uint8_t> block;
        EXPECT_EQ(fixer::ReadVersionBlock(Put(c.name, c.bytes), &block), c.error);
        if (c.error == 0) {
            std::string text;
            EXPECT_EQ(fixer::QueryVersionString(block, "CompanyName", &text), com::S_OK);
            EXPECT_EQ(text, "Acme Widgets");
            // The four version parts take 16 bits each, highest first, so this number is 1.2.3.4.
            EXPECT_EQ(fixer::GetFixedFileVersion(Put(c.name, c.bytes)), 0x0001000200030004ull);
        } else {
            // The error code is lost here: every failure becomes an empty optional.
            EXPECT_FALSE(fixer::GetFixedFileVersion(Put(c.name, c.bytes)).has_value());
        }
    }
    std::vector<std::uint8_t> block;
    EXPECT_EQ(fixer::ReadVersionBlock("C:\\files\\missing.dll", &block), win::ERROR_FILE_NOT_FOUND);
}

TEST_F(VersionReaderTest, TriesUserThenSystemLocaleThenTranslation) {
    // A locale names its table by the low word and then the high word in hex: 0x0409 looks for
    // "04090000", and 0x00010407 for "04070001". In "user first" the translation's table is stored
    // first, so storage order cannot explain the answer. "no translation" fails although its table
    // matches the user locale. "empty text" differs from a failure only by its S_OK.
    const struct {
        const char* name;
        win::LCID user, system;
        VersionContent content;
        com::HRESULT hr;
        std::string text;
    } cases[] = {
        {"user", 0x0409, 0x0407, Content({{"04090000", {{"CompanyName", "by user"}}}}), com::S_OK,
         "by user"},
        {"system", 0x0407, 0x040C, Content({{"040C0000", {{"CompanyName", "by system"}}}}),
         com::S_OK, "by system"},
        {"translation", 0x0409, 0x0409,
         Content({{"040904B0", {{"CompanyName", "by translation"}}}}), com::S_OK, "by translation"},
        {"user first", 0x0409, 0x0409,
         Content(
             {{"040904B0", {{"CompanyName", "third"}}}, {"04090000", {{"CompanyName", "first"}}}}),
         com::S_OK, "first"},
        {"sort id in the high half", 0x00010407, 0x0409,
         Content({{"04070001", {{"CompanyName", "sorted"}}}}), com::S_OK, "sorted"},
        {"no matching table", 0x0409, 0x0409,
         Content({{"041D04E4", {{"CompanyName", "elsewhere"}}}}), com::E_FAIL, ""},
        {"no such text", 0x0409, 0x0409, Content({{"040904B0", {{"ProductName", "other"}}}}),
         com::E_FAIL, ""},
        {"no translation", 0x0409, 0x0409, Content({{"04090000", {{"CompanyName", "x"}}}}, {}),
         com::E_FAIL, ""},
        {"empty text", 0x0409, 0x0409, Content({{"040904B0", {{"CompanyName", ""}}}}), com::S_OK,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        win::SetDefaultLocalesForTesting(c.user, c.system);
        // The same content is read from a wide PE block and then a narrow NE block; both must give
        // the same answer.
        EXPECT_EQ(Value(Put("pe.dll", PeFile(WideVersionBlock(c.content))), "CompanyName"),
                  std::make_pair(c.hr, c.text));
        EXPECT_EQ(Value(Put("ne.dll", NeFile(NarrowVersionBlock(c.content))), "CompanyName"),
                  std::make_pair(c.hr, c.text));
    }
    // The string is still present, but a block without its fixed part must fail as a whole.
    VersionContent noFixed = kSample;
    noFixed.fixedPart = false;
    EXPECT_EQ(Value(Put("nofixed.dll", PeFile(WideVersionBlock(noFixed))), "CompanyName").first,
              com::E_FAIL);
}

TEST_F(VersionReaderTest, ExportHonoursLengthsAndPointers) {
    const std::string path = Put("pe.dll", PeFile(WideVersionBlock(kSample)));
    const win::DWORD needed = 13;  // "Acme Widgets" and its terminator
    char text[32];
    win::DWORD length = 0;

    // With a null buffer the call only asks for the size, so the 5 passed in must be replaced by
    // 13.
    length = 5;
    EXPECT_EQ(fixer::GetVersionResourceValue(path.c_str(), "CompanyName", nullptr, &length),
              com::S_FALSE);
    EXPECT_EQ(length, needed);

    // The filler shows which bytes the calls write.
    std::memset(text, 'x', sizeof text);
    // Twelve bytes would hold the letters but not the terminator. The call must report the size
    // needed and leave the buffer's start alone, not cut the text.
    length = needed - 1;
    EXPECT_EQ(fixer::GetVersionResourceValue(path.c_str(), "CompanyName", text, &length),
              com::S_FALSE);
    EXPECT_EQ(length, needed);
    EXPECT_EQ(text[0], 'x');

    length = needed;
    EXPECT_EQ(fixer::GetVersionResourceValue(path.c_str(), "CompanyName", text, &length),
              com::S_OK);
    EXPECT_EQ(length, needed);
    // Comparing by count includes the terminator, and the next check shows that nothing was
    // written after it.
    EXPECT_EQ(std::string(text, needed), std::string("Acme Widgets\0", needed));
    EXPECT_EQ(text[needed], 'x');

    // 77 is an arbitrary marker: a name that is not found must leave the caller's length
    // unchanged.
    length = 77;
    EXPECT_EQ(fixer::GetVersionResourceValue(path.c_str(), "ProductName", text, &length),
              com::E_FAIL);
    EXPECT_EQ(length, 77u);
    EXPECT_EQ(fixer::GetVersionResourceValue(nullptr, "CompanyName", text, &length),
              com::E_INVALIDARG);
    EXPECT_EQ(fixer::GetVersionResourceValue(path.c_str(), nullptr, text, &length),
              com::E_INVALIDARG);
    EXPECT_EQ(fixer::GetVersionResourceValue(path.c_str(), "CompanyName", text, nullptr),
              com::E_INVALIDARG);
    // Errors in reading the file arrive as wrapped Win32 codes, so a caller can tell them from
    // E_FAIL, which means the text was not found.
    EXPECT_EQ(
        fixer::GetVersionResourceValue("C:\\files\\missing.dll", "CompanyName", text, &length),
        com::HRESULT_FROM_WIN32(win::ERROR_FILE_NOT_FOUND));
    const std::string dos = Put("dos.exe", PlainMzFile());
    EXPECT_EQ(fixer::GetVersionResourceValue(dos.c_str(), "CompanyName", text, &length),
              com::HRESULT_FROM_WIN32(win::ERROR_BAD_FORMAT));
    const std::string object = Put("object.obj", CoffFile());
    EXPECT_EQ(fixer::GetVersionResourceValue(object.c_str(), "CompanyName", text, &length),
              com::HRESULT_FROM_WIN32(win::ERROR_BAD_FORMAT));
}

TEST_F(VersionReaderTest, ComMethodReturnsTheTextOrNothing) {
    const std::string path = Put("pe.dll", PeFile(WideVersionBlock(kSample)));
    const auto reinstaller = std::make_shared<fixer::Reinstaller>();
    std::string value = "stale";
    // The lower-case name must still match "CompanyName". The failing call that follows finds the
    // text of this one in value and has to clear it.
    EXPECT_EQ(reinstaller->GetVersionResourceValue(path, "companyname", &value), com::S_OK);
    EXPECT_EQ(value, "Acme Widgets");
    EXPECT_EQ(reinstaller->GetVersionResourceValue(path, "ProductName", &value), com::E_FAIL);
    EXPECT_EQ(value, "");
    // A text too long for the method's 260-byte buffer is not returned.
    const VersionContent longText = Content({{"040904B0", {{"Comments", std::string(300, 'c')}}}});
    const std::string longPath = Put("long.dll", PeFile(WideVersionBlock(longText)));
    // 300 characters and a terminator need 301 bytes. S_FALSE is not a failure code, so a caller
    // testing only for failure would see success with an empty text.
    EXPECT_EQ(reinstaller->GetVersionResourceValue(longPath, "Comments", &value), com::S_FALSE);
    EXPECT_EQ(value, "");

    const com::ObjectPtr object = reinstaller;
    // Called by name, the method gives its text as the return value instead of through a pointer.
    EXPECT_EQ(com::Invoke(object, "GetVersionResourceValue", com::InvokeKind::Method,
                          {com::Variant(path), com::Variant("CompanyName")})
                  .ToString(),
              "Acme Widgets");
    try {
        com::Invoke(object, "GetVersionResourceValue", com::InvokeKind::Method,
                    {com::Variant("C:\\files\\missing.dll"), com::Variant("CompanyName")});
        // Without this line the test would also pass if the call raised nothing, since the check
        // on the number sits in the handler.
        FAIL() << "no error raised";
    } catch (const com::ComError& e) {
        EXPECT_EQ(e.Number(), com::HRESULT_FROM_WIN32(win::ERROR_FILE_NOT_FOUND));
    }
}

}  // namespace

/*
 * Checks reading version blocks out of executables and looking up values in them. Builder
 * functions make the file images in memory, Put writes them onto the test machine, Read fetches
 * the block or the error code, and Query looks up one path in the block. The cases cover PE files
 * with wide blocks, NE files with narrow ones, files that have no block to give, and files damaged
 * or cut short. The last test skips the file and queries a raw block directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "testing/ExecutableBuilder.h"
#include "testing/TestMachine.h"
#include "win/VersionInfo.h"

namespace {

using namespace testing_support;

// Each half of the version packs two 16-bit numbers: 0x00050006 is 5.6 and 0x00070008 is 7.8,
// matching the text 5.6.7.8. The table name 040904B0 is the translation pair 0x0409, 0x04B0
// written as eight hex digits, so a test that changes one should keep the other in step.
VersionContent Sample() {
    VersionContent content;
    content.fileVersionMS = 0x00050006;
    content.fileVersionLS = 0x00070008;
    content.tables = {{"040904B0", {{"CompanyName", "Acme Widgets"}, {"FileVersion", "5.6.7.8"}}}};
    content.translations = {{0x0409, 0x04B0}};
    return content;
}

// Result of Read: either error is 0 and data holds the block, or error is set and data stays
// empty.
struct Block {
    win::LONG error = 0;
    std::vector<unsigned char> data;
};

Block Read(const std::string& path) {
    Block block;
    // Starts nonzero so that the check below proves the call wrote a zero.
    win::DWORD handle = 7;
    const win::DWORD size = win::GetFileVersionInfoSize(path, &handle);
    EXPECT_EQ(handle, 0u);
    if (size == 0) {
        // Fetched right after the failure, before another call can replace the last error.
        block.error = static_cast<win::LONG>(win::GetLastError());
        return block;
    }
    block.data.resize(size);
    EXPECT_TRUE(win::GetFileVersionInfo(path, 0, size, block.data.data()));
    return block;
}

// Returns exactly the bytes the lookup reports, so texts keep their terminating NUL and binary
// values come back raw. A failed lookup gives a marker that differs from an empty value.
std::string Query(const Block& block, const std::string& path) {
    void* value = nullptr;
    unsigned int length = 0;
    if (!win::VerQueryValue(block.data.data(), path, &value, &length))
        return "<none>";
    return std::string(static_cast<const char*>(value), length);
}

// Each test gets its own machine. Put writes under the host directory that stands for drive C and
// returns the Windows path of the same file.
class VersionInfoTest : public ::testing::Test {
  protected:
    std::string Put(const std::string& name, const std::string& bytes) {
        machine_.WriteFile("drives/c/files/" + name, bytes);
        return "C:\\files\\" + name;
    }
    TestMachine machine_;
};

TEST_F(VersionInfoTest, ReadsPeAndNeBlocks) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"pe32.dll", PeFile(WideVersionBlock(Sample()))},
        {"pe32plus.dll", PeFile(WideVersionBlock(Sample()), {.pe32plus = true})},
        {"pe-version-only.dll", PeFile(WideVersionBlock(Sample()), {.iconFirst = false})},
        {"ne.dll", NeFile(NarrowVersionBlock(Sample()))},
    };
    // The same content goes through every container and must read back alike, whether its texts
    // were stored wide or narrow.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Block block = Read(Put(c.name, c.bytes));
        ASSERT_EQ(block.error, 0);

        void* value = nullptr;
        unsigned int length = 0;
        ASSERT_TRUE(win::VerQueryValue(block.data.data(), "\\", &value, &length));
        ASSERT_EQ(length, sizeof(win::VS_FIXEDFILEINFO));
        win::VS_FIXEDFILEINFO fixed;
        // Copied out because the returned pointer is only bytes inside the block, with no promise
        // of alignment for the structure.
        std::memcpy(&fixed, value, sizeof fixed);
        EXPECT_EQ(fixed.dwSignature, win::VS_FFI_SIGNATURE);
        EXPECT_EQ(fixed.dwFileVersionMS, 0x00050006u);
        EXPECT_EQ(fixed.dwFileVersionLS, 0x00070008u);

        // The explicit count keeps the NUL in the expected string: 12 letters and the terminator
        // make 13.
        EXPECT_EQ(Query(block, "\\StringFileInfo\\040904B0\\CompanyName"),
                  std::string("Acme Widgets\0", 13));
        EXPECT_EQ(Query(block, "\\stringfileinfo\\040904b0\\fileversion"),
                  std::string("5.6.7.8\0", 8));
        // Two little-endian words, language first: 0x0409 is stored as 09 04 and 0x04B0 as B0 04.
        EXPECT_EQ(Query(block, "\\VarFileInfo\\Translation"), std::string("\x09\x04\xB0\x04", 4));
        EXPECT_EQ(Query(block, "\\StringFileInfo\\040904B0\\ProductName"), "<none>");
        EXPECT_EQ(Query(block, "\\StringFileInfo\\04070000\\CompanyName"), "<none>");
    }
}

TEST_F(VersionInfoTest, WideTextsBecomeUtf8) {
    VersionContent content = Sample();
    // The literal is split before the e because a hex escape takes in every hex digit that
    // follows. The last character lies outside the 16-bit range, so it needs a surrogate pair in
    // the wide block. In UTF-8 the text takes 16 bytes, 17 with the NUL.
    content.tables[0].values = {{"FileDescription",
                                 "Gr\xC3\xB6\xC3\x9F"
                                 "e \xE2\x82\xAC \xF0\x9F\x94\xA7"}};
    const Block block = Read(Put("wide.dll", PeFile(WideVersionBlock(content))));
    ASSERT_EQ(block.error, 0);
    EXPECT_EQ(Query(block, "\\StringFileInfo\\040904B0\\FileDescription"),
              std::string("Gr\xC3\xB6\xC3\x9F"
                          "e \xE2\x82\xAC \xF0\x9F\x94\xA7\0",
                          17));
}

TEST_F(VersionInfoTest, ReportsWhyThereIsNoBlock) {
    // A directory with a file's name, for the access-denied case at the end.
    std::filesystem::create_directories(machine_.Root() / "drives/c/files/folder.dll");
    const struct {
        const char* name;
        std::string bytes;
        win::LONG error;
    } cases[] = {
        {"plain.exe", PlainMzFile(), win::ERROR_BAD_FORMAT},
        {"object.obj", CoffFile(), win::ERROR_BAD_FORMAT},
        {"vxd.vxd", LeFile(NarrowVersionBlock(Sample())), win::ERROR_BAD_FORMAT},
        {"garbage.dll", "this is not an executable at all", win::ERROR_BAD_FORMAT},
        {"empty.dll", "", win::ERROR_BAD_FORMAT},
        {"nores.dll", PeFile(WideVersionBlock(Sample()), {.withResources = false}),
         win::ERROR_RESOURCE_DATA_NOT_FOUND},
        {"iconsonly.dll", PeFile(WideVersionBlock(Sample()), {.withVersion = false}),
         win::ERROR_RESOURCE_TYPE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(Put(c.name, c.bytes)).error, c.error);
    }
    EXPECT_EQ(Read("C:\\files\\missing.dll").error, win::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Read("C:\\files\\folder.dll").error, win::ERROR_ACCESS_DENIED);
}

TEST_F(VersionInfoTest, SmallBufferWritesNothing) {
    const std::string path = Put("pe.dll", PeFile(WideVersionBlock(Sample())));
    const win::DWORD size = win::GetFileVersionInfoSize(path, nullptr);
    ASSERT_GT(size, 0u);
    // Filled with a marker byte so that any write by the failing call shows up in the comparison
    // below.
    std::vector<unsigned char> data(size, 0xAB);
    EXPECT_FALSE(win::GetFileVersionInfo(path, 0, size - 1, data.data()));
    EXPECT_EQ(static_cast<win::LONG>(win::GetLastError()), win::ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(data, std::vector<unsigned char>(size, 0xAB));
}

TEST_F(VersionInfoTest, BlockWithoutFixedPartHasNoRoot) {
    VersionContent content = Sample();
    content.fixedPart = false;
    // Without the fixed part the block itself is still read. Only the root query fails, and the
    // strings stay reachable.
    const Block block = Read(Put("nofixed.dll", PeFile(WideVersionBlock(content))));
    ASSERT_EQ(block.error, 0);
    EXPECT_EQ(Query(block, "\\"), "<none>");
    EXPECT_EQ(Query(block, "\\StringFileInfo\\040904B0\\CompanyName"),
              std::string("Acme Widgets\0", 13));
}

// Every prefix of the files, and every header byte set to 0xFF in turn, must be answered
// without reading outside the file (the sanitizer build checks the reads).
TEST_F(VersionInfoTest, TruncatedAndDamagedFilesStayInBounds) {
    const std::string wide = WideVersionBlock(Sample());
    const std::string narrow = NarrowVersionBlock(Sample());
    const struct {
        const char* name;
        std::string bytes;
        const std::string& block;
    } cases[] = {
        {"pe.dll", PeFile(wide), wide},
        {"pe64.dll", PeFile(wide, {.pe32plus = true}), wide},
        {"ne.dll", NeFile(narrow), narrow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Offset just past the block in the file. A file cut shorter than this has lost part of
        // the block, so Read must report an error.
        const std::size_t needed = c.bytes.find(c.block) + c.block.size();
        Put(c.name, c.bytes);
        // The file is cut and patched in place, and read by its native path: thousands of
        // reads stay quick.
        const auto path = machine_.Root() / "drives/c/files" / c.name;
        for (std::size_t at = 0; at < std::min<std::size_t>(c.bytes.size(), 0x300); ++at) {
            std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(static_cast<std::streamoff>(at));
            // Inverting all bits changes the byte whatever it held, for example 0x4D to 0xB2.
            file.put(static_cast<char>(c.bytes[at] ^ 0xFF));
            // Closing flushes the changed byte to disk before Read opens the file by itself.
            file.close();
            const Block block = Read(path.string());
            // Damage may or may not leave a readable block, so either outcome passes and the query
            // results are ignored.
            if (block.error == 0) {
                Query(block, "\\");
                Query(block, "\\StringFileInfo\\040904B0\\CompanyName");
                Query(block, "\\VarFileInfo\\Translation");
            }
            // Puts the original byte back, so each round has a single damaged byte and the cutting
            // below starts from the intact file.
            file.open(path, std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(static_cast<std::streamoff>(at));
            file.put(c.bytes[at]);
        }
        // Runs from one byte short of the full size down to 0. The file only ever shrinks, so what
        // remains is always a true prefix.
        for (std::size_t length = c.bytes.size(); length-- > 0;) {
            std::filesystem::resize_file(path, length);
            const Block block = Read(path.string());
            if (length < needed) {
                EXPECT_NE(block.error, 0) << "length " << length;
            }
            if (block.error == 0) {
                Query(block, "\\StringFileInfo\\040904B0\\CompanyName");
            }
        }
    }
}

TEST_F(VersionInfoTest, QueryStaysWithinTheRootLength) {
    // A raw 16-bit block whose root claims less than its children need: lookups stop at the
    // root's end.
    std::string block = NarrowVersionBlock(Sample());
    const Block good{0, std::vector<unsigned char>(block.begin(), block.end())};
    EXPECT_EQ(Query(good, "\\StringFileInfo\\040904B0\\FileVersion"), std::string("5.6.7.8\0", 8));
    std::string cut = block;
    // The block opens with its own length as a little-endian 16-bit word, so these two bytes make
    // the root claim 100 bytes. The 52-byte fixed part still fits within that, while the
    // FileVersion string lies beyond it, although its bytes are still in the buffer.
    cut[0] = static_cast<char>(100);
    cut[1] = 0;
    const Block shortened{0, std::vector<unsigned char>(cut.begin(), cut.end())};
    EXPECT_EQ(Query(shortened, "\\StringFileInfo\\040904B0\\FileVersion"), "<none>");
    EXPECT_EQ(Query(shortened, "\\").size(), sizeof(win::VS_FIXEDFILEINFO));
}

}  // namespace

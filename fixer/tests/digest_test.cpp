/*
 * Checks the MD5 of a file in its two forms, braced text from GetMessageDigest and 16 raw bytes
 * from FileDigest. Put writes the content into the sandbox and returns the Windows path that the
 * calls take. BracedFromHex turns the usual hex notation into the expected text, so known digests
 * can be listed as they are normally written.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "FileDigest.h"
#include "testing/TestMachine.h"

namespace {

// The braced text of digest bytes b0..b15: b3b2b1b0-b5b4-b7b6-b8b9-b10..b15.
std::string BracedFromHex(const std::string& hex) {
    // Byte i is the two hex digits at 2 * i, so byte(3) of d41d8cd9 is d9.
    auto byte = [&](int i) { return hex.substr(2 * i, 2); };
    std::string out = "{";
    // The first three groups are byte-reversed, as in the text of a GUID stored little-endian:
    // d41d8cd9 becomes D98C1DD4. The last eight bytes keep their order.
    for (int i : {3, 2, 1, 0})
        out += byte(i);
    out += "-" + byte(5) + byte(4) + "-" + byte(7) + byte(6) + "-" + byte(8) + byte(9) + "-";
    for (int i = 10; i < 16; ++i)
        out += byte(i);
    // toupper is undefined for negative values, hence the step through unsigned char.
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out + "}";
}

// Eight times ten digits gives 80 bytes, more than one 64-byte MD5 block.
std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

class DigestTest : public ::testing::Test {
  protected:
    std::string Put(const std::string& name, const std::string& bytes) {
        machine_.WriteFile("drives/c/data/" + name, bytes);
        return "C:\\data\\" + name;
    }
    testing_support::TestMachine machine_;
};

TEST_F(DigestTest, MatchesTheStandardVectors) {
    const struct {
        std::string content;
        const char* md5;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {Repeat("1234567890", 8), "57edf4a22be3c955ac49da2e2107b67a"},
        // Many 64 KB blocks and a partial one.
        {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.md5);
        const std::string path = Put("f" + std::to_string(n++), c.content);
        char text[40];
        // The filler shows that nothing is written past the 38 characters, not even a terminator.
        // The length goes in as 40 and comes back as 38.
        std::memset(text, 'x', sizeof text);
        win::DWORD length = sizeof text;
        ASSERT_EQ(fixer::GetMessageDigest(path.c_str(), text, &length), com::S_OK);
        EXPECT_EQ(length, 38u);
        EXPECT_EQ(std::string(text, 38), BracedFromHex(c.md5));
        EXPECT_EQ(text[38], 'x');
    }
    // Pins the helper to a literal, since the cases above would not reveal a mistake it shared
    // with the tested code.
    EXPECT_EQ(BracedFromHex("d41d8cd98f00b204e9800998ecf8427e"),
              "{D98C1DD4-008F-04B2-E980-0998ECF8427E}");
}

TEST_F(DigestTest, ChecksLengthsAndPointers) {
    const std::string path = Put("abc", "abc");
    char text[40];
    // One byte short of the 38 needed. The length is then set to 38, so that the null buffer is
    // the only possible cause of the next failure.
    win::DWORD length = 37;
    EXPECT_EQ(fixer::GetMessageDigest(path.c_str(), text, &length), com::E_POINTER);
    length = 38;
    EXPECT_EQ(fixer::GetMessageDigest(path.c_str(), nullptr, &length), com::E_POINTER);
    EXPECT_EQ(fixer::GetMessageDigest(path.c_str(), text, nullptr), com::E_INVALIDARG);
    EXPECT_EQ(fixer::GetMessageDigest(nullptr, text, &length), com::E_INVALIDARG);
    // 261 characters with the drive prefix, one more than 260.
    const std::string tooLong = "C:\\" + std::string(258, 'a');
    EXPECT_EQ(fixer::GetMessageDigest(tooLong.c_str(), text, &length), com::E_INVALIDARG);
    EXPECT_EQ(fixer::GetMessageDigest("C:\\data\\missing", text, &length),
              com::HRESULT_FROM_WIN32(win::ERROR_FILE_NOT_FOUND));
    // A folder exists but cannot be read as a file, so it gives access denied and not file not
    // found.
    EXPECT_EQ(fixer::GetMessageDigest("C:\\data", text, &length),
              com::HRESULT_FROM_WIN32(win::ERROR_ACCESS_DENIED));

    std::uint8_t digest[16];
    // Too small a buffer still reports the 16 bytes needed, and a larger one is cut down to the 16
    // written.
    length = 15;
    EXPECT_EQ(fixer::FileDigest(path.c_str(), digest, &length), com::E_POINTER);
    EXPECT_EQ(length, 16u);
    length = 64;
    EXPECT_EQ(fixer::FileDigest(path.c_str(), digest, &length), com::S_OK);
    EXPECT_EQ(length, 16u);
    EXPECT_EQ(digest[0], 0x90);
    EXPECT_EQ(digest[15], 0x72);
    length = 16;
    // The filler proves that a failing call clears the digest, so no earlier result can be taken
    // for a new one.
    std::memset(digest, 0xAA, sizeof digest);
    EXPECT_EQ(fixer::FileDigest("C:\\data\\missing", digest, &length),
              com::HRESULT_FROM_WIN32(win::ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(digest[0], 0);
    EXPECT_EQ(fixer::FileDigest(path.c_str(), digest, nullptr), com::E_INVALIDARG);
}

}  // namespace

/*
 * Exercises store::Key, which holds one line of text split into name, value and trailing comment.
 * Each test builds a key from a line, may change it through its setters, then saves it to a string
 * and compares the exact bytes, CRLF included. An untouched key must come back as it was read,
 * while a changed one is rebuilt from its parts. The later tests cover keys that are not written,
 * the value type property and rejected text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "com/ComError.h"
#include "store/Key.h"

using store::Key;

namespace {

// Returns 0 when nothing is thrown, so a test expecting 5 also fails if the call succeeds.
// Exceptions other than ComError pass through to gtest.
std::int32_t RaisedNumber(const std::function<void()>& f) {
    try {
        f();
    } catch (const com::ComError& e) {
        return e.Number();
    }
    return 0;
}

// Takes the key by non-const reference because saving also clears its dirty mark, which tests
// check afterwards.
std::string Written(Key& key) {
    std::string out;
    key.Save(out);
    return out;
}

}  // namespace

TEST(KeyTest, ParsesLines) {
    const struct {
        const char* line;
        const char* name;
        const char* value;
        const char* comment;
        // One-based position of the ";", or 0 without a comment: in "Name = Value ;note" it is the
        // 14th character.
        int column;
        bool quoted;
    } cases[] = {
        {"Name = Value ;note", "Name", "Value", ";note", 14, false},
        {"", "", "", "", 0, false},
        {";comment", "", "", ";comment", 1, false},
        {"no equals here", "", "", "", 0, false},
        {"  = value", "", "", "", 0, false},
        {"Empty = \"\"", "Empty", "", "", 0, true},
        {"One = \"", "One", "\"", "", 0, false},
        {"Tab\t= x", "Tab\t", "x", "", 0, false},
        {"Spaces =\t x \t", "Spaces", "\t x \t", "", 0, false},
        {"A = b = c", "A", "b = c", "", 0, false},
        // A ";" inside a quoted value belongs to the value.
        {"DriverSetup = \"Model:X;Trace:0\"", "DriverSetup", "Model:X;Trace:0", "", 0, true},
        {"Q = \"a;b\" ;c", "Q", "a;b", ";c", 11, true},
        // Without a closing quote the ";" starts the comment again.
        {"Q = \"a;b", "Q", "\"a", ";b", 7, false},
        {"Q = x\"a;b\"", "Q", "x\"a", ";b\"", 8, false},
        {";x = \"a;b\"", "", "", ";x = \"a;b\"", 1, false},
    };
    for (const auto& c : cases) {
        Key key(c.line);
        EXPECT_EQ(key.Name(), c.name) << c.line;
        EXPECT_EQ(key.Value(), c.value) << c.line;
        EXPECT_EQ(key.Comment(), c.comment) << c.line;
        EXPECT_EQ(key.CommentColumn(), c.column) << c.line;
        EXPECT_EQ(key.Quoted(), c.quoted) << c.line;
        EXPECT_FALSE(key.IsDirty());
        // The spacing around "=" survives here, unlike in a changed key, which is written as
        // Name=Value.
        EXPECT_EQ(Written(key), std::string(c.line) + "\r\n") << c.line;
    }
}

TEST(KeyTest, ChangedKeyKeepsItsCommentColumn) {
    const std::string comment = "; the comment";
    const std::string line = "Description = \"old\"" + std::string(10, ' ') + comment;
    ASSERT_EQ(line.find(';'), 29u);  // column 30

    Key shorter(line);
    shorter.Value("new");
    const std::string out = Written(shorter);
    // Description="new" takes 17 characters, so 12 blanks put the ";" back at index 29.
    EXPECT_EQ(out, "Description=\"new\"" + std::string(12, ' ') + comment + "\r\n");
    EXPECT_EQ(out.find(';'), 29u);
    EXPECT_FALSE(shorter.IsDirty());
    EXPECT_EQ(shorter.rawData(), out.substr(0, out.size() - 2));

    Key longer(line);
    // Those 40 characters run past column 30, so the comment moves right, behind a single blank.
    longer.Value(std::string(26, 'v'));  // Description="..." is then 40 characters
    EXPECT_EQ(Written(longer), "Description=\"" + std::string(26, 'v') + "\" " + comment + "\r\n");

    Key plain("Cache = True");
    plain.Value("False");
    EXPECT_EQ(Written(plain), "Cache=False\r\n");

    Key same("Cache = True");
    same.Value("True");  // an equal value still marks the key
    EXPECT_TRUE(same.IsDirty());
    EXPECT_EQ(Written(same), "Cache=True\r\n");

    // A written line never turns into a section header.
    for (const char* text : {"[A = 1] ", "[A = \"1]\" ", "[A = 1] ;]"}) {
        Key bracketed(text);
        bracketed.Value(bracketed.Value() + "]");
        const std::string written = Written(bracketed);
        EXPECT_NE(written.substr(written.size() - 3), "]\r\n") << text;
        EXPECT_EQ(Key(written.substr(0, written.size() - 2)).Value(), bracketed.Value()) << text;
        // The blank that ends the line is not the comment's.
        EXPECT_EQ(bracketed.Comment(), Key(text).Comment()) << text;
        EXPECT_EQ(bracketed.CommentView(), Key(text).CommentView()) << text;
    }
}

TEST(KeyTest, DerivedKeyIsNeverWritten) {
    Key key("DriverVersion = \"1.0\"");
    key.ValueType(store::ValueType_Derived);
    key.Value("2.0");
    // Saving yields no line at all, yet still clears the dirty mark.
    EXPECT_EQ(Written(key), "");
    EXPECT_FALSE(key.IsDirty());
}

TEST(KeyTest, ValueTypeProperty) {
    Key key("Name = v");
    key.context(40);
    key.ValueType(0);
    EXPECT_EQ(key.ValueType(), 0);
    EXPECT_EQ(key.context(), 40);
    EXPECT_FALSE(key.FixedName());

    key.ValueType(6);
    EXPECT_EQ(key.ValueType(), 6);
    EXPECT_TRUE(key.FixedName());
    // Type 6 replaces the context of 40 with 1, whereas type 0 left it alone.
    EXPECT_EQ(key.context(), 1);

    // An unaccepted type is ignored without an error, so 6 stays.
    key.ValueType(9);
    EXPECT_EQ(key.ValueType(), 6);
    key.ValueType(-1);
    EXPECT_EQ(key.ValueType(), -1);

    Key blank("");
    blank.ValueType(-1);
    // On a key without a name, -1 reads back as 0.
    EXPECT_EQ(blank.ValueType(), 0);
    EXPECT_TRUE(blank.FixedName());
}

TEST(KeyTest, NoTextCanBreakALine) {
    using namespace std::string_literals;
    Key key("Name = v");
    // The s suffix keeps the text after the NUL; a plain literal would end there.
    for (const std::string& bad : {"a\rb"s, "a\nb"s, "a\0b"s}) {
        EXPECT_EQ(RaisedNumber([&] { key.Value(bad); }), 5);
    }
    // A refused value leaves the key as it was, with no dirty mark.
    EXPECT_EQ(key.Value(), "v");
    EXPECT_FALSE(key.IsDirty());
    EXPECT_EQ(RaisedNumber([&] { key.rawData("a = b\r[Evil]"); }), 5);
    EXPECT_EQ(key.rawData(), "Name = v");
    // A lone LF read from a file stays part of the line.
    key.rawData("a = b\nc");
    EXPECT_EQ(key.Value(), "b\nc");
}

/*
 * Converts registry trees to and from the text form of .reg files. ParseRegText runs a
 * line-by-line Parser that fills a list of keys with their values and removals, without touching a
 * tree. ApplyRegText then carries out the entries of one root in file order, so a later entry can
 * undo or add to an earlier one. FormatRegText walks a tree and writes text that the same parser
 * reads. Parsing stops at the first error and reports its line number.
 */
#include "RegText.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace win {

namespace {

constexpr std::string_view kHeader4 = "REGEDIT4";
constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";
// Hex data is wrapped like the registry editor does, so long values stay readable.
constexpr std::size_t kHexLineWidth = 79;

bool HasLineBreakOrNul(std::string_view s) {
    // The length is given because the NUL in the literal would otherwise end the set after two
    // characters.
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

std::string_view Trim(std::string_view s) {
    const char* blanks = " \t";
    std::size_t begin = s.find_first_not_of(blanks);
    if (begin == std::string_view::npos) {
        return {};
    }
    std::size_t end = s.find_last_not_of(blanks);
    return s.substr(begin, end - begin + 1);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = ToLowerAscii(c);
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// 1 to 8 hex digits, the whole text.
bool ParseHexNumber(std::string_view s, DWORD* value) {
    // Eight digits fill the 32 bits of a DWORD, so the shifts below can not push a digit out.
    if (s.empty() || s.size() > 8) {
        return false;
    }
    DWORD v = 0;
    for (char c : s) {
        int d = HexDigit(c);
        if (d < 0) {
            return false;
        }
        v = (v << 4) | DWORD(d);
    }
    *value = v;
    return true;
}

// "01,ab, 2f" (a single trailing comma allowed): the bytes, or false.
bool ParseHexBytes(std::string_view s, std::vector<BYTE>* bytes) {
    // Empty data is valid and gives no bytes. Bytes are appended as they are read, so on failure
    // the vector can hold the first few.
    s = Trim(s);
    if (!s.empty() && s.back() == ',') {
        s.remove_suffix(1);
    }
    while (!Trim(s).empty()) {
        std::size_t comma = s.find(',');
        std::string_view item = Trim(s.substr(0, comma));
        DWORD byte = 0;
        // One digit is enough, so "1,2f" gives 01 and 2f; three digits are refused rather than cut
        // to a byte.
        if (item.size() > 2 || !ParseHexNumber(item, &byte)) {
            return false;
        }
        bytes->push_back(BYTE(byte));
        if (comma == std::string_view::npos) {
            break;
        }
        s.remove_prefix(comma + 1);
        // One trailing comma was taken off above, so an empty rest after a comma means there was a
        // second one.
        if (Trim(s).empty()) {
            return false;  // "01,,"
        }
    }
    return true;
}

// A quoted text at the start of s with \\ and \" escapes; *rest receives what follows.
bool ParseQuoted(std::string_view s, std::string* text, std::string_view* rest) {
    if (s.empty() || s[0] != '"') {
        return false;
    }
    text->clear();
    for (std::size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            *rest = s.substr(i + 1);
            return true;
        }
        if (c == '\\') {
            // A backslash before any other character, or at the end, is an error and not a literal
            // backslash. A path has to be written as "C:\\a".
            if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) {
                return false;
            }
            // Takes the escaped character and moves past it, so an escaped quote does not end the
            // text.
            c = s[++i];
        }
        text->push_back(c);
    }
    // The text ended without a closing quote.
    return false;
}

// The reverse of ParseQuoted: it escapes just the two characters that ParseQuoted unescapes.
void AppendQuoted(std::string_view s, std::string* out) {
    out->push_back('"');
    for (char c : s) {
        if (c == '\\' || c == '"') {
            out->push_back('\\');
        }
        out->push_back(c);
    }
    out->push_back('"');
}

bool StartsWithWord(std::string_view s, std::string_view word) {
    return StartsWithText(s, word);
}

// Goes through the text once and appends to the caller's list. It holds only a view and pointers,
// so the text and the list must outlive it.
class Parser {
  public:
    Parser(std::string_view text, std::vector<RegTextKey>* keys, std::string* error)
        : text_(text), keys_(keys), error_(error) {
        // These three bytes are the UTF-8 byte order mark; left in place, they would make the
        // header comparison fail.
        if (text_.starts_with("\xEF\xBB\xBF")) {
            text_.remove_prefix(3);
        }
    }

    bool Run(bool allowEmpty) {
        std::string_view line;
        bool headerSeen = false;
        while (NextLine(&line)) {
            line = Trim(line);
            if (line.empty()) {
                continue;
            }
            // The header test comes before the comment test, so a comment above the header is an
            // error. Blank lines above it are allowed.
            if (!headerSeen) {
                if (line != kHeader4 && line != kHeader5) {
                    return Fail("not a registry file: the first line must be \"REGEDIT4\"");
                }
                headerSeen = true;
                continue;
            }
            if (line[0] == ';') {
                continue;
            }
            bool ok = line[0] == '[' ? KeyLine(line)
                      : (line[0] == '"' || line[0] == '@')
                          ? ValueLine(line)
                          : Fail("unexpected text \"" + std::string(line) + "\"");
            if (!ok) {
                return false;
            }
        }
        // Reached without a header only when the text is empty or blank. The line number may be 0
        // or that of the last blank line, so it is set to 1 for the message.
        if (!headerSeen && !allowEmpty) {
            lineNumber_ = 1;
            return Fail("not a registry file: the first line must be \"REGEDIT4\"");
        }
        return true;
    }

  private:
    // Returns the next line without its line end and counts it. A final line feed does not produce
    // one more empty line.
    bool NextLine(std::string_view* line) {
        if (pos_ >= text_.size()) {
            return false;
        }
        std::size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) {
            end = text_.size();
        }
        *line = text_.substr(pos_, end - pos_);
        if (!line->empty() && line->back() == '\r') {
            line->remove_suffix(1);
        }
        // At the end of the text this can be one past its size, which the check at the top allows
        // for.
        pos_ = end + 1;
        ++lineNumber_;
        return true;
    }

    // The result is false in every case, so callers can report and leave in one statement. The
    // error pointer may be null.
    bool Fail(const std::string& reason) {
        if (error_) {
            *error_ = "line " + std::to_string(lineNumber_) + ": " + reason;
        }
        return false;
    }

    bool KeyLine(std::string_view line) {
        // Run passes on trimmed, non-empty lines only, so back() is valid. The size check refuses
        // "[]".
        if (line.back() != ']' || line.size() < 3) {
            return Fail("a key header must be [ROOT\\path]");
        }
        std::string_view inner = line.substr(1, line.size() - 2);
        RegTextKey key;
        key.line = lineNumber_;
        if (inner.starts_with('-')) {
            key.remove = true;
            inner.remove_prefix(1);
        }
        // Without a backslash the whole inner text is the root name and the loop below does not
        // run.
        std::size_t slash = inner.find('\\');
        std::string rootName(inner.substr(0, slash));
        key.root = RootFromName(rootName);
        if (!key.root) {
            return Fail("unknown root key \"" + rootName + "\"");
        }
        // Each turn cuts one name off the front. For "ROOT\A\B" the path becomes A, B; a doubled
        // or trailing backslash gives an empty name, which is refused.
        while (slash != std::string_view::npos) {
            inner.remove_prefix(slash + 1);
            slash = inner.find('\\');
            std::string_view name = inner.substr(0, slash);
            if (!ValidKeyName(name)) {
                // The name was cut at the backslashes, so once it is neither empty nor holds a
                // line break or NUL, only its length can be wrong.
                return Fail(name.empty()              ? "empty key name in the path"
                            : HasLineBreakOrNul(name) ? "key name holding a line break or NUL"
                                                      : "key name longer than 255 characters");
            }
            key.path.emplace_back(name);
        }
        if (key.remove && key.path.empty()) {
            return Fail("a root key cannot be deleted");
        }
        if (key.path.size() > kMaxKeyDepth) {
            return Fail("key nested more than 512 levels deep");
        }
        // The key is added only when complete; value lines that follow attach to the last key in
        // the list.
        keys_->push_back(std::move(key));
        return true;
    }

    bool ValueLine(std::string_view line) {
        if (keys_->empty()) {
            return Fail("value before the first key header");
        }
        RegTextKey& key = keys_->back();
        if (key.remove) {
            return Fail("value under a removed key");
        }
        RegTextValue value;
        std::string_view rest;
        // The name stays empty, which stands for the default value of the key. FormatValue writes
        // an empty name as "@" in turn.
        if (line[0] == '@') {
            rest = line.substr(1);
        } else if (!ParseQuoted(line, &value.name, &rest)) {
            return Fail("malformed value name");
        } else if (!ValidValueName(value.name)) {
            return Fail("value name holding a line break or NUL");
        }
        rest = Trim(rest);
        if (rest.empty() || rest[0] != '=') {
            return Fail("\"=\" expected after the value name");
        }
        std::string_view data = Trim(rest.substr(1));
        std::string joined;
        if (StartsWithWord(data, "hex") && data.ends_with('\\')) {
            // Long hex data goes on over lines that end in "\".
            joined.assign(data.substr(0, data.size() - 1));
            // These lines bypass Run, so a comment or blank line among them is taken as data. If
            // the text ends early, what was collected so far is parsed.
            std::string_view next;
            while (NextLine(&next)) {
                next = Trim(next);
                if (!next.ends_with('\\')) {
                    joined.append(next);
                    break;
                }
                joined.append(next.substr(0, next.size() - 1));
            }
            // The view now points into joined, which is declared outside this block so that it is
            // still alive in ParseData.
            data = joined;
        }
        if (!ParseData(data, &value)) {
            return false;
        }
        // Repeated names are kept in file order, and ApplyRegText handles them one after the
        // other.
        key.values.push_back(std::move(value));
        return true;
    }

    bool ParseData(std::string_view data, RegTextValue* value) {
        if (data == "-") {
            value->remove = true;
            return true;
        }
        if (data.starts_with('"')) {
            std::string text;
            std::string_view rest;
            // Only blanks may follow the closing quote.
            if (!ParseQuoted(data, &text, &rest) || !Trim(rest).empty()) {
                return Fail("malformed text value (only \\\\ and \\\" are escapes)");
            }
            value->type = REG_SZ;
            // The terminating NUL is part of the stored data, so "ab" takes three bytes.
            // FormatValue expects that NUL before it writes the quoted form.
            value->data.assign(text.begin(), text.end());
            value->data.push_back(0);
            return true;
        }
        if (StartsWithWord(data, "dword:")) {
            DWORD number = 0;
            if (!ParseHexNumber(data.substr(6), &number)) {
                return Fail("dword: takes 1 to 8 hex digits");
            }
            value->type = REG_DWORD;
            // Lowest byte first: dword:12345678 is stored as 78 56 34 12.
            for (int i = 0; i < 4; ++i) {
                value->data.push_back(BYTE(number >> (8 * i)));
            }
            return true;
        }
        if (StartsWithWord(data, "hex:")) {
            value->type = REG_BINARY;
            data.remove_prefix(4);
        } else if (StartsWithWord(data, "hex(")) {
            // In "hex(2):" the bracket is at index 5, so the type is the single character from
            // index 4. The type is hexadecimal as well.
            std::size_t close = data.find("):");
            if (close == std::string_view::npos ||
                !ParseHexNumber(data.substr(4, close - 4), &value->type)) {
                return Fail("hex(N): takes a hex type code");
            }
            data.remove_prefix(close + 2);
        } else {
            return Fail("unrecognised value data \"" + std::string(data) + "\"");
        }
        if (!ParseHexBytes(data, &value->data)) {
            return Fail("malformed hex bytes");
        }
        return true;
    }

    std::string_view text_;
    std::vector<RegTextKey>* keys_;
    std::string* error_;
    std::size_t pos_ = 0;
    int lineNumber_ = 0;
};

// Prefers the quoted and dword forms, but only where reading them back gives the same type and
// bytes; anything else is written as hex.
void FormatValue(const RegValue& value, std::string* out) {
    std::size_t lineStart = out->size();
    if (value.name.empty()) {
        out->push_back('@');
    } else {
        AppendQuoted(value.name, out);
    }
    const std::vector<BYTE>& data = value.data;
    // Text without the closing NUL, or with a line break or NUL inside, can not be restored from
    // the quoted form, so it falls through to hex.
    if (value.type == REG_SZ && !data.empty() && data.back() == 0) {
        std::string_view text(reinterpret_cast<const char*>(data.data()), data.size() - 1);
        if (!HasLineBreakOrNul(text)) {
            out->push_back('=');
            AppendQuoted(text, out);
            out->push_back('\n');
            return;
        }
    }
    char buffer[32];
    // A DWORD value of another length goes to the hex form below, which keeps its odd size.
    if (value.type == REG_DWORD && data.size() == 4) {
        DWORD number =
            DWORD(data[0]) | DWORD(data[1]) << 8 | DWORD(data[2]) << 16 | DWORD(data[3]) << 24;
        std::snprintf(buffer, sizeof buffer, "=dword:%08x\n", unsigned(number));
        out->append(buffer);
        return;
    }
    if (value.type == REG_BINARY) {
        out->append("=hex:");
    } else {
        std::snprintf(buffer, sizeof buffer, "=hex(%x):", unsigned(value.type));
        out->append(buffer);
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::size_t firstByte = out->size();
    for (std::size_t i = 0; i < data.size(); ++i) {
        std::size_t width = i + 1 < data.size() ? 3 : 2;  // "xx," or the last "xx"
        // The limit covers the bytes and their commas; the backslash comes on top. The first test
        // puts at least one byte on each line, even after a very long value name.
        if (out->size() > firstByte && out->size() - lineStart + width > kHexLineWidth) {
            out->append("\\\n  ");
            // The two blanks of the indent count towards the width. A continued line thus holds 25
            // bytes: 2 + 25 * 3 = 77, and three more characters would exceed 79.
            lineStart = out->size() - 2;
            firstByte = out->size();
        }
        out->push_back(kDigits[data[i] >> 4]);
        out->push_back(kDigits[data[i] & 15]);
        if (width == 3) {
            out->push_back(',');
        }
    }
    out->push_back('\n');
}

}  // namespace

bool ValidKeyName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxKeyNameLength &&
           name.find('\\') == std::string_view::npos && !HasLineBreakOrNul(name);
}

bool ValidValueName(std::string_view name) {
    return !HasLineBreakOrNul(name);
}

// More lenient than KeyLine: empty names are skipped, so "\A\\B\" gives A, B. The names are not
// checked for validity.
std::vector<std::string> SplitKeyPath(std::string_view path) {
    std::vector<std::string> names;
    while (!path.empty()) {
        std::size_t slash = path.find('\\');
        if (slash != 0) {
            names.emplace_back(path.substr(0, slash));
        }
        if (slash == std::string_view::npos) {
            break;
        }
        path.remove_prefix(slash + 1);
    }
    return names;
}

// Any earlier content of the list is dropped. After a failure it can still hold the keys read
// before the bad line, so callers should go by the result.
bool ParseRegText(std::string_view text, bool allowEmpty, std::vector<RegTextKey>* keys,
                  std::string* error) {
    keys->clear();
    return Parser(text, keys, error).Run(allowEmpty);
}

// The value data is moved out of the list, so the entries of a root can be applied only once.
// Entries of other roots are left as they are for a later call.
void ApplyRegText(std::vector<RegTextKey>& keys, HKEY root, HiveKey& tree) {
    for (RegTextKey& entry : keys) {
        if (entry.root != root) {
            continue;
        }
        if (entry.remove) {
            // KeyLine refuses to remove a root, so an empty path here can only come from a list
            // built in another way.
            if (entry.path.empty()) {
                tree.Clear();
            } else if (HiveKey* parent = tree.Find(
                           std::vector<std::string>(entry.path.begin(), entry.path.end() - 1))) {
                // Reached only if the parent was found; when it is missing there is nothing to
                // remove, and no parents are made for it.
                parent->RemoveChild(entry.path.back());
            }
            continue;
        }
        HiveKey* key = &tree;
        // Runs even for a key without values, as a header alone is enough to ask for the key.
        for (const std::string& name : entry.path) {
            key = &key->MakeChild(name);
        }
        for (RegTextValue& value : entry.values) {
            if (value.remove) {
                key->RemoveValue(value.name);
            } else {
                key->SetValue(value.name, value.type, std::move(value.data));
            }
        }
    }
}

// The root gets a header only if it has values of its own. Every other key is written even when
// empty, so that it is not lost on reading back.
std::string FormatRegText(HKEY root, const HiveKey& tree) {
    std::string out = std::string(kHeader4) + "\n\n";
    // Pre-order walk without recursion; children are pushed last-first so they come out in
    // enumeration order.
    std::vector<std::pair<const HiveKey*, std::string>> pending;
    pending.emplace_back(&tree, RootName(root));
    while (!pending.empty()) {
        // The entry is moved out before it is popped, because the pushes below may reallocate the
        // list and a reference into it would not survive.
        auto [key, path] = std::move(pending.back());
        pending.pop_back();
        if (key != &tree || !key->Values().empty()) {
            out += "[" + path + "]\n";
            for (const RegValue& value : key->Values()) {
                FormatValue(value, &out);
            }
            out += "\n";
        }
        const HiveKey::Subkeys& children = key->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            pending.emplace_back(it->second.get(), path + "\\" + it->first);
        }
    }
    return out;
}

}  // namespace win

// The .reg text format the hives are kept in (REGEDIT4): reading it into a list of key
// entries, applying those to a key tree, and writing a tree back as text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "HiveKey.h"
#include "win/Registry.h"

namespace win {

inline constexpr std::size_t kMaxKeyNameLength = 255;
// Deeper trees are refused: they cannot come from a sane caller and would only cost stack.
inline constexpr std::size_t kMaxKeyDepth = 512;

// A key name may not hold "\", CR, LF or NUL and is 1 to 255 characters long; a value name
// may not hold CR, LF or NUL: the text format has no way to write them.
bool ValidKeyName(std::string_view name);
bool ValidValueName(std::string_view name);

// The names of a "\"-separated key path; empty parts ("a\\b", a trailing "\") are skipped.
std::vector<std::string> SplitKeyPath(std::string_view path);

struct RegTextValue {
    std::string name;
    bool remove = false;  // "name"=-
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

struct RegTextKey {
    HKEY root = 0;
    std::vector<std::string> path;
    bool remove = false;  // [-key]
    std::vector<RegTextValue> values;
    int line = 0;
};

// Reads a whole .reg text ("REGEDIT4" or "Windows Registry Editor Version 5.00" first).
// A text holding only blanks is accepted as no entries when allowEmpty is set (an empty
// hive file). On a malformed text answers false with "line N: reason" in *error.
bool ParseRegText(std::string_view text, bool allowEmpty, std::vector<RegTextKey>* keys,
                  std::string* error);

// Applies the entries of one root to that root's tree, in order; the values of those
// entries are moved into the tree.
void ApplyRegText(std::vector<RegTextKey>& keys, HKEY root, HiveKey& tree);

// The tree as a hive file: every key under its own header, subkeys in enumeration order.
std::string FormatRegText(HKEY root, const HiveKey& tree);

}  // namespace win

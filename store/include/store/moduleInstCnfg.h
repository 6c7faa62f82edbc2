// The shared routines of the configuration store: item names and kinds, the kinds' texts,
// True/False texts, help contexts and the configuration classes' errors.
#pragma once

#include <cstdint>
#include <string>

#include "com/ComError.h"

namespace store {

// Item kinds (SectionTypeCode); 1 to 7 double as ConfiguratorViewType.
enum ItemKind : std::int32_t {
    Kind_None = 0,
    Kind_VInstr = 1,
    Kind_Driver = 2,
    Kind_LogicalName = 3,
    Kind_Hardware = 4,
    Kind_DefaultSetup = 5,
    Kind_Class = 6,
    Kind_Visa = 7,
    Kind_IviLogicalNames = 8,
};

// The string table every store text comes from.
inline constexpr const char* kStoreResources = "TVCfgLib";

// The kind of an item name, by its type word upper-cased.
std::int32_t GetSectionTypeCode(const std::string& itemName);
// A number is its own kind; a text is GetSectionTypeCode of it.
inline std::int32_t GetTypeCode(std::int32_t code) {
    return code;
}
inline std::int32_t GetTypeCode(const std::string& itemName) {
    return GetSectionTypeCode(itemName);
}
// Splits at the first "->" (case-sensitive): the type word before it, the item's own name
// (which may hold "->" itself) after it. Without "->", all type word.
void SplitSectionName(const std::string& itemName, std::string& typeWord, std::string& ownName);

// The kinds' texts (codes 0 to 7, else raises 326 as the string table does):
// 200 + code, 300 + code, 400 + code, 500 + code, 600 + code.
std::string GetViewItemName(std::int32_t code);
std::string GetViewItemName(const std::string& itemName);
std::string GetViewMenuCaption(std::int32_t code);
std::string GetViewMenuCaption(const std::string& itemName);
std::string GetViewTabCaption(std::int32_t code);
std::string GetViewTabCaption(const std::string& itemName);
std::string GetViewItemKey(std::int32_t code);
std::string GetViewItemKey(const std::string& itemName);
std::string GetViewRootKey(std::int32_t code);
std::string GetViewRootKey(const std::string& itemName);

std::string BoolToText(bool value);
// True only for exactly "True".
bool TextToBool(const std::string& text);
// "True" for 1, else "False".
std::string FlagToText(std::int32_t flag);
// 1 for exactly "True", else 0.
std::int32_t TextToFlag(const std::string& text);

// code Or (category * 0x1000) Or (0x80040200 when error); raises 6 when the category's
// product does not fit 32 bits.
std::int32_t MakeErrorNumber(std::int32_t code, std::int32_t category, bool error);

// A section's help context by kind.
std::int32_t GetHelpContextOfType(std::int32_t code);
std::int32_t GetHelpContextOfType(const std::string& itemName);

// The string-table text of that id; a missing one raises 326.
std::string StoreText(std::int32_t id);

// Which configuration class raises: its source and its block of the string table.
enum class ErrorOrigin { IviConfig, VisaConfig, Section };
// Error n of a configuration class: number 0x80040200 + n, the class name as source, the
// text at 1100 + n, 1200 + n or 1300 + n as description.
com::ComError ConfigError(ErrorOrigin origin, std::int32_t n);
// The same with a sentence on the cause after the text, when there is one.
com::ComError ConfigError(ErrorOrigin origin, std::int32_t n, const std::string& cause);

// True when the text holds a CR, LF or NUL: it cannot stand in one line of a file.
bool BreaksLine(const std::string& text);

}  // namespace store

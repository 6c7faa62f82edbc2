/*
 * Splits section names such as "Driver->d" at the arrow, maps kinds to display texts and help
 * contexts, and builds the store's error values. The kind texts and the ConfigError texts both
 * come from the string table through StoreText, in separate blocks of ids, and a missing id raises
 * an error instead of giving an empty text. The remaining functions convert between flags and the
 * words "True" and "False" and check text for line breaks.
 */
#include "store/moduleInstCnfg.h"

#include <limits>
#include <string_view>

#include "com/Text.h"
#include "win/Resources.h"

namespace store {

namespace {

constexpr std::int32_t kErrorBase = static_cast<std::int32_t>(0x80040200u);

// The kinds' texts stand at base + code; a code without one fails as the string table does.
std::string KindText(std::int32_t base, std::int32_t code) {
    return StoreText(base + code);
}

}  // namespace

std::int32_t GetSectionTypeCode(const std::string& itemName) {
    // The type word is everything before the first "->" (all of a name without one).
    const std::string_view word = std::string_view(itemName).substr(0, itemName.find("->"));
    struct Word {
        std::string_view text;
        std::int32_t kind;
    };
    static constexpr Word kWords[] = {
        {"VINSTR", Kind_VInstr},
        {"DRIVER", Kind_Driver},
        {"LOGICALNAME", Kind_LogicalName},
        {"LOGICALNAMES", Kind_LogicalName},
        {"HARDWARE", Kind_Hardware},
        {"DEFAULTSETUP", Kind_DefaultSetup},
        {"CLASS", Kind_Class},
        {"VISA", Kind_Visa},
        {"IVILOGICALNAMES", Kind_IviLogicalNames},
    };
    for (const Word& known : kWords) {
        if (com::SameText(word, known.text))
            return known.kind;
    }
    // An empty name or a word outside the table ends here; it is not an error.
    return Kind_None;
}

// Cuts at the first arrow only, so "VInstr->A->B" gives "VInstr" and "A->B". Both "VInstr->" and
// "VInstr" leave ownName empty. typeWord must not be the same string as itemName, because it is
// written before the own name is read.
void SplitSectionName(const std::string& itemName, std::string& typeWord, std::string& ownName) {
    const auto arrow = itemName.find("->");
    if (arrow == std::string::npos) {
        typeWord = itemName;
        ownName.clear();
        return;
    }
    typeWord = itemName.substr(0, arrow);
    ownName = itemName.substr(arrow + 2);
}

// The kind blocks lie 100 ids apart: code 4 reads text 204 here and 404 for the tab caption. A
// code of 100 would run into the next block.
std::string GetViewItemName(std::int32_t code) {
    return KindText(200, code);
}
std::string GetViewItemName(const std::string& itemName) {
    return GetViewItemName(GetTypeCode(itemName));
}
std::string GetViewMenuCaption(std::int32_t code) {
    return KindText(300, code);
}
std::string GetViewMenuCaption(const std::string& itemName) {
    return GetViewMenuCaption(GetTypeCode(itemName));
}
std::string GetViewTabCaption(std::int32_t code) {
    return KindText(400, code);
}
std::string GetViewTabCaption(const std::string& itemName) {
    return GetViewTabCaption(GetTypeCode(itemName));
}
std::string GetViewItemKey(std::int32_t code) {
    return KindText(500, code);
}
std::string GetViewItemKey(const std::string& itemName) {
    return GetViewItemKey(GetTypeCode(itemName));
}
std::string GetViewRootKey(std::int32_t code) {
    return KindText(600, code);
}
std::string GetViewRootKey(const std::string& itemName) {
    return GetViewRootKey(GetTypeCode(itemName));
}

std::string BoolToText(bool value) {
    return value ? "True" : "False";
}
bool TextToBool(const std::string& text) {
    return text == "True";
}
// Only 1 counts as set; a flag of 2 becomes "False" and comes back from TextToFlag as 0.
std::string FlagToText(std::int32_t flag) {
    return flag == 1 ? "True" : "False";
}
std::int32_t TextToFlag(const std::string& text) {
    return text == "True" ? 1 : 0;
}

std::int32_t MakeErrorNumber(std::int32_t code, std::int32_t category, bool error) {
    // Multiplied in 64 bits so the check can see an overflow: category 524287 fits, while 524288
    // gives 2147483648 and raises error 6.
    const std::int64_t product = static_cast<std::int64_t>(category) * 0x1000;
    if (product < std::numeric_limits<std::int32_t>::min() ||
        product > std::numeric_limits<std::int32_t>::max()) {
        throw com::ComError::Runtime(6);
    }
    // The parts are joined by OR: code 5 with category 2 gives 0x2005, and 0x80042205 with error
    // set.
    std::int32_t number = code | static_cast<std::int32_t>(product);
    if (error)
        number |= kErrorBase;
    return number;
}

std::int32_t GetHelpContextOfType(std::int32_t code) {
    switch (code) {
        case Kind_VInstr:
            return 13;
        case Kind_Driver:
            return 14;
        case Kind_LogicalName:
            return 12;
        case Kind_Hardware:
            return 16;
        case Kind_DefaultSetup:
            return 17;
        case Kind_Class:
            return 15;
        case Kind_Visa:
            return 18;
        case Kind_IviLogicalNames:
            return 11;
    }
    return 1;
}
std::int32_t GetHelpContextOfType(const std::string& itemName) {
    return GetHelpContextOfType(GetTypeCode(itemName));
}

std::string StoreText(std::int32_t id) {
    auto text = win::Resources(kStoreResources).String(id);
    if (!text) {
        throw com::ComError(326, kStoreResources,
                            "Resource with identifier '" + std::to_string(id) + "' not found");
    }
    return *text;
}

// Returns the error for the caller to throw, though StoreText may itself throw 326. Section with n
// = 8 gives number 0x80040208 and text 1308; another origin with that n has the same number and
// differs in source and text.
com::ComError ConfigError(ErrorOrigin origin, std::int32_t n) {
    const char* source = "IviConfig";
    std::int32_t textBase = 1100;
    switch (origin) {
        case ErrorOrigin::IviConfig:
            break;
        case ErrorOrigin::VisaConfig:
            source = "VisaConfig";
            textBase = 1200;
            break;
        case ErrorOrigin::Section:
            source = "Section";
            textBase = 1300;
            break;
    }
    return com::ComError(kErrorBase + n, source, StoreText(textBase + n));
}

com::ComError ConfigError(ErrorOrigin origin, std::int32_t n, const std::string& cause) {
    com::ComError error = ConfigError(origin, n);
    if (cause.empty())
        return error;
    return com::ComError(error.Number(), error.Source(), error.Description() + ": " + cause);
}

bool BreaksLine(const std::string& text) {
    // The length 3 brings the NUL into the search set; a string built from the literal alone would
    // stop before it.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

}  // namespace store

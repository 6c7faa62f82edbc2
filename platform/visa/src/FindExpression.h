// A viFindRsrc expression: a resource-name pattern and an optional attribute clause in
// braces, such as "GPIB?*INSTR{VI_ATTR_GPIB_PRIMARY_ADDR > 4 && !(VI_ATTR_TRIG_ID == -1)}".
//
// Pattern syntax: "?" any one character, "*" and "+" zero or more and one or more of what
// precedes, "[list]" and "[^list]" with ranges, "(...)" grouping, "|" alternatives and "\" to
// take the next character as it is. Matching is without regard to case, over the whole name.
// The clause compares attributes with ==, !=, <, >, <=, >= against numbers (decimal or 0x
// hexadecimal) or quoted texts, joined by !, && and || (in falling precedence) and
// parentheses.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace visa {

// The value of one attribute of the resource under test.
struct ClauseValue {
    bool isText = false;
    std::string text;
    std::uint64_t bits = 0;  // as read, zero-extended
    int width = 32;          // 8, 16, 32 or 64
    bool isSigned = false;
};

// Answers the value of a named attribute, or nothing when the resource has no such attribute.
using ClauseValueSource = std::function<std::optional<ClauseValue>(const std::string& name)>;

class FindExpression {
  public:
    // Nothing for a malformed expression.
    static std::optional<FindExpression> Parse(std::string_view expression);

    FindExpression(FindExpression&&) noexcept;
    FindExpression& operator=(FindExpression&&) noexcept;
    ~FindExpression();

    bool MatchesName(std::string_view name) const;
    bool HasClause() const;
    // True when every attribute the clause names exists and the clause holds.
    bool ClauseHolds(const ClauseValueSource& values) const;

    struct Pattern;
    struct Clause;

  private:
    FindExpression();
    std::unique_ptr<Pattern> pattern_;
    std::unique_ptr<Clause> clause_;
};

}  // namespace visa

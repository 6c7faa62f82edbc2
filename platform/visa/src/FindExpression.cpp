#include "FindExpression.h"

#include <bitset>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <vector>

#include "win/Text.h"

namespace visa {

// ---- Pattern --------------------------------------------------------------------------

struct FindExpression::Pattern {
    enum class Kind { Char, Any, Set, Sequence, Either, Star, Plus };
    Kind kind = Kind::Sequence;
    char c = 0;            // Char, folded to lower case
    std::bitset<256> set;  // Set, both cases present
    std::vector<Pattern> parts;
};

namespace {

using Pattern = FindExpression::Pattern;
using Positions = std::vector<bool>;

Pattern MakePattern(Pattern::Kind kind) {
    Pattern p;
    p.kind = kind;
    return p;
}

class PatternParser {
  public:
    explicit PatternParser(std::string_view text) : text_(text) {}

    std::optional<Pattern> Parse() {
        auto result = Alternatives();
        if (!result || pos_ != text_.size())
            return std::nullopt;
        return result;
    }

  private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return text_[pos_]; }

    std::optional<Pattern> Alternatives() {
        Pattern either = MakePattern(Pattern::Kind::Either);
        for (;;) {
            auto sequence = Sequence();
            if (!sequence)
                return std::nullopt;
            either.parts.push_back(std::move(*sequence));
            if (AtEnd() || Peek() != '|')
                break;
            ++pos_;
        }
        if (either.parts.size() == 1)
            return std::move(either.parts.front());
        return either;
    }

    std::optional<Pattern> Sequence() {
        Pattern sequence = MakePattern(Pattern::Kind::Sequence);
        while (!AtEnd() && Peek() != '|' && Peek() != ')') {
            auto atom = Atom();
            if (!atom)
                return std::nullopt;
            while (!AtEnd() && (Peek() == '*' || Peek() == '+')) {
                Pattern repeat =
                    MakePattern(Peek() == '*' ? Pattern::Kind::Star : Pattern::Kind::Plus);
                repeat.parts.push_back(std::move(*atom));
                atom = std::move(repeat);
                ++pos_;
            }
            sequence.parts.push_back(std::move(*atom));
        }
        return sequence;
    }

    std::optional<Pattern> Atom() {
        const char c = text_[pos_++];
        switch (c) {
            case '*':
            case '+':
                return std::nullopt;  // nothing to repeat
            case '?':
                return MakePattern(Pattern::Kind::Any);
            case '(': {
                auto inner = Alternatives();
                if (!inner || AtEnd() || Peek() != ')')
                    return std::nullopt;
                ++pos_;
                return inner;
            }
            case '[':
                return Set();
            case '\\':
                if (AtEnd())
                    return std::nullopt;
                return Literal(text_[pos_++]);
            default:
                return Literal(c);
        }
    }

    static Pattern Literal(char c) {
        Pattern p = MakePattern(Pattern::Kind::Char);
        p.c = win::ToLowerAscii(c);
        return p;
    }

    std::optional<Pattern> Set() {
        Pattern p = MakePattern(Pattern::Kind::Set);
        bool negate = false;
        if (!AtEnd() && Peek() == '^') {
            negate = true;
            ++pos_;
        }
        bool any = false;
        for (;;) {
            if (AtEnd())
                return std::nullopt;
            char first = text_[pos_++];
            if (first == ']')
                break;
            if (first == '\\') {
                if (AtEnd())
                    return std::nullopt;
                first = text_[pos_++];
            }
            char last = first;
            if (pos_ + 1 < text_.size() && Peek() == '-' && text_[pos_ + 1] != ']') {
                pos_++;
                last = text_[pos_++];
                if (last == '\\') {
                    if (AtEnd())
                        return std::nullopt;
                    last = text_[pos_++];
                }
                if (static_cast<unsigned char>(last) < static_cast<unsigned char>(first)) {
                    return std::nullopt;
                }
            }
            for (unsigned ch = static_cast<unsigned char>(first);
                 ch <= static_cast<unsigned char>(last); ++ch) {
                p.set.set(static_cast<unsigned char>(win::ToLowerAscii(char(ch))));
                p.set.set(static_cast<unsigned char>(win::ToUpperAscii(char(ch))));
            }
            any = true;
        }
        if (!any)
            return std::nullopt;
        if (negate)
            p.set.flip();
        return p;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// Every end position reachable from the start positions `in` by matching `p`.
Positions Step(const Pattern& p, std::string_view s, const Positions& in) {
    const std::size_t n = s.size();
    Positions out(n + 1, false);
    switch (p.kind) {
        case Pattern::Kind::Char:
        case Pattern::Kind::Any:
        case Pattern::Kind::Set:
            for (std::size_t i = 0; i < n; ++i) {
                if (!in[i])
                    continue;
                const char c = s[i];
                const bool ok =
                    p.kind == Pattern::Kind::Any ||
                    (p.kind == Pattern::Kind::Char && win::ToLowerAscii(c) == p.c) ||
                    (p.kind == Pattern::Kind::Set && p.set.test(static_cast<unsigned char>(c)));
                if (ok)
                    out[i + 1] = true;
            }
            return out;
        case Pattern::Kind::Sequence: {
            Positions current = in;
            for (const Pattern& part : p.parts)
                current = Step(part, s, current);
            return current;
        }
        case Pattern::Kind::Either:
            for (const Pattern& part : p.parts) {
                const Positions reached = Step(part, s, in);
                for (std::size_t i = 0; i <= n; ++i)
                    out[i] = out[i] || reached[i];
            }
            return out;
        case Pattern::Kind::Star:
        case Pattern::Kind::Plus: {
            Positions reach = p.kind == Pattern::Kind::Star ? in : Step(p.parts.front(), s, in);
            Positions frontier = reach;
            for (;;) {
                const Positions next = Step(p.parts.front(), s, frontier);
                bool grew = false;
                for (std::size_t i = 0; i <= n; ++i) {
                    frontier[i] = next[i] && !reach[i];
                    if (frontier[i]) {
                        reach[i] = true;
                        grew = true;
                    }
                }
                if (!grew)
                    return reach;
            }
        }
    }
    return out;
}

}  // namespace

// ---- Clause ---------------------------------------------------------------------------

struct FindExpression::Clause {
    enum class Kind { Or, And, Not, Compare };
    enum class Op { Eq, Ne, Lt, Gt, Le, Ge };
    Kind kind = Kind::Compare;
    std::vector<Clause> parts;
    std::string attribute;
    Op op = Op::Eq;
    bool literalIsText = false;
    std::string text;
    std::int64_t number = 0;
};

namespace {

using Clause = FindExpression::Clause;

Clause MakeClause(Clause::Kind kind) {
    Clause c;
    c.kind = kind;
    return c;
}

class ClauseParser {
  public:
    explicit ClauseParser(std::string_view text) : text_(text) {}

    std::optional<Clause> Parse() {
        auto result = Or();
        SkipBlanks();
        if (!result || pos_ != text_.size())
            return std::nullopt;
        return result;
    }

  private:
    void SkipBlanks() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
    }
    bool Take(std::string_view token) {
        SkipBlanks();
        if (text_.substr(pos_, token.size()) != token)
            return false;
        pos_ += token.size();
        return true;
    }

    std::optional<Clause> Joined(Clause::Kind kind, std::string_view token,
                                 std::optional<Clause> (ClauseParser::*operand)()) {
        Clause joined = MakeClause(kind);
        for (;;) {
            auto part = (this->*operand)();
            if (!part)
                return std::nullopt;
            joined.parts.push_back(std::move(*part));
            if (!Take(token))
                break;
        }
        if (joined.parts.size() == 1)
            return std::move(joined.parts.front());
        return joined;
    }

    std::optional<Clause> Or() { return Joined(Clause::Kind::Or, "||", &ClauseParser::And); }
    std::optional<Clause> And() { return Joined(Clause::Kind::And, "&&", &ClauseParser::Not); }

    std::optional<Clause> Not() {
        SkipBlanks();
        // "!" alone negates; "!=" never starts an operand.
        if (pos_ < text_.size() && text_[pos_] == '!' && text_.substr(pos_, 2) != "!=") {
            ++pos_;
            auto inner = Not();
            if (!inner)
                return std::nullopt;
            Clause negation = MakeClause(Clause::Kind::Not);
            negation.parts.push_back(std::move(*inner));
            return negation;
        }
        if (Take("(")) {
            auto inner = Or();
            if (!inner || !Take(")"))
                return std::nullopt;
            return inner;
        }
        return Comparison();
    }

    std::optional<Clause> Comparison() {
        SkipBlanks();
        Clause c = MakeClause(Clause::Kind::Compare);
        const std::size_t start = pos_;
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) {
            ++pos_;
        }
        if (pos_ == start || std::isdigit(static_cast<unsigned char>(text_[start]))) {
            return std::nullopt;
        }
        c.attribute = std::string(text_.substr(start, pos_ - start));
        // Two-character operators first.
        static constexpr std::pair<std::string_view, Clause::Op> kOps[] = {
            {"==", Clause::Op::Eq}, {"!=", Clause::Op::Ne}, {"<=", Clause::Op::Le},
            {">=", Clause::Op::Ge}, {"<", Clause::Op::Lt},  {">", Clause::Op::Gt}};
        bool found = false;
        for (const auto& [token, op] : kOps) {
            if (Take(token)) {
                c.op = op;
                found = true;
                break;
            }
        }
        if (!found || !Literal(c))
            return std::nullopt;
        return c;
    }

    bool Literal(Clause& c) {
        SkipBlanks();
        if (pos_ >= text_.size())
            return false;
        if (text_[pos_] == '"') {
            ++pos_;
            std::string value;
            for (;;) {
                if (pos_ >= text_.size())
                    return false;
                char ch = text_[pos_++];
                if (ch == '"')
                    break;
                if (ch == '\\' && pos_ < text_.size())
                    ch = text_[pos_++];
                value += ch;
            }
            c.literalIsText = true;
            c.text = std::move(value);
            return true;
        }
        bool negative = false;
        if (text_[pos_] == '-' || text_[pos_] == '+') {
            negative = text_[pos_] == '-';
            ++pos_;
        }
        int base = 10;
        if (text_.substr(pos_, 2) == "0x" || text_.substr(pos_, 2) == "0X") {
            base = 16;
            pos_ += 2;
        }
        std::uint64_t magnitude = 0;
        const char* first = text_.data() + pos_;
        const char* last = text_.data() + text_.size();
        const auto [end, error] = std::from_chars(first, last, magnitude, base);
        if (error != std::errc() || end == first)
            return false;
        if (magnitude > static_cast<std::uint64_t>(INT64_MAX))
            return false;
        pos_ += static_cast<std::size_t>(end - first);
        c.number =
            negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

std::int64_t AsNumber(const ClauseValue& v) {
    if (v.width >= 64)
        return static_cast<std::int64_t>(v.bits);
    const std::uint64_t mask = (std::uint64_t{1} << v.width) - 1;
    const std::uint64_t bits = v.bits & mask;
    if (v.isSigned && (bits >> (v.width - 1)) != 0) {
        return static_cast<std::int64_t>(bits | ~mask);
    }
    return static_cast<std::int64_t>(bits);
}

// A negative literal against an unsigned attribute names the same bits (-1 is 0xFFFF for a
// 16-bit attribute), as the attribute would store it.
std::int64_t LiteralFor(const ClauseValue& v, std::int64_t literal) {
    if (v.isSigned || literal >= 0 || v.width >= 64)
        return literal;
    const std::uint64_t mask = (std::uint64_t{1} << v.width) - 1;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(literal) & mask);
}

class ClauseEvaluator {
  public:
    explicit ClauseEvaluator(const ClauseValueSource& values) : values_(values) {}

    bool failed = false;

    bool Holds(const Clause& c) {
        switch (c.kind) {
            case Clause::Kind::Or:
                for (const Clause& part : c.parts) {
                    if (Holds(part))
                        return true;
                }
                return false;
            case Clause::Kind::And:
                for (const Clause& part : c.parts) {
                    if (!Holds(part))
                        return false;
                }
                return true;
            case Clause::Kind::Not:
                return !Holds(c.parts.front());
            case Clause::Kind::Compare:
                return Compare(c);
        }
        return false;
    }

  private:
    bool Compare(const Clause& c) {
        const std::optional<ClauseValue> value = values_(c.attribute);
        if (!value || value->isText != c.literalIsText) {
            failed = true;
            return false;
        }
        int order = 0;
        if (value->isText) {
            if (c.op != Clause::Op::Eq && c.op != Clause::Op::Ne) {
                failed = true;
                return false;
            }
            order = win::SameText(value->text, c.text) ? 0 : 1;
        } else {
            const std::int64_t a = AsNumber(*value);
            const std::int64_t b = LiteralFor(*value, c.number);
            order = a < b ? -1 : (a > b ? 1 : 0);
        }
        switch (c.op) {
            case Clause::Op::Eq:
                return order == 0;
            case Clause::Op::Ne:
                return order != 0;
            case Clause::Op::Lt:
                return order < 0;
            case Clause::Op::Gt:
                return order > 0;
            case Clause::Op::Le:
                return order <= 0;
            case Clause::Op::Ge:
                return order >= 0;
        }
        return false;
    }

    const ClauseValueSource& values_;
};

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

}  // namespace

// ---- FindExpression -------------------------------------------------------------------

FindExpression::FindExpression() = default;
FindExpression::FindExpression(FindExpression&&) noexcept = default;
FindExpression& FindExpression::operator=(FindExpression&&) noexcept = default;
FindExpression::~FindExpression() = default;

std::optional<FindExpression> FindExpression::Parse(std::string_view expression) {
    std::string_view patternText = expression;
    std::string_view clauseText;
    bool hasClause = false;
    if (const std::size_t brace = expression.find('{'); brace != std::string_view::npos) {
        const std::string_view rest = Trimmed(expression.substr(brace));
        if (rest.size() < 2 || rest.back() != '}')
            return std::nullopt;
        clauseText = rest.substr(1, rest.size() - 2);
        patternText = expression.substr(0, brace);
        hasClause = true;
    }
    patternText = Trimmed(patternText);
    if (patternText.empty())
        return std::nullopt;

    auto pattern = PatternParser(patternText).Parse();
    if (!pattern)
        return std::nullopt;
    FindExpression result;
    result.pattern_ = std::make_unique<Pattern>(std::move(*pattern));
    if (hasClause) {
        auto clause = ClauseParser(clauseText).Parse();
        if (!clause)
            return std::nullopt;
        result.clause_ = std::make_unique<Clause>(std::move(*clause));
    }
    return result;
}

bool FindExpression::MatchesName(std::string_view name) const {
    Positions start(name.size() + 1, false);
    start[0] = true;
    return Step(*pattern_, name, start)[name.size()];
}

bool FindExpression::HasClause() const {
    return clause_ != nullptr;
}

bool FindExpression::ClauseHolds(const ClauseValueSource& values) const {
    if (!clause_)
        return true;
    ClauseEvaluator evaluator(values);
    const bool holds = evaluator.Holds(*clause_);
    return holds && !evaluator.failed;
}

}  // namespace visa

/*
 * Turns a find expression into a matcher for names and a condition on attributes.
 * FindExpression::Parse cuts the text at the first "{": PatternParser makes a tree of Nodes from
 * the left part, Compiler flattens that tree into instructions, and ClauseParser makes a tree of
 * Clauses from what the braces hold. MatchesName then runs the instructions over a name, while
 * ClauseHolds walks the clause tree and fetches values through the caller's function. Instructions
 * refer to character sets by index, so program and sets belong together in one Pattern.
 */
#include "FindExpression.h"

#include <bitset>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <vector>

#include "win/Text.h"

namespace visa {

// ---- Pattern --------------------------------------------------------------------------

// The pattern is compiled into a program of a nondeterministic automaton and run over the
// name one character at a time with the set of live states, so matching costs at most the
// name's length times the program's length whatever the pattern.
struct FindExpression::Pattern {
    // Char, Any and Set consume one character and continue at the instruction after them. Split
    // and Jump consume nothing and are followed at once by AddState. Match has no successor, so a
    // state on it dies when a further character comes.
    enum class Op { Char, Any, Set, Split, Jump, Match };
    struct Inst {
        Op op = Op::Match;
        char c = 0;              // Char, folded to lower case
        std::size_t target = 0;  // Set: index into sets; Split, Jump: next state
        std::size_t other = 0;   // Split: the second next state
    };
    std::vector<Inst> program;
    std::vector<std::bitset<256>> sets;  // both cases present
};

namespace {

using Pattern = FindExpression::Pattern;

// Groups nested deeper than this make the expression malformed; it bounds every recursion
// over the parsed expression.
constexpr int kMaxDepth = 64;

// The parsed form before compiling; its depth is bounded by kMaxDepth.
struct Node {
    // Char uses c, Set uses set, and the other kinds except Any keep children in parts: Star and
    // Plus exactly one, Either at least two, Sequence possibly none, which matches the empty text.
    enum class Kind { Char, Any, Set, Sequence, Either, Star, Plus };
    Kind kind = Kind::Sequence;
    char c = 0;
    std::size_t set = 0;
    std::vector<Node> parts;
};

Node MakeNode(Node::Kind kind) {
    Node n;
    n.kind = kind;
    return n;
}

// Recursive descent without backtracking: Alternatives splits at "|", Sequence joins atoms, and
// Atom reads one element, going back to Alternatives for a group. An empty optional is handed up
// as the sign of a malformed pattern. The text and the set table are borrowed and must outlive the
// parser.
class PatternParser {
  public:
    PatternParser(std::string_view text, std::vector<std::bitset<256>>& sets)
        : text_(text), sets_(sets) {}

    std::optional<Node> Parse() {
        auto result = Alternatives(0);
        // Alternatives also stops at a ")" that no group opened, so leftover text means a stray
        // one: "a)b" ends with pos_ at 1 of 3 and is refused.
        if (!result || pos_ != text_.size())
            return std::nullopt;
        return result;
    }

  private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    // Needs a character to be left, since indexing a string_view does not check the range.
    char Peek() const { return text_[pos_]; }

    std::optional<Node> Alternatives(int depth) {
        if (depth > kMaxDepth)
            return std::nullopt;
        Node either = MakeNode(Node::Kind::Either);
        for (;;) {
            auto sequence = Sequence(depth);
            if (!sequence)
                return std::nullopt;
            // The sequence may be empty, so "a|" matches both "a" and the empty name.
            either.parts.push_back(std::move(*sequence));
            if (AtEnd() || Peek() != '|')
                break;
            ++pos_;
        }
        // Without a "|" the sequence stands for itself, which spares the tree a level.
        if (either.parts.size() == 1)
            return std::move(either.parts.front());
        return either;
    }

    std::optional<Node> Sequence(int depth) {
        Node sequence = MakeNode(Node::Kind::Sequence);
        while (!AtEnd() && Peek() != '|' && Peek() != ')') {
            auto atom = Atom(depth);
            if (!atom)
                return std::nullopt;
            // A run of marks is one mark: "a**" is "a*", "a+*" and "a*+" are "a*".
            bool marked = false;
            bool star = false;
            // Folding the run in a loop keeps it out of the recursion: a thousand marks add one
            // node level, which matters because kMaxDepth counts groups and not marks.
            while (!AtEnd() && (Peek() == '*' || Peek() == '+')) {
                star = star || Peek() == '*';
                marked = true;
                ++pos_;
            }
            if (marked) {
                Node repeat = MakeNode(star ? Node::Kind::Star : Node::Kind::Plus);
                repeat.parts.push_back(std::move(*atom));
                atom = std::move(repeat);
            }
            sequence.parts.push_back(std::move(*atom));
        }
        return sequence;
    }

    std::optional<Node> Atom(int depth) {
        // Sequence has already checked that a character is left and that it is neither "|" nor
        // ")", so this read is in range.
        const char c = text_[pos_++];
        switch (c) {
            case '*':
            case '+':
                return std::nullopt;  // nothing to repeat
            case '?':
                return MakeNode(Node::Kind::Any);
            case '(': {
                auto inner = Alternatives(depth + 1);
                if (!inner || AtEnd() || Peek() != ')')
                    return std::nullopt;
                ++pos_;
                return inner;
            }
            case '[':
                return Set();
            case '\\':
                // A "\" at the very end has nothing to escape and makes the pattern malformed.
                if (AtEnd())
                    return std::nullopt;
                return Literal(text_[pos_++]);
            default:
                return Literal(c);
        }
    }

    static Node Literal(char c) {
        Node n = MakeNode(Node::Kind::Char);
        n.c = win::ToLowerAscii(c);
        return n;
    }

    // Reads a list from behind its "[" to the closing "]". Both cases of a listed character go
    // into the set, so Run can test a name's character unfolded: "[a-c]" holds a, b, c, A, B and
    // C. "[]", "[^]" and a list without its "]" are malformed.
    std::optional<Node> Set() {
        std::bitset<256> set;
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
            // A "-" forms a range only between two members. In "[a-]" it is followed by "]" and is
            // read on the next pass as a member itself; in "[-a]" it is read as first.
            if (pos_ + 1 < text_.size() && Peek() == '-' && text_[pos_ + 1] != ']') {
                pos_++;
                last = text_[pos_++];
                if (last == '\\') {
                    if (AtEnd())
                        return std::nullopt;
                    last = text_[pos_++];
                }
                // A reversed range such as "[z-a]" is malformed, not empty. Comparing as unsigned
                // places characters from 128 up after ASCII even where char is signed.
                if (static_cast<unsigned char>(last) < static_cast<unsigned char>(first)) {
                    return std::nullopt;
                }
            }
            // The counter is wider than a character: with last at 255, an unsigned char would wrap
            // to 0 and the loop would not end.
            for (unsigned ch = static_cast<unsigned char>(first);
                 ch <= static_cast<unsigned char>(last); ++ch) {
                set.set(static_cast<unsigned char>(win::ToLowerAscii(char(ch))));
                set.set(static_cast<unsigned char>(win::ToUpperAscii(char(ch))));
            }
            any = true;
        }
        if (!any)
            return std::nullopt;
        // Flipping after both cases are in makes "[^a]" refuse "A" as well as "a".
        if (negate)
            set.flip();
        Node n = MakeNode(Node::Kind::Set);
        n.set = sets_.size();
        sets_.push_back(set);
        return n;
    }

    std::string_view text_;
    std::vector<std::bitset<256>>& sets_;
    std::size_t pos_ = 0;
};

// Emits a node so that control enters at its first instruction and leaves at the position just
// after its last. Pieces therefore join by being emitted one after another, and forward targets
// are filled in once the end of a piece is known.
class Compiler {
  public:
    explicit Compiler(std::vector<Pattern::Inst>& program) : program_(program) {}

    void Emit(const Node& n) {
        switch (n.kind) {
            case Node::Kind::Char:
                Add(Pattern::Op::Char).c = n.c;
                return;
            case Node::Kind::Any:
                Add(Pattern::Op::Any);
                return;
            case Node::Kind::Set:
                Add(Pattern::Op::Set).target = n.set;
                return;
            case Node::Kind::Sequence:
                for (const Node& part : n.parts)
                    Emit(part);
                return;
            // "a|b" followed by Match gives 0 Split(1, 3), 1 Char a, 2 Jump 4, 3 Char b, 4 Match.
            // With more alternatives, the second target of one Split is the Split of the next.
            case Node::Kind::Either: {
                std::vector<std::size_t> jumps;
                for (std::size_t i = 0; i + 1 < n.parts.size(); ++i) {
                    const std::size_t split = Here();
                    Add(Pattern::Op::Split).target = split + 1;
                    Emit(n.parts[i]);
                    jumps.push_back(Here());
                    Add(Pattern::Op::Jump);
                    // Goes through the index, not a reference kept from Add, because the Emit in
                    // between can grow program_ and move its instructions.
                    program_[split].other = Here();
                }
                Emit(n.parts.back());
                for (const std::size_t jump : jumps)
                    program_[jump].target = Here();
                return;
            }
            // "a*" gives 0 Split(1, 3), 1 Char a, 2 Jump 0. The Split stands before the body, so
            // the body can be skipped altogether.
            case Node::Kind::Star: {
                const std::size_t split = Here();
                Add(Pattern::Op::Split).target = split + 1;
                Emit(n.parts.front());
                Add(Pattern::Op::Jump).target = split;
                program_[split].other = Here();
                return;
            }
            case Node::Kind::Plus: {
                const std::size_t start = Here();
                Emit(n.parts.front());
                // The body stands before the Split and so runs at least once: "a+" gives 0 Char a,
                // 1 Split(0, 2). The reference stays valid because nothing more is added before
                // its last use.
                Pattern::Inst& split = Add(Pattern::Op::Split);
                split.target = start;
                split.other = Here();
                return;
            }
        }
    }

    // Has to follow the last Emit: targets that point past the end of the tree, and the step to at
    // + 1 in Run, need this instruction to land on.
    void Finish() { Add(Pattern::Op::Match); }

  private:
    std::size_t Here() const { return program_.size(); }
    Pattern::Inst& Add(Pattern::Op op) {
        program_.emplace_back().op = op;
        return program_.back();
    }

    std::vector<Pattern::Inst>& program_;
};

// Adds state `pc` and every state reachable from it without reading a character to `live`;
// states already marked with `generation` are not added twice.
void AddState(const Pattern& p, std::size_t pc, std::size_t generation,
              std::vector<std::size_t>& marks, std::vector<std::size_t>& live,
              std::vector<std::size_t>& pending) {
    // The stack belongs to the caller and is empty on entry and on return; reusing it saves an
    // allocation for each call.
    pending.push_back(pc);
    while (!pending.empty()) {
        const std::size_t at = pending.back();
        pending.pop_back();
        // The mark also ends loops that read nothing. "()*" compiles to 0 Split(1, 2), 1 Jump 0,
        // and the second arrival at 0 is skipped here.
        if (marks[at] == generation)
            continue;
        marks[at] = generation;
        const Pattern::Inst& inst = p.program[at];
        switch (inst.op) {
            case Pattern::Op::Jump:
                pending.push_back(inst.target);
                break;
            case Pattern::Op::Split:
                pending.push_back(inst.other);
                pending.push_back(inst.target);
                break;
            default:
                live.push_back(at);
                break;
        }
    }
}

// Follows all live states at once. For "a+", compiled to Char, Split, Match, the run starts with
// state 0; after one "a" the Split leads to states 0 and 2, and 2 is Match, so "a" and "aa"
// succeed. On "ab" neither state accepts "b", the set becomes empty and the run stops early.
bool Run(const Pattern& p, std::string_view s) {
    std::vector<std::size_t> marks(p.program.size(), 0);
    std::vector<std::size_t> live;
    std::vector<std::size_t> next;
    std::vector<std::size_t> pending;
    // Marks start at 0 and generations at 1, so nothing counts as visited at first. Raising the
    // generation for each character invalidates the old marks without rewriting them.
    std::size_t generation = 1;
    AddState(p, 0, generation, marks, live, pending);
    for (const char c : s) {
        ++generation;
        next.clear();
        for (const std::size_t at : live) {
            const Pattern::Inst& inst = p.program[at];
            const bool ok = inst.op == Pattern::Op::Any ||
                            (inst.op == Pattern::Op::Char && win::ToLowerAscii(c) == inst.c) ||
                            (inst.op == Pattern::Op::Set &&
                             p.sets[inst.target].test(static_cast<unsigned char>(c)));
            if (ok)
                AddState(p, at + 1, generation, marks, next, pending);
        }
        live.swap(next);
        if (live.empty())
            return false;
    }
    // Match is looked for only after the last character, which is what makes the pattern cover the
    // whole name.
    for (const std::size_t at : live) {
        if (p.program[at].op == Pattern::Op::Match)
            return true;
    }
    return false;
}

}  // namespace

// ---- Clause ---------------------------------------------------------------------------

struct FindExpression::Clause {
    // Or, And and Not use parts, Not with exactly one. Compare uses the remaining fields, and
    // literalIsText tells whether text or number holds the literal.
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

// Precedence follows from the call chain: Or joins And operands, And joins Not operands, and Not
// reads a comparison or returns to Or inside parentheses. With p, q and r as comparisons, "p || q
// && r" becomes Or(p, And(q, r)).
class ClauseParser {
  public:
    explicit ClauseParser(std::string_view text) : text_(text) {}

    std::optional<Clause> Parse() {
        auto result = Or(0);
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
    // Skips blanks even when the token is absent, but otherwise moves only on a match, so callers
    // can try one token after another. At the end of the text substr gives an empty view, which
    // equals none of the tokens.
    bool Take(std::string_view token) {
        SkipBlanks();
        if (text_.substr(pos_, token.size()) != token)
            return false;
        pos_ += token.size();
        return true;
    }

    std::optional<Clause> Joined(Clause::Kind kind, std::string_view token,
                                 std::optional<Clause> (ClauseParser::*operand)(int), int depth) {
        Clause joined = MakeClause(kind);
        for (;;) {
            auto part = (this->*operand)(depth);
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

    std::optional<Clause> Or(int depth) {
        return Joined(Clause::Kind::Or, "||", &ClauseParser::And, depth);
    }
    std::optional<Clause> And(int depth) {
        return Joined(Clause::Kind::And, "&&", &ClauseParser::Not, depth);
    }

    // Each "!" and each "(" nests one level deeper.
    std::optional<Clause> Not(int depth) {
        // This one check bounds the recursion of the whole clause parser, since the ways back
        // down, "!" and "(", both come through here with depth + 1.
        if (depth > kMaxDepth)
            return std::nullopt;
        SkipBlanks();
        // "!" alone negates; "!=" never starts an operand.
        if (pos_ < text_.size() && text_[pos_] == '!' && text_.substr(pos_, 2) != "!=") {
            ++pos_;
            auto inner = Not(depth + 1);
            if (!inner)
                return std::nullopt;
            Clause negation = MakeClause(Clause::Kind::Not);
            negation.parts.push_back(std::move(*inner));
            return negation;
        }
        if (Take("(")) {
            auto inner = Or(depth + 1);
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
        // An attribute name cannot be empty or begin with a digit, so the literal has to stand on
        // the right: "4 < VI_ATTR_TRIG_ID" is malformed.
        if (pos_ == start || std::isdigit(static_cast<unsigned char>(text_[start]))) {
            return std::nullopt;
        }
        c.attribute = std::string(text_.substr(start, pos_ - start));
        // Two-character operators first.
        static constexpr std::pair<std::string_view, Clause::Op> kOps[] = {
            {"==", Clause::Op::Eq}, {"!=", Clause::Op::Ne}, {"<=", Clause::Op::Le},
            {">=", Clause::Op::Ge}, {"<", Clause::Op::Lt},  {">", Clause::Op::Gt}};
        bool found = false;
        // If "<" were tried before "<=", it would match and leave the "=" for Literal to fail on.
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

    // Fills text or number in c and returns false when no complete literal stands here, which
    // includes a text without its closing quote.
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
                // The escaped character is appended without being compared to the quote, so \"
                // puts a quote into the text instead of ending it.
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
        // from_chars accepts neither a "0x" prefix nor, for an unsigned type, a sign, so both are
        // taken off beforehand. "-0x10" gives base 16, magnitude 16 and number -16.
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
        // Keeps the cast and the negation within range. The smallest literal is therefore
        // -INT64_MAX; INT64_MIN itself is refused.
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

// Applies width and sign to the raw bits: 0xFFFF at width 16 is -1 when signed and 65535 when not.
// Width 64 is handled first because shifting a 64-bit value by 64 is undefined; the width must be
// at least 1.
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

    // Kept apart from the result because Not would turn the false of a failed comparison into
    // true. If VI_ATTR_TRIG_ID is missing, "!(VI_ATTR_TRIG_ID == 1)" makes Holds return true, and
    // this flag lets ClauseHolds still answer false.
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
        // Covers a missing attribute as well as a text compared with a number, whichever side is
        // the text.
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
            // For texts, 1 means different and not greater, which is why the ordering operators
            // are refused above.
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
// Defined here because destroying the unique_ptr members needs the complete Pattern and Clause,
// which the header only declares. Moving leaves pattern_ null in the source, so MatchesName must
// not be called on a moved-from object.
FindExpression::FindExpression(FindExpression&&) noexcept = default;
FindExpression& FindExpression::operator=(FindExpression&&) noexcept = default;
FindExpression::~FindExpression() = default;

std::optional<FindExpression> FindExpression::Parse(std::string_view expression) {
    std::string_view patternText = expression;
    std::string_view clauseText;
    bool hasClause = false;
    if (const std::size_t brace = expression.find('{'); brace != std::string_view::npos) {
        const std::string_view rest = Trimmed(expression.substr(brace));
        // Blanks after the closing brace have been trimmed; other text there, or no closing brace,
        // makes the expression malformed. An empty "{}" passes this test and is refused by
        // ClauseParser.
        if (rest.size() < 2 || rest.back() != '}')
            return std::nullopt;
        clauseText = rest.substr(1, rest.size() - 2);
        patternText = expression.substr(0, brace);
        hasClause = true;
    }
    patternText = Trimmed(patternText);
    // A clause cannot stand alone: "{...}" without a pattern before it is malformed.
    if (patternText.empty())
        return std::nullopt;

    auto pattern = std::make_unique<Pattern>();
    const auto tree = PatternParser(patternText, pattern->sets).Parse();
    if (!tree)
        return std::nullopt;
    Compiler compiler(pattern->program);
    compiler.Emit(*tree);
    compiler.Finish();
    FindExpression result;
    result.pattern_ = std::move(pattern);
    if (hasClause) {
        auto clause = ClauseParser(clauseText).Parse();
        if (!clause)
            return std::nullopt;
        result.clause_ = std::make_unique<Clause>(std::move(*clause));
    }
    return result;
}

bool FindExpression::MatchesName(std::string_view name) const {
    return Run(*pattern_, name);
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

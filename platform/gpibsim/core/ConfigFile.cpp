/*
 * Turns the configuration text into setups in one pass, with a check at the end. Parse feeds
 * numbered lines to Parser, which keeps at most one section open and sends each key to it. A
 * finished board goes straight to the result, while instruments wait in a list until Finish has
 * seen all boards, so an instrument may come before its board in the text. Errors do not stop the
 * parse; they are collected as problems.
 */
#include "core/ConfigFile.h"

#include <optional>

#include "core/Text.h"

namespace gpibsim {

namespace {

// Letter case is ignored: "lmx2" gives LMX board 2, while "LMX4" and "LMX02" give nothing.
std::optional<BoardId> BoardName(std::string_view name) {
    const std::string upper = text::Upper(name);
    if (upper == "INES") {
        return InesBoard();
    }
    if (upper.size() == 4 && upper.starts_with("LMX") && upper[3] >= '0' && upper[3] <= '3') {
        return LmxBoard(upper[3] - '0');
    }
    return std::nullopt;
}

std::optional<bool> YesNo(std::string_view value) {
    const std::string upper = text::Upper(value);
    if (upper == "YES" || upper == "TRUE" || upper == "1") {
        return true;
    }
    if (upper == "NO" || upper == "FALSE" || upper == "0") {
        return false;
    }
    return std::nullopt;
}

// Both limits are allowed: with 0 and 30, the value 30 passes and 31 gives nothing, just as text
// that is not a number does.
std::optional<long> InRange(std::string_view value, long low, long high) {
    const auto number = text::Number(value);
    if (!number || *number < low || *number > high) {
        return std::nullopt;
    }
    return number;
}

class Parser {
  public:
    explicit Parser(ConfigFile& out) : out_(out) {}

    void Line(int number, std::string_view line) {
        line_ = number;
        line = text::Trim(line);
        // Comments are recognised only at the start of the trimmed line; a ";" or "#" further on
        // belongs to the key or value.
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            return;
        }
        if (line.front() == '[') {
            Section(line);
            return;
        }
        // The first "=" splits the line, so a value may contain more of them but a key cannot.
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            Problem("not a key = value line");
            return;
        }
        const std::string_view key = text::Trim(line.substr(0, equals));
        std::string_view value = text::Trim(line.substr(equals + 1));
        // The length check keeps a single quote character from counting as both the opening and
        // the closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        // Keys under a rejected header are dropped silently, because the header has already been
        // reported. Only keys before the first header reach the last branch.
        if (board_) {
            BoardKey(key, value);
        } else if (instrument_) {
            InstrumentKey(key, value);
        } else if (!skipping_) {
            Problem("key outside a section");
        }
    }

    void Finish() {
        // No header follows the last section, so it is closed here; without this it would be lost.
        EndSection();
        for (std::size_t i = 0; i < found_.size(); ++i) {
            const InstrumentSetup& setup = found_[i];
            line_ = foundLines_[i];
            if (!Known(setup.board)) {
                Problem("instrument " + setup.name + " names a board without a section");
            } else if (Taken(setup)) {
                Problem("instrument " + setup.name + " takes an address already in use");
            } else {
                out_.instruments.push_back(setup);
            }
        }
    }

  private:
    bool Known(const BoardId& id) const {
        for (const BoardSetup& board : out_.boards) {
            if (board.id == id) {
                return true;
            }
        }
        return false;
    }

    bool Taken(const InstrumentSetup& setup) const {
        for (const InstrumentSetup& other : out_.instruments) {
            if (other.board == setup.board && other.address == setup.address) {
                return true;
            }
        }
        return false;
    }

    void Section(std::string_view line) {
        // The previous section must be stored before the new header is examined, since the checks
        // for duplicates below search the stored boards and instruments.
        EndSection();
        // A lone "[" is caught here as well, so the text is at least two characters long when the
        // brackets are cut off below.
        if (line.back() != ']') {
            Problem("section header without ]");
            skipping_ = true;
            return;
        }
        const std::string_view inner = text::Trim(line.substr(1, line.size() - 2));
        // Only the first blank separates kind and name: "Instrument Meter A" gives the name "Meter
        // A". Without a blank, the kind is the whole text and the name is empty.
        const auto blank = inner.find_first_of(" \t");
        const std::string_view kind = inner.substr(0, blank);
        const std::string_view name =
            blank == std::string_view::npos ? std::string_view() : text::Trim(inner.substr(blank));
        // Skipping is assumed until a header is accepted, so each rejection below can simply
        // leave.
        skipping_ = true;
        if (text::Same(kind, "Board")) {
            const auto id = BoardName(name);
            if (!id) {
                Problem("unknown board " + std::string(name));
            } else if (Known(*id)) {
                Problem("second section for board " + std::string(name));
            } else {
                board_ = BoardSetup{};
                board_->id = *id;
                skipping_ = false;
            }
        } else if (text::Same(kind, "Instrument") && !name.empty()) {
            // Only stored instruments are compared, so the name of one dropped for lacking Board
            // or Address can be used again.
            for (const InstrumentSetup& other : found_) {
                if (text::Same(other.name, name)) {
                    Problem("second section for instrument " + std::string(name));
                    return;
                }
            }
            instrument_ = InstrumentSetup{};
            instrument_->name = name;
            hasBoard_ = hasAddress_ = false;
            sectionLine_ = line_;
            skipping_ = false;
        } else {
            Problem("unknown section " + std::string(inner));
        }
    }

    // Does nothing when no section is open, as at the first header. A board is stored even if some
    // of its keys were bad, with those fields left as they were.
    void EndSection() {
        if (board_) {
            out_.boards.push_back(*board_);
            board_.reset();
        }
        if (instrument_) {
            if (!hasBoard_ || !hasAddress_) {
                line_ = sectionLine_;
                Problem("instrument " + instrument_->name + " needs Board and Address");
            } else {
                found_.push_back(*instrument_);
                foundLines_.push_back(sectionLine_);
            }
            instrument_.reset();
        }
    }

    // A repeated key overwrites the earlier value. Io under an LMX board falls through to the
    // unknown key report.
    void BoardKey(std::string_view key, std::string_view value) {
        bool ok = true;
        if (text::Same(key, "Present")) {
            ok = Set(board_->present, YesNo(value));
        } else if (text::Same(key, "SystemController")) {
            ok = Set(board_->systemController, YesNo(value));
        } else if (text::Same(key, "Address")) {
            ok = Set(board_->address, InRange(value, 0, 30));
        } else if (text::Same(key, "Io") && board_->id.family == Family::Ines) {
            ok = Set(board_->io, InRange(value, 0, 0xFFFF));
        } else {
            Problem("unknown board key " + std::string(key));
            return;
        }
        if (!ok) {
            Problem("bad value for " + std::string(key));
        }
    }

    void InstrumentKey(std::string_view key, std::string_view value) {
        InstrumentSetup& setup = *instrument_;
        bool ok = true;
        // Queries are tested first, so a key holding "?" is never matched against the setting
        // names. A repeated query is reported and the first answer stays.
        if (key.find('?') != std::string_view::npos) {
            for (const auto& [query, answer] : setup.answers) {
                if (text::Same(query, key)) {
                    Problem("second answer for " + std::string(key));
                    return;
                }
            }
            setup.answers[std::string(key)] = text::Unescape(value);
        } else if (text::Same(key, "Board")) {
            const auto id = BoardName(value);
            ok = Set(setup.board, id);
            hasBoard_ = ok;
        } else if (text::Same(key, "Address")) {
            ok = Set(setup.address.primary, InRange(value, 0, 30));
            // A later bad value withdraws an earlier good one: "Address = 5" followed by "Address
            // = 99" leaves 5 in the setup but clears the flag, and EndSection then drops the
            // instrument.
            hasAddress_ = ok;
        } else if (text::Same(key, "Secondary")) {
            // A bad secondary is reported but does not drop the instrument, unlike a bad Board or
            // Address.
            ok = Set(setup.address.secondary, InRange(value, 0, 30));
        } else if (text::Same(key, "StatusByte")) {
            ok = Set(setup.statusByte, InRange(value, 0, 255));
        } else if (text::Same(key, "Eos")) {
            ok = Set(setup.eos, InRange(value, 0, 255));
        } else if (text::Same(key, "Terminator")) {
            setup.terminator = text::Unescape(value);
        } else {
            Problem("unknown instrument key " + std::string(key));
            return;
        }
        if (!ok) {
            Problem("bad value for " + std::string(key));
        }
    }

    // Leaves the target unchanged when there is no value. The cast may narrow a long to the
    // field's type, so numbers must have passed InRange first.
    template <typename T, typename V>
    static bool Set(T& target, const std::optional<V>& value) {
        if (!value) {
            return false;
        }
        target = static_cast<T>(*value);
        return true;
    }

    void Problem(const std::string& what) {
        out_.problems.push_back("line " + std::to_string(line_) + ": " + what);
    }

    // Refers to the caller's object, which must outlive the parser.
    ConfigFile& out_;
    int line_ = 0;
    int sectionLine_ = 0;
    bool skipping_ = false;
    bool hasBoard_ = false;
    bool hasAddress_ = false;
    std::optional<BoardSetup> board_;
    std::optional<InstrumentSetup> instrument_;
    // found_ and foundLines_ run in parallel: EndSection appends to both together, and Finish
    // reads them by the same index.
    std::vector<InstrumentSetup> found_;
    std::vector<int> foundLines_;
};

}  // namespace

ConfigFile ConfigFile::Parse(std::string_view text) {
    ConfigFile out;
    Parser parser(out);
    int number = 0;
    // Blank lines are counted too, so the numbers match the text. A last line without a newline is
    // still parsed, and a final newline adds no extra line.
    while (!text.empty()) {
        const auto end = text.find('\n');
        parser.Line(++number, text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    parser.Finish();
    return out;
}

}  // namespace gpibsim

/*
 * Carries out one tvvisa command through the VISA API. Run checks the verb, the argument count
 * and, for attr, the attribute and value before anything is opened; then the default resource
 * manager is opened and, except for find, the named resource. Each step answers 0 to go on or
 * non-zero to stop, and Check turns VISA statuses into those codes. Answers go to the out stream,
 * messages to err.
 */
#include "TvvisaCommand.h"

#include <charconv>
#include <cstring>
#include <optional>

#include "visa/StatusText.h"
#include "visa/Visa.h"
#include "win/Text.h"

namespace visa {

namespace {

constexpr const char* kUsage =
    "usage: tvvisa find EXPR\n"
    "       tvvisa write RSRC TEXT\n"
    "       tvvisa read RSRC\n"
    "       tvvisa query RSRC TEXT\n"
    "       tvvisa attr RSRC NAME [VALUE]\n";

// Reads stop at this many bytes even when the device has more.
constexpr ViUInt32 kMaxAnswer = 1 << 20;

// How an attribute's value lies in the buffer viGetAttribute fills; GetAttribute picks the width,
// the sign and the way of printing by it.
enum class Kind { Text, U8, U16, I16, U32 };

struct AttributeName {
    const char* name;
    ViAttr id;
    Kind kind;
};

// The # operator takes the argument before macro expansion, so the string is the attribute's name
// even where the name is itself a macro for a number.
#define ATTR(name, kind) \
    { #name, name, Kind::kind }
constexpr AttributeName kAttributes[] = {
    ATTR(VI_ATTR_RSRC_CLASS, Text),
    ATTR(VI_ATTR_RSRC_NAME, Text),
    ATTR(VI_ATTR_RSRC_IMPL_VERSION, U32),
    ATTR(VI_ATTR_RSRC_LOCK_STATE, U32),
    ATTR(VI_ATTR_MAX_QUEUE_LENGTH, U32),
    ATTR(VI_ATTR_SEND_END_EN, U16),
    ATTR(VI_ATTR_TERMCHAR, U8),
    ATTR(VI_ATTR_TMO_VALUE, U32),
    ATTR(VI_ATTR_GPIB_READDR_EN, U16),
    ATTR(VI_ATTR_IO_PROT, U16),
    ATTR(VI_ATTR_DMA_ALLOW_EN, U16),
    ATTR(VI_ATTR_SUPPRESS_END_EN, U16),
    ATTR(VI_ATTR_TERMCHAR_EN, U16),
    ATTR(VI_ATTR_GPIB_ATN_STATE, I16),
    ATTR(VI_ATTR_GPIB_ADDR_STATE, I16),
    ATTR(VI_ATTR_GPIB_CIC_STATE, U16),
    ATTR(VI_ATTR_GPIB_NDAC_STATE, I16),
    ATTR(VI_ATTR_GPIB_SRQ_STATE, I16),
    ATTR(VI_ATTR_GPIB_SYS_CNTRL_STATE, U16),
    ATTR(VI_ATTR_GPIB_HS488_CBL_LEN, I16),
    ATTR(VI_ATTR_INTF_INST_NAME, Text),
    ATTR(VI_ATTR_RSRC_SPEC_VERSION, U32),
    ATTR(VI_ATTR_INTF_TYPE, U16),
    ATTR(VI_ATTR_GPIB_PRIMARY_ADDR, U16),
    ATTR(VI_ATTR_GPIB_SECONDARY_ADDR, U16),
    ATTR(VI_ATTR_RSRC_MANF_NAME, Text),
    ATTR(VI_ATTR_RSRC_MANF_ID, U16),
    ATTR(VI_ATTR_INTF_NUM, U16),
    ATTR(VI_ATTR_TRIG_ID, I16),
    ATTR(VI_ATTR_GPIB_REN_STATE, I16),
    ATTR(VI_ATTR_GPIB_UNADDR_EN, U16),
};
#undef ATTR

// Accepts an optional sign and then decimal or 0x digits, and the whole text must be used up:
// "-0x10" gives -16 and "010" gives 10, while "12ab", "0x", "+-5" and an empty text give nullopt.
// Digits that overflow 64 bits are refused too, through the error from from_chars.
std::optional<long long> ParseNumber(const std::string& text) {
    std::string_view s = text;
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    if (error != std::errc() || end != s.data() + s.size() || s.empty())
        return std::nullopt;
    return negative ? -static_cast<long long>(value) : static_cast<long long>(value);
}

// A known attribute by name (without regard to case), or any id given as a number.
std::optional<AttributeName> FindAttribute(const std::string& name) {
    for (const AttributeName& a : kAttributes) {
        if (win::SameText(a.name, name))
            return a;
    }
    if (const auto id = ParseNumber(name)) {
        // An id given as a number is read as U32 even when the table lists that id with another
        // kind.
        return AttributeName{"", static_cast<ViAttr>(*id), Kind::U32};
    }
    return std::nullopt;
}

// Serves a single command: Open fills rm_ and vi_ once, and the later steps use them. The streams
// are held by reference and must outlive the object.
class Command {
  public:
    Command(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
    // Under the VISA rules, closing the resource manager session also closes the sessions and find
    // lists opened through it, so vi_ needs no close of its own. When the command line was wrong,
    // rm_ is still VI_NULL and nothing is closed.
    ~Command() {
        if (rm_ != VI_NULL)
            viClose(rm_);
    }

    int Run(const std::vector<std::string>& args) {
        if (args.empty())
            return Usage();
        const std::string& verb = args[0];
        if (verb == "find" && args.size() == 2)
            return Find(args[1]);
        // A failed Open skips the Write. The || makes the result 0 or 1, which are the only codes
        // these steps give, so no exit code is lost.
        if (verb == "write" && args.size() == 3)
            return Open(args[1]) || Write(args[2]);
        if (verb == "read" && args.size() == 2)
            return Open(args[1]) || Read();
        if (verb == "query" && args.size() == 3)
            return Open(args[1]) || Write(args[2]) || Read();
        if (verb == "attr" && (args.size() == 3 || args.size() == 4)) {
            // Attribute and value are parsed before Open, so a mistyped one ends with 2 and no
            // session is opened.
            const auto attribute = FindAttribute(args[2]);
            if (!attribute) {
                err_ << "tvvisa: unknown attribute " << args[2] << "\n";
                return 2;
            }
            if (args.size() == 3)
                return Open(args[1]) || GetAttribute(*attribute);
            const auto value = ParseNumber(args[3]);
            if (!value) {
                err_ << "tvvisa: not a number: " << args[3] << "\n";
                return 2;
            }
            return Open(args[1]) || SetAttribute(*attribute, *value);
        }
        return Usage();
    }

  private:
    int Usage() {
        err_ << kUsage;
        return 2;
    }

    // 1 after reporting a failure; warnings are reported and pass.
    int Check(const char* operation, ViStatus status) {
        if (status == VI_SUCCESS)
            return 0;
        err_ << "tvvisa: " << operation << ": " << StatusName(status) << "\n";
        return status < 0 ? 1 : 0;
    }

    int OpenManager() { return Check("viOpenDefaultRM", viOpenDefaultRM(&rm_)); }

    int Open(const std::string& resource) {
        if (int failed = OpenManager())
            return failed;
        return Check("viOpen", viOpen(rm_, resource.c_str(), VI_NO_LOCK, 0, &vi_));
    }

    int Find(const std::string& expression) {
        if (int failed = OpenManager())
            return failed;
        ViFindList list = VI_NULL;
        ViUInt32 count = 0;
        ViChar name[VI_FIND_BUFLEN] = {};
        if (int failed =
                Check("viFindRsrc", viFindRsrc(rm_, expression.c_str(), &list, &count, name))) {
            return failed;
        }
        out_ << name << "\n";
        // viFindRsrc has already put the first match in name, so the loop starts at 1: a count of
        // 3 takes two viFindNext calls.
        for (ViUInt32 i = 1; i < count; ++i) {
            if (int failed = Check("viFindNext", viFindNext(list, name)))
                return failed;
            out_ << name << "\n";
        }
        viClose(list);
        return 0;
    }

    // Sends exactly the bytes of the argument; no line end is added.
    int Write(const std::string& text) {
        ViUInt32 written = 0;
        return Check("viWrite", viWrite(vi_, reinterpret_cast<ViConstBuf>(text.data()),
                                        static_cast<ViUInt32>(text.size()), &written));
    }

    // Gathers the answer in chunks of 1024 bytes for as long as viRead reports VI_SUCCESS_MAX_CNT:
    // 2500 bytes arrive as 1024, 1024 and 452. The limit is tested after each append, so 1024 full
    // chunks, which are exactly kMaxAnswer, end the loop.
    int Read() {
        std::string answer;
        for (;;) {
            ViByte chunk[1024];
            ViUInt32 got = 0;
            const ViStatus status = viRead(vi_, chunk, sizeof chunk, &got);
            // Only failures go through Check. Other positive statuses, such as a read ended by the
            // termination character, are normal here, and Check would print them as warnings.
            // After a failure, the chunks gathered so far are not printed.
            if (status < 0)
                return Check("viRead", status);
            answer.append(reinterpret_cast<const char*>(chunk), got);
            // A full chunk may leave more to read.
            if (status != VI_SUCCESS_MAX_CNT || answer.size() >= kMaxAnswer)
                break;
        }
        out_ << answer;
        // The output ends in exactly one added line feed when the answer lacks one; an empty
        // answer prints an empty line.
        if (answer.empty() || answer.back() != '\n')
            out_ << "\n";
        return 0;
    }

    int GetAttribute(const AttributeName& attribute) {
        // One buffer serves all kinds: 256 bytes for text, aligned for a callee that stores a
        // number through a typed pointer, and zeroed so that bytes left unwritten read as 0.
        alignas(8) unsigned char value[256] = {};
        if (int failed = Check("viGetAttribute", viGetAttribute(vi_, attribute.id, value))) {
            return failed;
        }
        // Bounds the printing of a text value to 255 characters, even if the buffer was filled
        // without a NUL.
        value[255] = 0;
        switch (attribute.kind) {
            case Kind::Text:
                out_ << reinterpret_cast<const char*>(value) << "\n";
                break;
            case Kind::U8:
                // Without the cast the byte would print as a character: 10 would come out as a
                // line feed and not as "10".
                out_ << static_cast<unsigned>(value[0]) << "\n";
                break;
            case Kind::U16: {
                ViUInt16 v;
                std::memcpy(&v, value, sizeof v);
                out_ << v << "\n";
                break;
            }
            case Kind::I16: {
                // Read as signed so that -1 prints as -1 and not as 65535.
                ViInt16 v;
                std::memcpy(&v, value, sizeof v);
                out_ << v << "\n";
                break;
            }
            case Kind::U32: {
                ViUInt32 v;
                std::memcpy(&v, value, sizeof v);
                out_ << v << "\n";
                break;
            }
        }
        return 0;
    }

    // The attribute's kind plays no part in setting: the number goes out as a ViAttrState whatever
    // the table says.
    int SetAttribute(const AttributeName& attribute, long long value) {
        return Check("viSetAttribute",
                     viSetAttribute(vi_, attribute.id, static_cast<ViAttrState>(value)));
    }

    std::ostream& out_;
    std::ostream& err_;
    ViSession rm_ = VI_NULL;
    ViSession vi_ = VI_NULL;
};

}  // namespace

int RunTvvisa(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The command is destroyed on return, so the manager session is closed before the caller gets
    // the exit code.
    Command command(out, err);
    return command.Run(args);
}

}  // namespace visa

/*
 * Reads a CHM through chmlib. Opening checks the file's structure, takes a handle and loads the
 * object list, the #SYSTEM records, the sitemaps and the context map, in that order, because the
 * later steps use names found by the earlier ones. These lists stay in memory, while pages are
 * read through the handle at each request. Names given by callers or by the file are normalised
 * before lookup. The sitemap and text functions share one lenient tag reader that accepts broken
 * HTML.
 */
#include "help/ChmFile.h"

#include "ChmHeaders.h"
#include "win/Text.h"

#include <chm_lib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace help {

namespace {

// No object of a help file is this large; a directory entry that says so is damaged.
constexpr std::uint64_t kMaxObject = 64u << 20;

// Little-endian: the bytes 10 01 00 00 give 0x110. The caller must have checked that four bytes
// lie at the offset. The casts to unsigned char keep a byte above 0x7F from being sign-extended
// over the others.
std::uint32_t Dword(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

// As Dword, for two bytes that the caller has checked.
std::uint16_t Word(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// The text up to the first NUL, within the bytes.
std::string CString(std::string_view bytes) {
    return std::string(bytes.substr(0, bytes.find('\0')));
}

// Decodes in one pass, so "&amp;lt;" gives the text "&lt;" and not "<". Entities that are unknown
// or unfinished stay as written.
std::string DecodeEntities(std::string_view text) {
    static const struct {
        const char* name;
        std::uint32_t code;
    } named[] = {{"amp", '&'},      {"lt", '<'},       {"gt", '>'},      {"quot", '"'},
                 {"apos", '\''},    {"nbsp", 0xA0},    {"copy", 0xA9},   {"reg", 0xAE},
                 {"trade", 0x2122}, {"mdash", 0x2014}, {"ndash", 0x2013}};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::size_t end = text.find(';', i);
        // A ';' farther off belongs to later text. The limit leaves nine characters between '&'
        // and ';', enough for "#x" and seven digits.
        if (end == std::string_view::npos || end - i > 10) {
            out += '&';
            continue;
        }
        const std::string_view entity = text.substr(i + 1, end - i - 1);
        bool done = false;
        if (entity.size() > 1 && entity[0] == '#') {
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            const std::string digits(entity.substr(hex ? 2 : 1));
            // Seven digits, at most 0xFFFFFFF in hex, fit 32 bits, and with the digit test
            // std::stoul has nothing to throw on.
            if (!digits.empty() && digits.size() <= 7 &&
                std::all_of(digits.begin(), digits.end(), [hex](char c) {
                    return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                               : std::isdigit(static_cast<unsigned char>(c)) != 0;
                })) {
                win::AppendUtf8(
                    out, static_cast<std::uint32_t>(std::stoul(digits, nullptr, hex ? 16 : 10)));
                done = true;
            }
        } else {
            for (const auto& n : named) {
                if (entity == n.name) {
                    win::AppendUtf8(out, n.code);
                    done = true;
                    break;
                }
            }
        }
        if (done) {
            // The loop's own step then passes the ';'.
            i = end;
        } else {
            out += '&';
        }
    }
    return out;
}

// One tag of an HTML text: its lower-cased name ("ul", "/ul", "param") and attributes.
struct Tag {
    std::string name;
    std::map<std::string, std::string> attributes;
};

// Reads the tag that starts at html[at] == '<'; at moves past it. Comments give an empty
// name.
Tag ReadTag(std::string_view html, std::size_t& at) {
    Tag tag;
    if (html.substr(at, 4) == "<!--") {
        const std::size_t end = html.find("-->", at + 4);
        // An unclosed comment takes the rest of the text.
        at = end == std::string_view::npos ? html.size() : end + 3;
        return tag;
    }
    std::size_t i = at + 1;
    const auto space = [&] {
        while (i < html.size() && std::isspace(static_cast<unsigned char>(html[i])))
            ++i;
    };
    // Takes a name up to a space, '>', '=' or '/'. It may be empty and then moves nothing, so the
    // loop below has to step on by itself.
    const auto word = [&] {
        const std::size_t start = i;
        while (i < html.size() && html[i] != '>' && html[i] != '=' && html[i] != '/' &&
               !std::isspace(static_cast<unsigned char>(html[i]))) {
            ++i;
        }
        return win::LowerAscii(html.substr(start, i - start));
    };
    space();
    if (i < html.size() && html[i] == '/') {
        ++i;
        tag.name = "/" + word();
    } else {
        tag.name = word();
    }
    while (i < html.size() && html[i] != '>') {
        space();
        if (i < html.size() && html[i] == '/') {
            ++i;
            continue;
        }
        const std::string name = word();
        if (name.empty()) {
            // Here a stray '=' stands where a name should; without this step the loop would stay
            // on it for ever.
            if (i < html.size() && html[i] != '>')
                ++i;
            continue;
        }
        space();
        std::string value;
        if (i < html.size() && html[i] == '=') {
            ++i;
            space();
            if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
                // A quoted value may hold spaces and '>'. Without its closing quote it runs to the
                // end of the text.
                const char quote = html[i++];
                const std::size_t end = html.find(quote, i);
                const std::size_t stop = end == std::string_view::npos ? html.size() : end;
                value = DecodeEntities(html.substr(i, stop - i));
                i = std::min(html.size(), stop + 1);
            } else {
                // An unquoted value ends at a space or '>', not at '/', so that a path like
                // sub/c.htm stays whole.
                const std::size_t start = i;
                while (i < html.size() && html[i] != '>' &&
                       !std::isspace(static_cast<unsigned char>(html[i]))) {
                    ++i;
                }
                value = DecodeEntities(html.substr(start, i - start));
            }
        }
        // When an attribute is repeated, emplace keeps the first value.
        tag.attributes.emplace(name, value);
    }
    // The position moves on by at least one character, which the callers' loops rely on to end.
    at = std::min(html.size(), i + 1);
    return tag;
}

// A missing attribute and one without a value both give an empty string.
std::string Attribute(const Tag& tag, const std::string& name) {
    auto it = tag.attributes.find(name);
    return it == tag.attributes.end() ? std::string() : it->second;
}

// chmlib calls this for each object; the context is the vector that Load passes in.
int EnumerateObject(chmFile*, chmUnitInfo* unit, void* context) {
    static_cast<std::vector<std::string>*>(context)->push_back(unit->path);
    return CHM_ENUMERATOR_CONTINUE;
}

}  // namespace

// Owns the chmlib handle, so every early return in Open closes it.
struct ChmFile::Handle {
    chmFile* file = nullptr;
    ~Handle() {
        if (file)
            chm_close(file);
    }
};

ChmFile::ChmFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
// Defined here because destroying the unique_ptr needs the complete Handle type, which the header
// just declares.
ChmFile::~ChmFile() = default;

std::shared_ptr<ChmFile> ChmFile::Open(const std::filesystem::path& file) {
    std::error_code error;
    // With the error code, a path that cannot be examined gives false instead of throwing.
    if (!std::filesystem::is_regular_file(file, error))
        return nullptr;
    // chmlib trusts the sizes in the file; damaged ones are refused before it reads them.
    if (!ChmStructureSound(file))
        return nullptr;
    auto handle = std::make_unique<Handle>();
    handle->file = chm_open(file.c_str());
    if (!handle->file)
        return nullptr;
    // The constructor is private, so std::make_shared cannot be used.
    std::shared_ptr<ChmFile> chm(new ChmFile(std::move(handle)));
    if (!chm->Load())
        return nullptr;
    return chm;
}

std::shared_ptr<ChmFile> ChmFile::OpenBytes(std::string_view bytes) {
    // chmlib reads files only: the bytes go into an anonymous in-memory file.
    const int fd = memfd_create("chm", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    std::size_t written = 0;
    // One write may take fewer bytes than asked, so the rest is written in further rounds.
    while (written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) {
            close(fd);
            return nullptr;
        }
        written += static_cast<std::size_t>(n);
    }
    // Opening the /proc path gives chmlib a descriptor of its own, so this one can be closed
    // afterwards.
    auto chm = Open("/proc/self/fd/" + std::to_string(fd));
    close(fd);
    return chm;
}

std::optional<std::string> ChmFile::Read(const std::string& objectPath) const {
    chmUnitInfo unit{};
    if (chm_resolve_object(handle_->file, objectPath.c_str(), &unit) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    // The length comes from the file, so it is checked before memory is taken for it.
    if (unit.length > kMaxObject)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(unit.length), '\0');
    // An empty object exists: the result is an empty string, not nullopt.
    if (unit.length == 0)
        return bytes;
    const LONGINT64 got =
        chm_retrieve_object(handle_->file, &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                            static_cast<LONGINT64>(unit.length));
    if (got != static_cast<LONGINT64>(unit.length))
        return std::nullopt;
    return bytes;
}

bool ChmFile::Load() {
    if (chm_enumerate(handle_->file, CHM_ENUMERATE_ALL, EnumerateObject, &objects_) == 0)
        return false;
    for (const std::string& path : objects_) {
        // Names starting with '#' or '$' are the format's internal objects. "/sub/c.htm" is kept
        // as "sub/c.htm".
        if (path.size() > 1 && path[0] == '/' && path[1] != '#' && path[1] != '$' &&
            (win::EndsWithText(path, ".htm") || win::EndsWithText(path, ".html"))) {
            topics_.push_back(path.substr(1));
        }
    }

    // #SYSTEM: a version, then records of a code, a length and that many bytes.
    std::string contentsFile, indexFile;
    if (auto system = Read("/#SYSTEM")) {
        const std::string_view s(*system);
        if (s.size() < 4)
            return false;
        std::size_t at = 4;
        // A record with length 6 at offset 4 has its text at 8 to 13, and the next record starts
        // at 14. Fewer than four bytes left at the end are ignored.
        while (at + 4 <= s.size()) {
            const std::uint16_t code = Word(s, at);
            const std::uint16_t length = Word(s, at + 2);
            at += 4;
            // The position is within the text here, so the subtraction cannot wrap.
            if (length > s.size() - at)
                return false;
            const std::string text = CString(s.substr(at, length));
            switch (code) {
                case 0:
                    contentsFile = text;
                    break;
                case 1:
                    indexFile = text;
                    break;
                case 2:
                    defaultTopic_ = NormalName(text);
                    break;
                case 3:
                    title_ = text;
                    break;
                default:
                    break;
            }
            at += length;
        }
    }
    // Without the names in #SYSTEM, the first sitemap of each kind in the file.
    for (const std::string& path : objects_) {
        // A name from #SYSTEM goes first. Paths found here start with "/", which Topic accepts.
        if (contentsFile.empty() && win::EndsWithText(path, ".hhc"))
            contentsFile = path;
        if (indexFile.empty() && win::EndsWithText(path, ".hhk"))
            indexFile = path;
    }
    if (!contentsFile.empty()) {
        // A sitemap that is named but cannot be read fails the whole load; a file without one
        // loads with empty contents.
        auto text = Topic(contentsFile);
        if (!text)
            return false;
        contents_ = ParseSitemap(*text);
    }
    if (!indexFile.empty()) {
        auto text = Topic(indexFile);
        if (!text)
            return false;
        index_ = ParseSitemap(*text);
    }

    // #IVB: the byte length of the pairs that follow, then pairs of a context number and
    // the offset in #STRINGS of the topic's name.
    auto ivb = Read("/#IVB");
    // A file need not have a context map; it then opens with an empty one.
    if (!ivb)
        return true;
    auto strings = Read("/#STRINGS");
    // The size test makes both the read of the first four bytes and the subtraction below valid.
    if (!strings || ivb->size() < 4)
        return false;
    const std::string_view map(*ivb);
    const std::uint32_t declared = Dword(map, 0);
    if (declared > map.size() - 4)
        return false;
    // With 20 bytes declared, pairs are read at 4 and 12; one at 20 would end at 28, past 24, so
    // the odd four bytes are left out. The sum is made in size_t so that it does not wrap at 32
    // bits.
    for (std::size_t at = 4; at + 8 <= 4 + static_cast<std::size_t>(declared); at += 8) {
        const std::uint32_t context = Dword(map, at);
        const std::uint32_t offset = Dword(map, at + 4);
        // The name must start inside #STRINGS and, as tested next, end there with a NUL.
        if (offset >= strings->size())
            return false;
        const std::string_view rest = std::string_view(*strings).substr(offset);
        if (rest.find('\0') == std::string_view::npos)
            return false;
        // Some compilers write the project's folder before the topic's name: the longest
        // tail of the path that names a topic of the file is the topic.
        const std::string name = NormalName(CString(rest));
        std::string_view tail(name);
        // "proj/sub/c.htm" is tried first, then "sub/c.htm", then "c.htm". When none exists, the
        // number is left out and loading goes on.
        while (!tail.empty() && !HasTopic(std::string(tail))) {
            const std::size_t slash = tail.find('/');
            tail = slash == std::string_view::npos ? std::string_view() : tail.substr(slash + 1);
        }
        // If a number occurs twice, the first topic found for it stays.
        if (!tail.empty())
            contextMap_.emplace(context, std::string(tail));
    }
    return true;
}

// Builds the name as a stack of parts: ".." takes the last one off, while "." and the empty parts
// from leading or doubled slashes are dropped. "a/../../b" finds the stack empty at the second
// ".." and gives an empty name, which the lookups refuse.
std::string ChmFile::NormalName(const std::string& name) {
    std::string path = name.substr(0, name.find_first_of("#?"));
    std::replace(path.begin(), path.end(), '\\', '/');
    std::vector<std::string> parts;
    std::size_t start = 0;
    // A path ending in a slash gives one last empty part, and an empty path gives just that; after
    // the last part the start is one past the size, which ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (parts.empty())
                return {};
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : "/") + part;
    return out;
}

// Looks in the file's directory without reading the object, so Topic can still give nullopt for a
// name accepted here.
bool ChmFile::HasTopic(const std::string& name) const {
    const std::string normal = NormalName(name);
    if (normal.empty())
        return false;
    chmUnitInfo unit{};
    return chm_resolve_object(handle_->file, ("/" + normal).c_str(), &unit) == CHM_RESOLVE_SUCCESS;
}

std::optional<std::string> ChmFile::Topic(const std::string& name) const {
    const std::string normal = NormalName(name);
    if (normal.empty())
        return std::nullopt;
    return Read("/" + normal);
}

// A missing page and one without a title both give the normalised name.
std::string ChmFile::TopicTitle(const std::string& name) const {
    if (auto page = Topic(name)) {
        std::string title = HtmlTitle(*page);
        if (!title.empty())
            return title;
    }
    return NormalName(name);
}

std::optional<std::string> ChmFile::TopicOfContext(std::uint32_t context) const {
    auto it = contextMap_.find(context);
    if (it == contextMap_.end())
        return std::nullopt;
    return it->second;
}

// Words match anywhere in the text, so "help" also finds "helpful". Each call reads and decodes
// every topic again, so its cost grows with the file.
std::vector<std::string> ChmFile::Search(const std::string& query) const {
    std::vector<std::string> words;
    std::string word;
    // The added space closes the last word.
    for (char c : query + ' ') {
        // Bytes with the high bit set count as letters, which keeps UTF-8 characters whole.
        if (std::isalnum(static_cast<unsigned char>(c)) || (c & 0x80) != 0) {
            word += win::ToLowerAscii(c);
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    std::vector<std::string> found;
    // Without this, all_of over no words would hold for every topic.
    if (words.empty())
        return found;
    for (const std::string& topic : topics_) {
        auto page = Topic(topic);
        // A page that cannot be read is passed over; the others are still searched.
        if (!page)
            continue;
        const std::string text = win::LowerAscii(HtmlText(*page));
        if (std::all_of(words.begin(), words.end(),
                        [&](const std::string& w) { return text.find(w) != std::string::npos; })) {
            found.push_back(topic);
        }
    }
    return found;
}

std::vector<SitemapEntry> ParseSitemap(std::string_view html) {
    std::vector<SitemapEntry> entries;
    int depth = 0;
    bool inObject = false;
    SitemapEntry entry;
    std::size_t at = 0;
    while ((at = html.find('<', at)) != std::string_view::npos) {
        const Tag tag = ReadTag(html, at);
        if (tag.name == "ul") {
            ++depth;
        } else if (tag.name == "/ul") {
            // Surplus closing tags must not make the depth negative.
            depth = std::max(0, depth - 1);
        } else if (tag.name == "object") {
            // Objects of another type are passed over together with their params.
            inObject = win::LowerAscii(Attribute(tag, "type")) == "text/sitemap";
            // Entries in the outermost list have depth 1 and so level 0; those one list deeper get
            // level 1.
            entry = SitemapEntry{std::max(0, depth - 1), {}, {}};
        } else if (tag.name == "param" && inObject) {
            const std::string name = win::LowerAscii(Attribute(tag, "name"));
            // The first name and the first local of an object count; later ones are ignored.
            if (name == "name" && entry.name.empty())
                entry.name = Attribute(tag, "value");
            if (name == "local" && entry.local.empty())
                entry.local = ChmFile::NormalName(Attribute(tag, "value"));
        } else if (tag.name == "/object" && inObject) {
            inObject = false;
            if (!entry.name.empty() || !entry.local.empty())
                entries.push_back(entry);
        }
    }
    return entries;
}

// Tags are dropped before entities are decoded, so "&lt;b&gt;" ends up as the visible text "<b>"
// and is not taken for a tag.
std::string HtmlText(std::string_view html) {
    std::string raw;
    std::size_t at = 0;
    while (at < html.size()) {
        if (html[at] != '<') {
            raw += html[at++];
            continue;
        }
        const Tag tag = ReadTag(html, at);
        // What these elements hold is not page text. Reading goes on at the closing tag, which the
        // next round drops as any other; without one, the rest of the text is skipped.
        if (tag.name == "script" || tag.name == "style" || tag.name == "title") {
            const std::size_t end = win::LowerAscii(html.substr(at)).find("</" + tag.name);
            at = end == std::string::npos ? html.size() : at + end;
        }
        // A space for each tag keeps "one<br>two" from becoming one word.
        raw += ' ';
    }
    std::string text = DecodeEntities(raw), out;
    for (char c : text) {
        const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
        // Runs of blanks become one space, and leading ones are dropped.
        if (blank && (out.empty() || out.back() == ' '))
            continue;
        out += blank ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::string HtmlTitle(std::string_view html) {
    // The tags are searched in a lower-cased copy and the title is cut from the original at the
    // same positions, so its letter case stays.
    const std::string lower = win::LowerAscii(html);
    const std::size_t open = lower.find("<title");
    if (open == std::string::npos)
        return {};
    const std::size_t start = lower.find('>', open);
    const std::size_t end = lower.find("</title", open);
    // Without a complete pair of tags there is no title, and TopicTitle uses the name.
    if (start == std::string::npos || end == std::string::npos || end < start)
        return {};
    return HtmlText(html.substr(start + 1, end - start - 1));
}

}  // namespace help

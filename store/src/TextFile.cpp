#include "TextFile.h"

#include <algorithm>
#include <filesystem>

#include "KeyBlock.h"
#include "com/ComError.h"
#include "com/Text.h"
#include "store/Section.h"
#include "store/SectionCollection.h"
#include "win/Files.h"
#include "win/Paths.h"

namespace store {

namespace fs = std::filesystem;

bool ReplaceFile(const std::string& path, const std::string& bytes, std::string* why) {
    if (why)
        why->clear();
    if (path.empty())
        return false;
    return win::ReplaceTextFile(win::NativePath(path), bytes, path, why);
}

bool SameFile(const std::string& a, const std::string& b) {
    if (com::SameText(a, b))
        return true;
    std::error_code ec1;
    std::error_code ec2;
    const fs::path pa = fs::weakly_canonical(win::NativePath(a), ec1);
    const fs::path pb = fs::weakly_canonical(win::NativePath(b), ec2);
    return !ec1 && !ec2 && pa == pb;
}

bool LineReader::Next(std::string_view& line) {
    if (pos_ >= text_.size())
        return false;
    const auto end = text_.find('\r', pos_);
    if (end == std::string_view::npos) {
        line = text_.substr(pos_);
        pos_ = text_.size();
        return true;
    }
    line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    if (pos_ < text_.size() && text_[pos_] == '\n')
        ++pos_;
    return true;
}

bool IsSectionHeader(std::string_view line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

bool ReadSections(std::string text, SectionCollection& sections, const SectionRead& each) {
    if (text.empty())
        return false;
    const auto block = std::make_shared<KeyBlock>(std::move(text));
    LineReader lines(block->Text());
    std::string_view line;
    lines.Next(line);
    // The lines before the first header, if any, form a section without a name.
    bool named = IsSectionHeader(line);
    std::string_view header = line;
    // A section's lines are gathered first, so that its keys are filed into room made once.
    std::vector<std::string_view> body;
    if (!named)
        body.push_back(line);
    std::vector<SectionPtr> read;
    NamesSeen seen;
    const auto room = std::make_shared<SectionRoom>();
    for (bool more = true; more;) {
        while ((more = lines.Next(line)) && !IsSectionHeader(line))
            body.push_back(line);
        auto section =
            std::allocate_shared<Section>(SectionRoomAllocator<Section>(room), room.get());
        if (named)
            section->SetName(header.substr(1, header.size() - 2));
        section->Keys().Reserve(body.size());
        seen.Clear();
        for (const std::string_view held : body)
            KeyBlock::File(block, *section, held, seen);
        body.clear();
        if (each)
            each(*section);
        read.push_back(std::move(section));
        named = true;
        header = line;
    }
    // A name filed already fails the read.
    return sections.AddNamed(read);
}

bool IsUnread(const UnreadFiles& unread, const std::string& path) {
    return std::any_of(unread.begin(), unread.end(),
                       [&](const std::string& f) { return SameFile(f, path); });
}

bool ReadConfigFile(const std::string& path, SectionCollection& sections, UnreadFiles& unread,
                    std::string* why, const SectionsCheck& check, const SectionRead& each) {
    std::string reason;
    win::FileReadFailure failure = win::FileReadFailure::None;
    std::optional<std::string> text = win::ReadTextFile(win::NativePath(path), &failure);
    // Only a missing or empty file held nothing that saving over it could lose.
    const bool heldNothing = failure == win::FileReadFailure::Missing || (text && text->empty());
    if (!text) {
        reason = win::FileReadFailureText(path, failure);
    } else if (text->starts_with("\xFF\xFE") || text->starts_with("\xFE\xFF")) {
        // Read as bytes, UTF-16 text would be written back broken.
        reason = path + " is in UTF-16; it must be saved as ANSI text.";
    } else if (ReadSections(std::move(*text), sections, each)) {
        if (check)
            reason = check(sections);
        if (reason.empty()) {
            std::erase_if(unread, [&](const std::string& f) { return SameFile(f, path); });
            if (why)
                why->clear();
            return true;
        }
    }
    if (why)
        *why = reason;
    if (!heldNothing && !IsUnread(unread, path))
        unread.push_back(path);
    return false;
}

}  // namespace store

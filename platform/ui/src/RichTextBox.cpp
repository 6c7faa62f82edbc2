/*
 * Holds rich text as RTF source in rtf_ and converts at the edges. Setting plain text wraps it in
 * a small RTF document and goes through TextRTF, so both setters share one equality test, Touch
 * and OnChange. Reading plain text parses rtf_ afresh on each call.
 */
#include "ui/RichTextBox.h"

#include <cctype>
#include <set>
#include <vector>

#include "ui/Constants.h"

namespace ui {

RichTextBox::RichTextBox() {
    BackColor(SystemColor::WindowBackground);
}

void RichTextBox::TextRTF(const std::string& value) {
    if (value == rtf_)
        return;
    rtf_ = value;
    Touch();
    OnChange.Raise();
}

std::string RichTextBox::Text() const {
    return PlainTextOfRtf(rtf_);
}

void RichTextBox::Text(const std::string& value) {
    std::string rtf = "{\\rtf1\\ansi ";
    for (char c : value) {
        // These three characters are RTF syntax and need a backslash. The text a{b} becomes a\{b\}
        // inside the document.
        if (c == '\\' || c == '{' || c == '}') {
            rtf += '\\';
            rtf += c;
        } else if (c == '\n') {
            rtf += "\\par\n";
        } else if (c != '\r') {
            rtf += c;
        }
    }
    TextRTF(rtf + "}");
}

void RichTextBox::Locked(bool value) {
    locked_ = value;
    Touch();
}

// One pass over the source with a stack of skip flags, one per open group. Input that does not
// start with {\rtf is taken as plain text and returned unchanged.
std::string PlainTextOfRtf(const std::string& rtf) {
    if (rtf.rfind("{\\rtf", 0) != 0)
        return rtf;
    static const std::set<std::string> skipped = {
        "fonttbl",  "colortbl",  "stylesheet",        "info",    "pict",      "header",
        "footer",   "listtable", "listoverridetable", "rsidtbl", "generator", "xmlnstbl",
        "themedata"};
    std::string out;
    // Per group: whether its text is left out.
    std::vector<bool> skip{false};
    std::size_t i = 0;
    const std::size_t n = rtf.size();
    while (i < n) {
        const char c = rtf[i];
        if (c == '{') {
            // A new group inherits the flag, so groups nested in a font table stay silent too.
            skip.push_back(skip.back());
            ++i;
        } else if (c == '}') {
            // The bottom entry is never popped, so skip.back() stays valid with surplus closing
            // braces.
            if (skip.size() > 1)
                skip.pop_back();
            ++i;
        } else if (c == '\\') {
            ++i;
            if (i >= n)
                break;
            const char d = rtf[i];
            if (d == '\\' || d == '{' || d == '}') {
                if (!skip.back())
                    out += d;
                ++i;
            } else if (d == '*') {
                // \* marks a destination that a reader may ignore, so the rest of this group is
                // left out.
                skip.back() = true;
                ++i;
            } else if (d == '\'') {
                // Two hex digits give one byte: \'41 appends 0x41, "A". Without both digits just
                // the quote is passed over.
                if (i + 2 < n && std::isxdigit(static_cast<unsigned char>(rtf[i + 1])) &&
                    std::isxdigit(static_cast<unsigned char>(rtf[i + 2]))) {
                    if (!skip.back()) {
                        out += static_cast<char>(std::stoi(rtf.substr(i + 1, 2), nullptr, 16));
                    }
                    i += 3;
                } else {
                    ++i;
                }
            } else if (std::isalpha(static_cast<unsigned char>(d))) {
                // A control word is a run of letters, an optional signed number and one optional
                // space that belongs to it. In "\fs24 Hi" the text resumes at "Hi". The whole run
                // is compared, so \pard is not taken for \par.
                std::size_t j = i;
                while (j < n && std::isalpha(static_cast<unsigned char>(rtf[j])))
                    ++j;
                const std::string word = rtf.substr(i, j - i);
                if (j < n && (rtf[j] == '-' || std::isdigit(static_cast<unsigned char>(rtf[j])))) {
                    ++j;
                    while (j < n && std::isdigit(static_cast<unsigned char>(rtf[j])))
                        ++j;
                }
                if (j < n && rtf[j] == ' ')
                    ++j;
                i = j;
                if (skipped.count(word)) {
                    skip.back() = true;
                } else if (!skip.back()) {
                    if (word == "par" || word == "line")
                        out += "\r\n";
                    if (word == "tab")
                        out += '\t';
                }
            } else {
                // A control symbol such as \~ or \-: a non-breaking space or nothing.
                if (d == '~' && !skip.back())
                    out += ' ';
                ++i;
            }
        } else if (c == '\r' || c == '\n') {
            // Bare line breaks in the source are layout, not text.
            ++i;
        } else {
            if (!skip.back())
                out += c;
            ++i;
        }
    }
    return out;
}

}  // namespace ui

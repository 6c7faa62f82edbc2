/*
 * Handles the & that marks an access key in a caption: one function gives the text to display, one
 * the key, and one doubles each & so that plain text survives stripping.
 */
#include "ui/Caption.h"

#include "win/Text.h"

namespace ui {

std::string StripAccessKeys(const std::string& caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // "&File" becomes "File" and "A&&B" becomes "A&B"; a single & at the very end is kept.
        if (caption[i] == '&' && i + 1 < caption.size())
            ++i;
        out += caption[i];
    }
    return out;
}

char AccessKeyOf(const std::string& caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&')
            continue;
        if (caption[i + 1] != '&')
            return win::ToUpperAscii(caption[i + 1]);
        // Steps over the second half of a doubled &, so "A&&B&c" gives C, not B.
        ++i;
    }
    return 0;
}

std::string LiteralCaption(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '&')
            out += '&';
    }
    return out;
}

}  // namespace ui

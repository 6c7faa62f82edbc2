/*
 * Keeps attributes in a map from id to a record of width, number and text, and hands them out as
 * raw bytes. Define and DefineText create or replace an entry and fix its width. The setters named
 * Value and Text change only entries that already exist, so definition has to come first. CopyOut
 * lets the stored width decide how many bytes reach the caller's buffer.
 */
#include "passport/AttributeStore.h"

#include <cstring>

namespace passport {

// Keeps only the low bits that fit: 0x1234 at Bits8 becomes 0x34. Bits32 and Text values pass
// through whole.
std::uint32_t AttributeStore::Cut(AttributeWidth width, std::uint32_t value) {
    switch (width) {
        case AttributeWidth::Bits8:
            return value & 0xFFu;
        case AttributeWidth::Bits16:
            return value & 0xFFFFu;
        default:
            return value;
    }
}

void AttributeStore::Define(ViAttr id, AttributeWidth width, std::uint32_t value) {
    stored_[id] = Stored{width, Cut(width, value), {}};
}

void AttributeStore::DefineText(ViAttr id, std::string text) {
    stored_[id] = Stored{AttributeWidth::Text, 0, std::move(text)};
}

bool AttributeStore::Has(ViAttr id) const {
    return stored_.count(id) != 0;
}

std::uint32_t AttributeStore::Value(ViAttr id) const {
    const auto it = stored_.find(id);
    return it == stored_.end() ? 0 : it->second.value;
}

// An undefined id is ignored without a report. The width given at definition is applied again to
// the new number.
void AttributeStore::Value(ViAttr id, std::uint32_t value) {
    const auto it = stored_.find(id);
    if (it != stored_.end())
        it->second.value = Cut(it->second.width, value);
}

const std::string& AttributeStore::Text(ViAttr id) const {
    // The result is a reference, so a missing id needs a string that outlives the call.
    static const std::string kNone;
    const auto it = stored_.find(id);
    return it == stored_.end() ? kNone : it->second.text;
}

void AttributeStore::Text(ViAttr id, std::string text) {
    const auto it = stored_.find(id);
    if (it != stored_.end())
        it->second.text = std::move(text);
}

ViStatus AttributeStore::CopyOut(ViAttr id, void* out) const {
    const auto it = stored_.find(id);
    if (it == stored_.end())
        return VI_ERROR_NSUP_ATTR;
    const Stored& s = it->second;
    switch (s.width) {
        case AttributeWidth::Bits8: {
            const ViUInt8 v = static_cast<ViUInt8>(s.value);
            std::memcpy(out, &v, sizeof v);
            break;
        }
        case AttributeWidth::Bits16: {
            const ViUInt16 v = static_cast<ViUInt16>(s.value);
            std::memcpy(out, &v, sizeof v);
            break;
        }
        case AttributeWidth::Bits32:
            std::memcpy(out, &s.value, sizeof s.value);
            break;
        case AttributeWidth::Text:
            // The terminating zero is copied too, so the buffer needs size() + 1 bytes; a text of
            // 5 characters writes 6.
            std::memcpy(out, s.text.c_str(), s.text.size() + 1);
            break;
    }
    return VI_SUCCESS;
}

}  // namespace passport

/*
 * Compares two settings: names ignoring case, values with or without case as the caller asks; a
 * null never matches.
 */
#include "wizard/CSetting.h"

#include "com/Text.h"

namespace wizard {

bool CSetting::IsSame(const CSettingPtr& otherSetting, bool caseSensitive) const {
    if (!otherSetting)
        return false;
    if (!com::SameText(name_, otherSetting->name_))
        return false;
    return caseSensitive ? value_ == otherSetting->value_
                         : com::SameText(value_, otherSetting->value_);
}

}  // namespace wizard

/*
 * Keeps the list of visited help topics and a current position in it, as a browser does. position_
 * counts from 1, so the current entry is at index position_ - 1, and 0 means there is none.
 */
#include "panel/clsHistory.h"

#include <limits>

namespace panel {

bool clsHistoryItem::IsEqual(const clsHistoryItem& other) const {
    return chmFile_ == other.chmFile_ && topicUrl_ == other.topicUrl_;
}

bool clsHistory::IsBackEnabled() const {
    return position_ > 1;
}

bool clsHistory::IsForwardEnabled() const {
    return static_cast<std::size_t>(position_) < entries_.size();
}

std::shared_ptr<clsHistoryItem> clsHistory::Back() {
    if (!IsBackEnabled())
        return nullptr;
    --position_;
    return entries_[static_cast<std::size_t>(position_ - 1)];
}

std::shared_ptr<clsHistoryItem> clsHistory::Forward() {
    if (!IsForwardEnabled())
        return nullptr;
    ++position_;
    return entries_[static_cast<std::size_t>(position_ - 1)];
}

void clsHistory::AddItem(const std::shared_ptr<clsHistoryItem>& item) {
    if (!item)
        return;
    // An item equal to the current entry is dropped, so adding the topic that Back has just
    // returned keeps the entries ahead of it.
    if (!entries_.empty() && position_ > 0 &&
        item->IsEqual(*entries_[static_cast<std::size_t>(position_ - 1)])) {
        return;
    }
    // A new topic ends the forward branch: with five entries and position 3, entries 4 and 5 go.
    while (entries_.size() > static_cast<std::size_t>(position_))
        entries_.pop_back();
    // The position is a 16-bit number: beyond its range the oldest entry makes room.
    if (entries_.size() >= static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
        entries_.erase(entries_.begin());
    entries_.push_back(item);
    position_ = static_cast<std::int16_t>(entries_.size());
}

}  // namespace panel

// The back and forward history of the topics the instructions' viewers showed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace panel {

class clsHistoryItem {
  public:
    clsHistoryItem() = default;
    clsHistoryItem(std::string chmFile, std::string topicUrl)
        : chmFile_(std::move(chmFile)), topicUrl_(std::move(topicUrl)) {}
    const std::string& CHMFile() const { return chmFile_; }
    void CHMFile(const std::string& value) { chmFile_ = value; }
    const std::string& TopicURL() const { return topicUrl_; }
    void TopicURL(const std::string& value) { topicUrl_ = value; }
    // Both fields equal, letter case included.
    bool IsEqual(const clsHistoryItem& other) const;

  private:
    std::string chmFile_;
    std::string topicUrl_;
};

class clsHistory {
  public:
    bool IsBackEnabled() const;
    bool IsForwardEnabled() const;
    // The entry before (after) the one shown, which becomes the one shown; null when
    // there is none, and nothing changes.
    std::shared_ptr<clsHistoryItem> Back();
    std::shared_ptr<clsHistoryItem> Forward();
    // Nothing when the item equals the entry shown; otherwise the entries after the one
    // shown go, and the item is appended and shown.
    void AddItem(const std::shared_ptr<clsHistoryItem>& item);

    // 1-based number of the entry shown, 0 while empty.
    std::int16_t Position() const { return position_; }
    std::size_t Count() const { return entries_.size(); }

  private:
    std::vector<std::shared_ptr<clsHistoryItem>> entries_;
    std::int16_t position_ = 0;
};

}  // namespace panel

// A compiled HTML help file (.chm), read with chmlib: its topics by name, the contents and
// index sitemaps, and the context map that turns a help context number into a topic.
//
// Names inside the file are given without the leading "/" ("a.htm", "sub/c.htm"). Every
// length and offset read from the file is checked against what the file holds; a file
// that is missing, truncated or not a CHM does not open.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace help {

// One entry of a contents (.hhc) or index (.hhk) sitemap: its depth (0 at the top), the
// text shown and the topic it names (empty for a heading without a topic).
struct SitemapEntry {
    int level = 0;
    std::string name;
    std::string local;
    bool operator==(const SitemapEntry&) const = default;
};

class ChmFile {
  public:
    ~ChmFile();
    ChmFile(const ChmFile&) = delete;
    ChmFile& operator=(const ChmFile&) = delete;

    // Null when the file cannot be opened or read as a CHM.
    static std::shared_ptr<ChmFile> Open(const std::filesystem::path& file);
    // The same over the bytes of a file.
    static std::shared_ptr<ChmFile> OpenBytes(std::string_view bytes);

    // The bytes of the object of that name ("a.htm", "/a.htm", "sub\c.htm"); nullopt when
    // there is none or it cannot be read whole.
    std::optional<std::string> Topic(const std::string& name) const;
    bool HasTopic(const std::string& name) const;
    // The HTML topics, in the file's order.
    const std::vector<std::string>& TopicNames() const { return topics_; }
    // The text of a topic's <title>, else its name.
    std::string TopicTitle(const std::string& name) const;

    const std::vector<SitemapEntry>& Contents() const { return contents_; }
    const std::vector<SitemapEntry>& Index() const { return index_; }
    // The topic that the context number maps to, or nullopt.
    std::optional<std::string> TopicOfContext(std::uint32_t context) const;
    const std::map<std::uint32_t, std::string>& ContextMap() const { return contextMap_; }
    const std::string& DefaultTopic() const { return defaultTopic_; }
    const std::string& Title() const { return title_; }

    // The topics whose text holds every word of the query (letter case ignored), in the
    // file's order.
    std::vector<std::string> Search(const std::string& query) const;

    // "sub\c.htm", "/sub/./c.htm", "sub/x/../c.htm" -> "sub/c.htm"; an anchor or query
    // after '#' or '?' is dropped. Empty when the name leaves the file's root.
    static std::string NormalName(const std::string& name);

  private:
    struct Handle;
    explicit ChmFile(std::unique_ptr<Handle> handle);
    bool Load();
    std::optional<std::string> Read(const std::string& objectPath) const;

    std::unique_ptr<Handle> handle_;
    std::vector<std::string> objects_;
    std::vector<std::string> topics_;
    std::vector<SitemapEntry> contents_;
    std::vector<SitemapEntry> index_;
    std::map<std::uint32_t, std::string> contextMap_;
    std::string defaultTopic_;
    std::string title_;
};

// The entries of a sitemap file's text (the <OBJECT type="text/sitemap"> elements, their
// depth by the <UL> lists around them).
std::vector<SitemapEntry> ParseSitemap(std::string_view html);

// The plain text of an HTML page (tags dropped, entities decoded), and its <title>.
std::string HtmlText(std::string_view html);
std::string HtmlTitle(std::string_view html);

}  // namespace help

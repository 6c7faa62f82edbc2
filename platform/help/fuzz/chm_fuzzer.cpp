// The CHM reader over any bytes: whatever opens gives its topics, sitemaps, context map and
// search without reading outside what the file holds.
#include <cstdint>
#include <string>
#include <string_view>

#include "help/ChmFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto chm = help::ChmFile::OpenBytes({reinterpret_cast<const char*>(data), size});
    if (!chm)
        return 0;
    std::size_t seen = 0;
    for (const std::string& name : chm->TopicNames()) {
        if (const auto topic = chm->Topic(name))
            seen += topic->size();
        chm->TopicTitle(name);
        if (++seen > 64)
            break;
    }
    for (const auto& [context, topic] : chm->ContextMap())
        chm->HasTopic(topic);
    chm->TopicOfContext(1);
    chm->Topic(chm->DefaultTopic());
    chm->Search("help topic");
    return 0;
}

// Byte builders for small executable files with version resources, for tests of the version
// readers: PE32 and PE32+ images with a resource section, NE and LE files, and the kinds
// that carry none (plain MZ, COFF object, LX). Texts are given in UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct VersionTable {
    std::string name;  // "040904B0"
    std::vector<std::pair<std::string, std::string>> values;
};

struct VersionContent {
    bool fixedPart = true;
    std::uint32_t fileVersionMS = 0x00010002;
    std::uint32_t fileVersionLS = 0x00030004;
    std::vector<VersionTable> tables;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> translations;  // (language, code page)
};

namespace builder_detail {

inline void PutU16(std::string& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void PutU32(std::string& out, std::size_t at, std::uint32_t v) {
    PutU16(out, at, v & 0xFFFF);
    PutU16(out, at + 2, v >> 16);
}
inline void AddU16(std::string& out, std::uint32_t v) {
    out.append(2, '\0');
    PutU16(out, out.size() - 2, v);
}
inline void AddU32(std::string& out, std::uint32_t v) {
    out.append(4, '\0');
    PutU32(out, out.size() - 4, v);
}
inline void Pad(std::string& out, std::size_t alignment) {
    out.resize((out.size() + alignment - 1) / alignment * alignment, '\0');
}

// UTF-8 to UTF-16LE code units, with a terminator.
inline std::string Wide(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::uint32_t code = c;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra)
            code = c & (0x3F >> extra);
        ++i;
        for (; extra > 0 && i < text.size(); --extra, ++i) {
            code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            AddU16(out, 0xD800 + (code >> 10));
            AddU16(out, 0xDC00 + (code & 0x3FF));
        } else {
            AddU16(out, code);
        }
    }
    AddU16(out, 0);
    return out;
}

// One version node; text values count characters in the wide layout. Lengths exclude the
// padding after the last child, as resource compilers write them.
inline std::string Node(bool wide, const std::string& key, const std::string& value, bool text,
                        const std::vector<std::string>& children) {
    std::string out(wide ? 6 : 4, '\0');
    out += wide ? Wide(key) : key + std::string(1, '\0');
    Pad(out, 4);
    std::string encoded = value;
    std::uint32_t valueLength = static_cast<std::uint32_t>(value.size());
    // Containers (StringFileInfo, a table, VarFileInfo) carry no value at all.
    if (text && !(value.empty() && !children.empty())) {
        encoded = wide ? Wide(value) : value + std::string(1, '\0');
        valueLength = static_cast<std::uint32_t>(wide ? encoded.size() / 2 : encoded.size());
    }
    out += encoded;
    for (const std::string& child : children) {
        Pad(out, 4);
        out += child;
    }
    PutU16(out, 0, static_cast<std::uint32_t>(out.size()));
    PutU16(out, 2, valueLength);
    if (wide)
        PutU16(out, 4, text ? 1 : 0);
    return out;
}

inline std::string FixedPart(const VersionContent& content) {
    std::string out;
    for (std::uint32_t v :
         {0xFEEF04BDu, 0x00010000u, content.fileVersionMS, content.fileVersionLS,
          content.fileVersionMS, content.fileVersionLS, 0x3Fu, 0u, 4u, 2u, 0u, 0u, 0u}) {
        AddU32(out, v);
    }
    return out;
}

inline std::string VersionBlock(bool wide, const VersionContent& content) {
    std::vector<std::string> top;
    if (!content.tables.empty()) {
        std::vector<std::string> tables;
        for (const VersionTable& table : content.tables) {
            std::vector<std::string> strings;
            for (const auto& [name, value] : table.values) {
                strings.push_back(Node(wide, name, value, true, {}));
            }
            tables.push_back(Node(wide, table.name, "", true, strings));
        }
        top.push_back(Node(wide, "StringFileInfo", "", true, tables));
    }
    if (!content.translations.empty()) {
        std::string pairs;
        for (const auto& [language, codePage] : content.translations) {
            AddU16(pairs, language);
            AddU16(pairs, codePage);
        }
        top.push_back(
            Node(wide, "VarFileInfo", "", true, {Node(wide, "Translation", pairs, false, {})}));
    }
    return Node(wide, "VS_VERSION_INFO", content.fixedPart ? FixedPart(content) : "", false, top);
}

inline std::string MzStub(std::uint32_t header) {
    std::string out(0x40, '\0');
    out[0] = 'M';
    out[1] = 'Z';
    PutU32(out, 0x3C, header);
    return out;
}

}  // namespace builder_detail

// The version block in the wide layout PE files carry, and in the 16-bit layout of NE and
// LE files.
inline std::string WideVersionBlock(const VersionContent& content) {
    return builder_detail::VersionBlock(true, content);
}
inline std::string NarrowVersionBlock(const VersionContent& content) {
    return builder_detail::VersionBlock(false, content);
}

// PE layout: MZ stub, "PE\0\0" at kPeHeader, one ".rsrc" section whose raw data starts at
// kPeResourceData (virtual address 0x1000).
inline constexpr std::size_t kPeHeader = 0x80;
inline constexpr std::size_t kPeResourceData = 0x200;

struct PeOptions {
    bool pe32plus = false;
    bool withResources = true;  // no resource directory at all when false
    bool withVersion = true;    // only an icon resource when false
    bool iconFirst = true;      // an RT_ICON type before RT_VERSION, to be skipped
};

// A PE image whose resource section holds the given block as its RT_VERSION resource.
inline std::string PeFile(const std::string& block, const PeOptions& options = {}) {
    using namespace builder_detail;
    const std::uint32_t sectionVa = 0x1000;
    std::vector<std::pair<std::uint32_t, std::string>> types;
    if (options.iconFirst || !options.withVersion)
        types.push_back({3, std::string(8, '\x11')});
    if (options.withVersion)
        types.push_back({16, block});

    // Root directory, then per type a name directory, a language directory and a data
    // entry, then the data.
    std::string tree(16, '\0');
    PutU16(tree, 14, static_cast<std::uint32_t>(types.size()));
    const std::size_t rootEntries = tree.size();
    tree.append(types.size() * 8, '\0');
    std::vector<std::size_t> dataEntries;
    for (std::size_t i = 0; i < types.size(); ++i) {
        const std::size_t names = tree.size();
        PutU32(tree, rootEntries + i * 8, types[i].first);
        PutU32(tree, rootEntries + i * 8 + 4, 0x80000000u | static_cast<std::uint32_t>(names));
        tree.append(16, '\0');
        PutU16(tree, names + 14, 1);
        AddU32(tree, 1);
        AddU32(tree, 0x80000000u | static_cast<std::uint32_t>(tree.size() + 4));
        const std::size_t languages = tree.size();
        tree.append(16, '\0');
        PutU16(tree, languages + 14, 1);
        AddU32(tree, 0x0409);
        AddU32(tree, static_cast<std::uint32_t>(tree.size() + 4));
        dataEntries.push_back(tree.size());
        tree.append(16, '\0');
    }
    for (std::size_t i = 0; i < types.size(); ++i) {
        Pad(tree, 4);
        PutU32(tree, dataEntries[i], sectionVa + static_cast<std::uint32_t>(tree.size()));
        PutU32(tree, dataEntries[i] + 4, static_cast<std::uint32_t>(types[i].second.size()));
        tree += types[i].second;
    }
    const std::uint32_t treeSize = static_cast<std::uint32_t>(tree.size());
    Pad(tree, 0x200);

    std::string out = MzStub(kPeHeader);
    out.resize(kPeHeader, '\0');
    out += std::string("PE\0\0", 4);
    const std::uint32_t optionalSize = options.pe32plus ? 240 : 224;
    AddU16(out, options.pe32plus ? 0x8664 : 0x014C);  // machine
    AddU16(out, 1);                                   // sections
    AddU32(out, 0);
    AddU32(out, 0);
    AddU32(out, 0);
    AddU16(out, optionalSize);
    AddU16(out, 0x2102);  // executable, 32-bit, DLL
    const std::size_t optional = out.size();
    out.append(optionalSize, '\0');
    PutU16(out, optional, options.pe32plus ? 0x20B : 0x10B);
    PutU32(out, optional + 32, 0x1000);  // section alignment
    PutU32(out, optional + 36, 0x200);   // file alignment
    PutU32(out, optional + 56, sectionVa + 0x1000);
    PutU32(out, optional + 60, static_cast<std::uint32_t>(kPeResourceData));
    PutU16(out, optional + 68, 2);  // subsystem
    const std::size_t directories = optional + (options.pe32plus ? 112 : 96);
    PutU32(out, directories - 4, 16);
    if (options.withResources) {
        PutU32(out, directories + 2 * 8, sectionVa);
        PutU32(out, directories + 2 * 8 + 4, treeSize);
    }
    out += std::string(".rsrc\0\0\0", 8);
    AddU32(out, treeSize);
    AddU32(out, sectionVa);
    AddU32(out, static_cast<std::uint32_t>(tree.size()));
    AddU32(out, static_cast<std::uint32_t>(kPeResourceData));
    out.append(12, '\0');
    AddU32(out, 0x40000040);  // initialised data, readable
    out.resize(kPeResourceData, '\0');
    return out + tree;
}

// NE layout: NE header at kNeHeader, resource table at kNeResourceTable (alignment shift 4,
// an icon type, then the version type), the block at kNeVersionData.
inline constexpr std::size_t kNeHeader = 0x40;
inline constexpr std::size_t kNeResourceTable = 0x80;
inline constexpr std::size_t kNeVersionData = 0x100;

inline std::string NeFile(const std::string& block) {
    using namespace builder_detail;
    std::string out = MzStub(kNeHeader);
    out.append(0x40, '\0');
    out[kNeHeader] = 'N';
    out[kNeHeader + 1] = 'E';
    std::string table;
    AddU16(table, 4);
    for (std::uint32_t type : {0x8003u, 0x8010u}) {
        AddU16(table, type);
        AddU16(table, 1);
        AddU32(table, 0);
        const bool version = type == 0x8010u;
        const std::uint32_t at = version ? static_cast<std::uint32_t>(kNeVersionData) : 0xF0;
        const std::size_t length = version ? block.size() : 16;
        AddU16(table, at >> 4);
        AddU16(table, static_cast<std::uint32_t>((length + 15) >> 4));
        AddU16(table, 0x0030);
        AddU16(table, 0x8001);
        AddU32(table, 0);
    }
    AddU16(table, 0);
    PutU16(out, kNeHeader + 0x24, static_cast<std::uint32_t>(kNeResourceTable - kNeHeader));
    PutU16(out, kNeHeader + 0x26,
           static_cast<std::uint32_t>(kNeResourceTable - kNeHeader + table.size()));
    out += table;
    out += std::string("\x04TEST\0\0\0", 8);  // resident names
    out.resize(kNeVersionData, '\0');
    out += block;
    Pad(out, 16);
    return out;
}

// LE layout: LE header at kLeHeader; its fields 0xB8 and 0xBC give the Windows version
// resource (a 12-byte header, its data size 8 bytes in) at kLeResource.
inline constexpr std::size_t kLeHeader = 0x80;
inline constexpr std::size_t kLeResource = 0x180;

inline std::string LeFile(const std::string& block, const char* signature = "LE") {
    using namespace builder_detail;
    std::string out = MzStub(kLeHeader);
    out.resize(kLeHeader, '\0');
    out.append(0xC4, '\0');
    out[kLeHeader] = signature[0];
    out[kLeHeader + 1] = signature[1];
    PutU32(out, kLeHeader + 0xB8, static_cast<std::uint32_t>(kLeResource));
    PutU32(out, kLeHeader + 0xBC, static_cast<std::uint32_t>(12 + block.size()));
    out.resize(kLeResource, '\0');
    out += std::string("\xFF\x10\x00\xFF\x01\x00\x30\x00", 8);
    AddU32(out, static_cast<std::uint32_t>(block.size()));
    return out + block;
}

// A DOS program with no new-style header.
inline std::string PlainMzFile() {
    std::string out = builder_detail::MzStub(0x40);
    out.append(0x40, '\x90');
    return out;
}

// An i386 COFF object file with no optional header.
inline std::string CoffFile() {
    std::string out(20, '\0');
    builder_detail::PutU16(out, 0, 0x014C);
    builder_detail::PutU16(out, 2, 1);
    out.append(40, '\0');
    return out;
}

}  // namespace testing_support

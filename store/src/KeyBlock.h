// The keys of one read and the file text their lines stand in, held in one block: a KeyPtr
// to any of them keeps the whole block, and the block goes in one piece with the last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/Key.h"

namespace store {

class Section;

// The names a section read so far holds, as bits of a cheap hash that ignores case: a name
// whose bit is clear is no name of the section yet, and is not looked for.
class NamesSeen {
  public:
    bool MayHold(std::string_view name) const {
        return bits_[Bit(name) / 64] >> (Bit(name) % 64) & 1;
    }
    void Add(std::string_view name) {
        bits_[Bit(name) / 64] |= std::uint64_t{1} << (Bit(name) % 64);
    }
    void Clear() { bits_[0] = bits_[1] = bits_[2] = bits_[3] = 0; }

  private:
    // name is never empty.
    static unsigned Bit(std::string_view name) {
        const auto folded = [](char c) { return static_cast<unsigned char>(c | 0x20); };
        return (static_cast<unsigned>(name.size()) * 97u + folded(name.front()) * 31u +
                folded(name.back())) &
               255u;
    }
    std::uint64_t bits_[4] = {};
};

class KeyBlock {
  public:
    explicit KeyBlock(std::string text) : text_(std::move(text)) {}
    ~KeyBlock();
    KeyBlock(const KeyBlock&) = delete;
    KeyBlock& operator=(const KeyBlock&) = delete;

    std::string_view Text() const { return text_; }

    // A line of Text() with the positions of its first ";" and its first "=", or npos.
    struct Line {
        std::string_view text;
        std::size_t semicolon = std::string_view::npos;
        std::size_t equals = std::string_view::npos;
    };
    // Files a line into the section as Section::AddKeys does: the later line of a name
    // replaces the earlier one's line in place.
    // seen: the names filed into the section so far.
    static void File(const std::shared_ptr<KeyBlock>& block, Section& section, const Line& line,
                     NamesSeen& seen);

  private:
    // A key not yet handed out; it stays free until Take.
    Key& Free();
    void Take() { ++used_; }

    // Keys are made in a chunk's room as they are first needed.
    struct Chunk {
        Key* keys;
        std::size_t made;
        std::size_t size;
    };

    std::string text_;
    std::vector<Chunk> chunks_;
    std::size_t used_ = 0;  // keys taken from the last chunk
};

// Room for the sections of one read and their lists of keys: each section is made with
// allocate_shared and goes when its last SectionPtr does, as any section; the room itself
// goes with the last of them.
class SectionRoom : public std::pmr::memory_resource {
  public:
    void* Allocate(std::size_t size, std::size_t alignment);

  protected:
    void* do_allocate(std::size_t size, std::size_t alignment) override {
        return Allocate(size, alignment);
    }
    // The room is given back whole.
    void do_deallocate(void*, std::size_t, std::size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

  private:
    std::vector<std::unique_ptr<std::byte[]>> chunks_;
    std::size_t used_ = 0;
    std::size_t size_ = 0;  // of the last chunk
};

template <typename T>
struct SectionRoomAllocator {
    using value_type = T;
    explicit SectionRoomAllocator(std::shared_ptr<SectionRoom> room) : room(std::move(room)) {}
    template <typename U>
    SectionRoomAllocator(const SectionRoomAllocator<U>& other) : room(other.room) {}
    T* allocate(std::size_t n) {
        return static_cast<T*>(room->Allocate(n * sizeof(T), alignof(T)));
    }
    // The room is given back whole.
    void deallocate(T*, std::size_t) {}
    template <typename U>
    bool operator==(const SectionRoomAllocator<U>& other) const {
        return room == other.room;
    }

    std::shared_ptr<SectionRoom> room;
};

}  // namespace store

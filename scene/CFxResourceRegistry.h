#pragma once

// The keyed list through which the nodes of one scene share objects such as the alpha
// ramp texture. It holds no references: an object removes its own entry when it dies,
// and a registry that dies first tells its entries, so neither side ever touches the
// other after it is gone.

#include <cstdint>
#include <iterator>
#include <new>
#include <vector>

#include "scene/CFxSceneElement.h"

// A four-character key such as "TG2D".
constexpr std::uint32_t FxFourCC(const char (&code)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[3])) << 24;
}

class CFxResourceRegistry {
public:
    CFxResourceRegistry() = default;
    CFxResourceRegistry(const CFxResourceRegistry&) = delete;
    CFxResourceRegistry& operator=(const CFxResourceRegistry&) = delete;
    // Sets every entry's owner slot to null.
    ~CFxResourceRegistry() {
        for (const Entry& entry : m_entries) {
            if (entry.owner_slot)
                *entry.owner_slot = nullptr;
        }
    }

    // The element of the last entry with that key, or null.
    CFxSceneElement* Find(std::uint32_t key) const {
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
            if (it->key == key)
                return it->element;
        }
        return nullptr;
    }
    // Appends an entry; owner_slot (may be null) is the element's pointer back to this
    // registry, cleared when the registry goes first. 1, or 0 when out of memory.
    int Add(std::uint32_t key, CFxSceneElement* element, CFxResourceRegistry** owner_slot = nullptr) {
        try {
            m_entries.push_back({key, element, owner_slot});
        } catch (const std::bad_alloc&) {
            return 0;
        }
        return 1;
    }
    // Removes the last entry of that element under that key; 1 when there was one.
    int Remove(std::uint32_t key, CFxSceneElement* element) {
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
            if (it->key == key && it->element == element) {
                m_entries.erase(std::next(it).base());
                return 1;
            }
        }
        return 0;
    }
    int GetCount() const { return static_cast<int>(m_entries.size()); }

private:
    struct Entry {
        std::uint32_t key;
        CFxSceneElement* element;
        CFxResourceRegistry** owner_slot;
    };
    std::vector<Entry> m_entries;
};

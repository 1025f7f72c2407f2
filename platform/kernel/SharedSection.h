#pragma once

// A variable that every process shares, reached through its own symbol: named shared
// memory (a named mapping of this layer) is laid over page-aligned memory inside a loaded
// library, so that the address that dlsym gives for a symbol in that page shows the one
// shared value in every process. The first process to map the name sees zeroes, as a
// library's zero-initialised data would be; the memory lives while any process has it
// mapped.

#include <cstddef>
#include <memory>

#include "platform/base/Export.h"

namespace zn::kernel {

class ZN_PLATFORM_API SharedSection {
public:
    SharedSection() = default;
    ~SharedSection() { Unmap(); }
    SharedSection(const SharedSection&) = delete;
    SharedSection& operator=(const SharedSection&) = delete;

    // page: page-aligned, bytes a multiple of the page size, writable memory of the
    // caller's image. False (GetLastError set; the memory left as it was) on failure.
    // existed: the shared memory was already in use by some process.
    bool Map(const char* name, void* page, std::size_t bytes, bool* existed);
    // Puts private zeroed memory back over the page and lets the shared memory go.
    void Unmap();
    bool IsMapped() const { return m_page != nullptr; }

private:
    std::shared_ptr<void> m_object;
    void* m_page = nullptr;
    std::size_t m_bytes = 0;
};

}  // namespace zn::kernel

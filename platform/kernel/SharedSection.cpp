/*
 * Lays a named shared mapping over a caller-given, page-aligned range, so the addresses in that
 * range show the shared bytes. Map checks the arguments, creates or opens the named object, maps
 * its payload over the range and keeps the object, page and size that Unmap needs to put private
 * memory back.
 */
#include "platform/kernel/SharedSection.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/kernel/SharedObjectFile.h"
#include "platform/kernel/WinError.h"

namespace zn::kernel {

bool SharedSection::Map(const char* name, void* page, std::size_t bytes, bool* existed) {
    const auto page_size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // A second Map while one is held is refused, so the range already mapped is never lost from
    // m_page and m_bytes.
    if (m_page || !name || !name[0] || !page || bytes == 0 || reinterpret_cast<std::uintptr_t>(page) % page_size != 0 ||
        bytes % page_size != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    bool was_open = false;
    auto object = SharedObjectFile::Open(name, ObjectKind::kMapping, OpenMode::kCreateOrOpen, bytes, nullptr, &was_open);
    if (!object)
        return false;
    if (object->PayloadSize() < bytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // The offset skips SharedObjectFile's header so the page starts at the payload, and MAP_FIXED
    // replaces whatever was mapped at page.
    void* at = mmap(page, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, object->Fd(),
                    static_cast<off_t>(SharedObjectFile::kHeaderSize));
    if (at == MAP_FAILED) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    m_object = std::move(object);
    m_page = page;
    m_bytes = bytes;
    if (existed)
        *existed = was_open;
    return true;
}

void SharedSection::Unmap() {
    if (!m_page)
        return;
    // Private anonymous memory is laid over the range instead of unmapping it, so the addresses
    // stay valid.
    mmap(m_page, m_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    m_page = nullptr;
    m_bytes = 0;
    m_object.reset();
}

}  // namespace zn::kernel

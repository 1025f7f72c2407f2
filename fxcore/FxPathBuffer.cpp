#include "fxcore/FxPathBuffer.h"

#include <cstdlib>
#include <cstring>

FxPathBuffer::~FxPathBuffer() { std::free(m_text); }

void FxPathBuffer::Append(const char* part) {
    if (!m_text) {
        m_text = static_cast<char*>(std::calloc(kSize, 1));
        if (!m_text)
            return;
    }
    if (!part)
        part = "";
    std::size_t length = std::strlen(m_text);
    std::size_t separator = length ? 1 : 0;
    // A part that does not fit is refused whole rather than cut: a cut key would name
    // another group.
    if (length + separator + std::strlen(part) >= kSize)
        return;
    if (separator)
        m_text[length++] = '\\';
    std::strcpy(m_text + length, part);
}

void FxPathBuffer::StripLast() {
    if (!m_text || !*m_text)
        return;
    char* last = std::strrchr(m_text, '\\');
    if (last)
        *last = '\0';
    else
        m_text[0] = '\0';
}

#pragma once

// How containers (page buttons, expanders, array groups) keep their controls' preset keys
// apart: while the scope lives, the stream's key group has the container's key appended
// (joined with a backslash), so a control's key "key" is stored as "group\sub.key". The
// key "*" and an empty key add no sub-group.

#include <cstring>

#include "fxcore/CFxIniFile.h"

class FxKeyGroupScope {
public:
    FxKeyGroupScope(CFxIniFile* stream, const char* key) {
        if (!stream || !key || !key[0] || (key[0] == '*' && key[1] == 0))
            return;
        // A part that does not fit is refused by the path; then there is nothing to take off.
        std::size_t before = std::strlen(stream->GetKeyGroup().GetText());
        stream->GetKeyGroup().Append(key);
        if (std::strlen(stream->GetKeyGroup().GetText()) != before)
            m_stream = stream;
    }
    ~FxKeyGroupScope() {
        if (m_stream)
            m_stream->GetKeyGroup().StripLast();
    }
    FxKeyGroupScope(const FxKeyGroupScope&) = delete;
    FxKeyGroupScope& operator=(const FxKeyGroupScope&) = delete;

private:
    CFxIniFile* m_stream = nullptr;
};

/*
 * Reads back, through four fake-toolkit exports resolved once at construction, the message boxes
 * the toolkit recorded and the style it was initialised with. Check Ok before anything else,
 * because the accessors call through the pointers without checking them.
 */
#pragma once

// Reading what the stand-in toolkit (FakeKelToolkit.cpp) recorded.

#include <string>

#include "fxcore/KelToolkit.h"
#include "platform/kernel/Kernel.h"

// Its layout must stay identical to the toolkit's own copy, since records are read through
// pointers into that library.
struct FakeKelMessage {
    HWND owner;
    char text[1024];
    char caption[256];
    UINT type;
};

class FakeKel {
public:
    explicit FakeKel(HMODULE toolkit)
        : m_count(reinterpret_cast<int (*)()>(GetProcAddress(toolkit, "FakeKelMessageCount"))),
          m_at(reinterpret_cast<const FakeKelMessage* (*)(int)>(GetProcAddress(toolkit, "FakeKelMessageAt"))),
          m_init_style(reinterpret_cast<int (*)()>(GetProcAddress(toolkit, "FakeKelInitStyle"))),
          m_reset(reinterpret_cast<void (*)()>(GetProcAddress(toolkit, "FakeKelReset"))) {}

    bool Ok() const { return m_count && m_at && m_init_style && m_reset; }
    int Count() const { return m_count(); }
    // Check Count first: the toolkit returns null for an index outside the recorded messages.
    const FakeKelMessage& At(int index) const { return *m_at(index); }
    int InitStyle() const { return m_init_style(); }
    void Reset() const { m_reset(); }

private:
    int (*m_count)();
    const FakeKelMessage* (*m_at)(int);
    int (*m_init_style)();
    void (*m_reset)();
};

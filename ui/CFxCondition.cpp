/*
 * Evaluates enable conditions over the settings bytes. Each subclass's Test reads one field at its
 * offset, and Evaluate combines that result recursively with the alternative tree (OR) and the
 * next tree (AND). SetAlternative and SetNext return this so links can be chained while a tree is
 * built.
 */
#include "ui/CFxCondition.h"

#include <cstring>

#include "fxcore/FxPaths.h"

int CFxCondition::Evaluate(FxSettingsView* view) {
    // Both links are evaluated before the result is combined with them, so every Test in the tree
    // runs even when the outcome is already settled.
    int result = Test(view) ? 1 : 0;
    if (m_alternative)
        result = (m_alternative->Evaluate(view) || result) ? 1 : 0;
    if (m_next)
        result = (m_next->Evaluate(view) && result) ? 1 : 0;
    return result;
}

CFxCondition* CFxCondition::SetAlternative(CFxCondition* alternative) {
    m_alternative.Assign(alternative);
    return this;
}

CFxCondition* CFxCondition::SetNext(CFxCondition* next) {
    m_next.Assign(next);
    return this;
}

int CFxByteCondition::Test(FxSettingsView* view) {
    // The byte is compared unsigned, so with value 100, a byte of 200 passes FX_COND_GT.
    std::uint8_t byte = view->base[m_offset];
    switch (m_type) {
    case FX_COND_EQ: return byte == m_value;
    case FX_COND_NE: return byte != m_value;
    case FX_COND_GT: return byte > m_value;
    case FX_COND_LT: return byte < m_value;
    default: return 0;
    }
}

int CFxRangeCondition::Test(FxSettingsView* view) {
    float value;
    // memcpy reads the float at any alignment of m_offset.
    std::memcpy(&value, view->base + m_offset, sizeof value);
    return m_min <= value && value <= m_max;  // false for a NaN
}

int CFxFileCondition::Test(FxSettingsView* view) {
    const char* text = reinterpret_cast<const char*>(view->base + m_offset);
    // A 256-byte field with no terminator is never passed to FxFileExists.
    if (std::memchr(text, 0, kFieldSize) == nullptr)
        return 0;
    return FxFileExists(text) ? 1 : 0;
}

#pragma once

// Enable conditions of parameter controls: small reference-counted trees over the
// settings. A condition with an alternative (OR link) and a next condition (AND link)
// means (own OR alternative) AND next, where both links may be trees themselves. A
// condition may be shared by several controls; it lives as long as its last reference.

#include <cstdint>

#include "fxcore/FxElementRef.h"
#include "fxcore/FxRef.h"
#include "fxcore/FxSettingsView.h"

class CFxCondition : public CFxRefObject {
public:
    CFxCondition() = default;
    CFxCondition(const CFxCondition&) = delete;
    CFxCondition& operator=(const CFxCondition&) = delete;

    virtual int IsCondition() { return 1; }
    // The condition's own test over the settings of view (never null).
    virtual int Test(FxSettingsView* view) = 0;

    // (Test OR alternative) AND next.
    int Evaluate(FxSettingsView* view);
    // Replace the links (the new one referenced, the old one released); return this.
    CFxCondition* SetAlternative(CFxCondition* alternative);
    CFxCondition* SetNext(CFxCondition* next);

protected:
    FxElementRef<CFxCondition> m_alternative;
    FxElementRef<CFxCondition> m_next;
};

enum FX_COND : std::uint32_t {
    FX_COND_EQ = 0,
    FX_COND_NE = 1,
    FX_COND_GT = 2,  // the byte is greater than the value
    FX_COND_LT = 3,  // the byte is less than the value
};

// The unsigned byte at offset compared with value; another type is false.
class CFxByteCondition : public CFxCondition {
public:
    CFxByteCondition(std::uint32_t offset, std::uint8_t value, std::uint32_t type = FX_COND_EQ)
        : m_offset(offset), m_value(value), m_type(type) {}
    int Test(FxSettingsView* view) override;

private:
    std::uint32_t m_offset;
    std::uint8_t m_value;
    std::uint32_t m_type;
};

// min <= the float at offset <= max; a NaN is false.
class CFxRangeCondition : public CFxCondition {
public:
    CFxRangeCondition(std::uint32_t offset, float min, float max) : m_offset(offset), m_min(min), m_max(max) {}
    int Test(FxSettingsView* view) override;

private:
    std::uint32_t m_offset;
    float m_min;
    float m_max;
};

// The file named by the text field at offset (kFieldSize bytes) exists. A field without
// a terminator inside it names no file.
class CFxFileCondition : public CFxCondition {
public:
    explicit CFxFileCondition(std::uint32_t offset) : m_offset(offset) {}
    int Test(FxSettingsView* view) override;

    static constexpr std::uint32_t kFieldSize = 256;

private:
    std::uint32_t m_offset;
};

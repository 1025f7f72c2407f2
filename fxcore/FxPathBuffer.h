#pragma once

// A key path of up to 255 bytes whose parts are joined with a backslash (the group
// path of ini streams). The buffer is allocated on first use; when it cannot be, or a
// part does not fit, the call changes nothing.
class FxPathBuffer {
public:
    FxPathBuffer() = default;
    ~FxPathBuffer();
    FxPathBuffer(const FxPathBuffer&) = delete;
    FxPathBuffer& operator=(const FxPathBuffer&) = delete;

    void Append(const char* part);
    void StripLast();
    // The text; "" before first use.
    const char* GetText() const { return m_text ? m_text : ""; }

    static constexpr int kSize = 256;

private:
    char* m_text = nullptr;
};

// Multiplies the two floats of v component-wise by those of s, in place.
inline void FxScaleVec2(float* v, const float* s) {
    v[0] *= s[0];
    v[1] *= s[1];
}

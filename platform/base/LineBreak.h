#pragma once

// The rule Chinese and Japanese text keeps where a line may end: a closing mark never
// begins a line and an opening mark never ends one. Latin text has no such marks.

namespace zn {

// Marks that stay with the character before them: "，" "。" "、" "；" "：" "！" "？" "）" "」" "』" "…" and
// their companions.
constexpr bool IsLineClosingMark(char32_t c) {
    switch (c) {
    case U'，': case U'。': case U'、': case U'；': case U'：': case U'！': case U'？': case U'．':
    case U'）': case U'」': case U'』': case U'”': case U'’': case U'》': case U'〉': case U'】':
    case U'〕': case U'…':
        return true;
    default:
        return false;
    }
}

// Marks that stay with the character after them.
constexpr bool IsLineOpeningMark(char32_t c) {
    switch (c) {
    case U'（': case U'「': case U'『': case U'“': case U'‘': case U'《': case U'〈': case U'【': case U'〔':
        return true;
    default:
        return false;
    }
}

// Whether a line break between these two adjacent characters would strand a mark.
constexpr bool KeepsTogether(char32_t before, char32_t after) {
    return IsLineOpeningMark(before) || IsLineClosingMark(after);
}

}  // namespace zn

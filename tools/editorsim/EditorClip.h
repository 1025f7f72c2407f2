#pragma once

// A clip of the simulated editor: the frames of an AVI file's video stream, or one
// picture (BMP, PNG) that stands for every frame.

#include <filesystem>
#include <memory>

#include "platform/base/Result.h"
#include "tools/editorsim/EditorFrame.h"

namespace zn::editorsim {

class EditorClip {
public:
    // An AVI file by its extension, else a picture.
    static Result<EditorClip> Open(const std::filesystem::path& path);
    static EditorClip Still(EditorFrame frame);

    EditorClip(EditorClip&&) noexcept;
    EditorClip& operator=(EditorClip&&) noexcept;
    ~EditorClip();

    int Length() const { return m_length; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Frame index (clamped to the clip) at width x height.
    Result<EditorFrame> Frame(int index, int width, int height);

private:
    struct Avi;
    EditorClip() = default;

    std::unique_ptr<Avi> m_avi;
    EditorFrame m_still;
    int m_length = 1;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace zn::editorsim

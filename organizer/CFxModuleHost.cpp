/*
 * Loads one effect plug-in at a time from the Modules folder and reaches it only through its
 * exported FxUniversal entry. The created effect then receives the settings of the organizer's
 * preset records. Load must succeed before the record calls. Open loads the record's own module by
 * name, must come before Update and Render, and is paired with Close. Load refuses while a preview
 * is open. Module names are listed by stepping one directory search that is kept between calls.
 * Failures go to the global common client when one exists.
 */
#include "organizer/CFxModuleHost.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"
#include "fxcore/FxPaths.h"
#include "fxcore/FxUniversal.h"
#include "platform/base/AsciiCase.h"
#include "platform/kernel/Kernel.h"
#include "runtime/FxFrameDesc.h"

namespace {

constexpr const char* kModulePattern = "*.so";
// The plug-in's version word carries its interface major in its high 16 bits: 0x00030001 passes
// and 0x00020005 is refused.
constexpr std::uint32_t kInterfaceMajor = 3;

// Without a global common client the code is dropped, and callers see only their 0 result.
void RecordCFxModuleHost(DWORD code) {
    if (CFxCommonClient* client = CFxCommonClient::Global())
        client->ReportError(code);
}

// Strips only the last extension and keeps at most 255 characters: "Soft.Wipe.so" gives
// "Soft.Wipe", and a name without a dot is kept whole.
void CopyName(char out[256], const char* file_name) {
    std::string name = file_name;
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.resize(dot);
    std::strncpy(out, name.c_str(), 255);
    out[255] = '\0';
}

// Whether the pixel p of picture x is plainly picture y's (no channel more than 16 apart).
bool Plainly(const std::uint8_t* x, const std::uint8_t* y, int p) {
    // Only the first three bytes of each 4-byte pixel are compared; the fourth is ignored.
    for (int k = 0; k < 3; ++k)
        if (std::abs(x[4 * p + k] - y[4 * p + k]) > 16)
            return false;
    return true;
}

// Whether a frame shows nothing of B yet: plainly A over a quarter of it at least, plainly B
// over less than a sixteenth. Such an icon tells nothing of the effect (a soft matte at a third of its time).
bool ShowsLittleOfB(const std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b, int size) {
    const int pixels = size * size;
    int plain_a = 0, plain_b = 0;
    for (int p = 0; p < pixels; ++p) {
        plain_a += Plainly(out, a, p);
        plain_b += Plainly(out, b, p);
    }
    // A pixel counts for both pictures where A and B agree. For a 64 x 64 icon of 4096 pixels, the
    // test needs more than 1024 plainly A and fewer than 256 plainly B.
    return plain_a * 4 > pixels && plain_b * 16 < pixels;
}

}  // namespace

// The kept search is closed before the module goes; Unload itself closes an open preview before it
// releases the effect.
CFxModuleHost::~CFxModuleHost() {
    CloseSearch();
    Unload();
}

std::filesystem::path CFxModuleHost::ModulesFolder() { return std::filesystem::path(FxGetDestDir()) / "Modules"; }

// Accepts both a null handle and a failed search, and resets the index so the next GetModuleName
// starts a new search.
void CFxModuleHost::CloseSearch() {
    if (m_search && m_search != INVALID_HANDLE_VALUE)
        FindClose(m_search);
    m_search = nullptr;
    m_search_index = -1;
}

int CFxModuleHost::GetModuleName(int index, char name[256], int keep) {
    if (index < 0 || !name)
        return 0;
    WIN32_FIND_DATA data{};
    // A kept search is reused only when it stands at or before index. Example: after index 2 with
    // keep, index 3 costs one FindNextFile, while index 1 starts a new search.
    if (!m_search || index < m_search_index) {
        CloseSearch();
        m_search = FindFirstFile((ModulesFolder() / kModulePattern).c_str(), &data);
        if (m_search == INVALID_HANDLE_VALUE) {
            m_search = nullptr;
            return 0;
        }
        m_search_index = 0;
        // The name is stored because a kept search asked again for the same index reads no new
        // find data.
        m_search_name = data.cFileName;
    }
    // Running past the last file closes the search and returns 0, so the next call starts over.
    while (m_search_index < index) {
        if (!FindNextFile(m_search, &data)) {
            CloseSearch();
            return 0;
        }
        ++m_search_index;
        m_search_name = data.cFileName;
    }
    CopyName(name, m_search_name.c_str());
    if (!keep)
        CloseSearch();
    return 1;
}

// Uses its own search handle and leaves a search kept by GetModuleName untouched.
int CFxModuleHost::CountModules() {
    int count = 0;
    WIN32_FIND_DATA data{};
    HANDLE search = FindFirstFile((ModulesFolder() / kModulePattern).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    do {
        ++count;
    } while (FindNextFile(search, &data));
    FindClose(search);
    return count;
}

int CFxModuleHost::ModuleExists(const char* name) {
    if (!name || !zn::kernel::IsSafePathComponent(name))
        return 0;
    return zn::kernel::FindFileNoCase(ModulesFolder(), std::string(name) + ".so") ? 1 : 0;
}

int CFxModuleHost::Load(const char* name) {
    // Refused while a preview is open, with no error recorded, so the open effect is never
    // released under it.
    if (m_open)
        return 0;
    if (!name) {
        // The first module's name is looked up once and cached, and later null loads reuse it.
        if (m_first_name.empty()) {
            char first[256];
            if (!GetModuleName(0, first, 0))
                return 0;
            m_first_name = first;
        }
        name = m_first_name.c_str();
    }
    // The same name, compared without case, keeps the loaded effect and returns 1 without
    // reloading.
    if (m_effect) {
        if (zn::EqualsNoCase(m_name, name))
            return 1;
        Unload();
    }
    const auto path = zn::kernel::IsSafePathComponent(name)
                          ? zn::kernel::FindFileNoCase(ModulesFolder(), std::string(name) + ".so")
                          : std::nullopt;
    if (!path) {
        RecordCFxModuleHost(FX_ERR_FAILED);
        return 0;
    }
    m_module = LoadLibrary(path->c_str());
    m_universal = m_module ? reinterpret_cast<FxUniversalProc>(GetProcAddress(m_module, "FxUniversal")) : nullptr;
    const std::intptr_t version = m_universal ? m_universal(FX_UNIVERSAL_VERSION, 0) : 0;
    // The effect is created only when the entry point exists and reports a nonzero version of
    // major 3. A failure anywhere in this chain unloads and returns 0 without recording an error,
    // unlike a file that is not found.
    if (version != 0 && (static_cast<std::uint32_t>(version) >> 16) == kInterfaceMajor)
        m_effect = reinterpret_cast<CFxEffect*>(m_universal(FX_UNIVERSAL_CREATE, 0));
    if (!m_effect) {
        Unload();
        return 0;
    }
    // The record size is the fixed header plus the effect's settings size; m_name is set only
    // after a load succeeds.
    m_record_size = kFxPresetHeaderSize + m_effect->GetSettingsSize();
    m_name = name;
    return 1;
}

void CFxModuleHost::Unload() {
    if (m_open)
        Close();
    // The effect is released through the module's own entry point before FreeLibrary, while that
    // code is still mapped.
    if (m_effect && m_universal)
        m_universal(FX_UNIVERSAL_RELEASE, reinterpret_cast<std::intptr_t>(m_effect));
    m_effect = nullptr;
    m_universal = nullptr;
    if (m_module)
        FreeLibrary(m_module);
    m_module = nullptr;
    m_name.clear();
    m_record_size = 0;
}

int CFxModuleHost::FillHeader(FxPresetRecord* record) {
    // A record smaller than the loaded effect's record size is refused before any field is
    // written.
    if (!m_effect || !record || record->capacity < m_record_size)
        return 0;
    record->record_size = m_record_size;
    record->version = kFxPresetVersion;
    record->settings_size = m_record_size - kFxPresetHeaderSize;
    // Without a global common client both stamp words stay zero.
    DWORD stamp[2] = {0, 0};
    if (CFxCommonClient* client = CFxCommonClient::Global())
        client->MakeStamp(stamp);
    record->stamp_counter = stamp[0];
    record->stamp_time = stamp[1];
    std::memset(record->category, 0, sizeof(record->category));
    std::memset(record->preset_name, 0, sizeof(record->preset_name));
    record->unsaved = 1;
    // The field is zeroed first, so after a copy of at most kFxModuleNameLimit - 1 characters its
    // remaining bytes are zero.
    std::memset(record->module, 0, sizeof(record->module));
    std::strncpy(record->module, m_name.c_str(), kFxModuleNameLimit - 1);
    return 1;
}

std::uint32_t CFxModuleHost::GetRecordSize() {
    // Loads the first module on demand when none is loaded.
    if (!m_effect && !Load(nullptr))
        return 0;
    return m_record_size;
}

int CFxModuleHost::GetDefaults(FxPresetRecord* record) {
    if (!m_effect && !Load(nullptr))
        return 0;
    if (!FillHeader(record))
        return 0;
    return m_effect->InitSettings(record->Settings()) ? 1 : 0;
}

int CFxModuleHost::GetPreset(int index, char name[256], FxPresetRecord* record, int list) {
    if (!m_effect || !record || record->capacity < m_record_size)
        return 0;
    if (m_effect->LoadPreset(index, name, record->Settings(),
                             reinterpret_cast<FxPresetKind>(static_cast<std::uintptr_t>(list)))) {
        // Filling the header after a loaded preset clears its category and preset name and marks
        // it unsaved; the preset's name is returned only in name.
        FillHeader(record);
        return 1;
    }
    // When the effect gives no preset 0 in list 0, a "Default" entry built from the effect's
    // defaults takes its place; other indexes and lists return 0.
    if (index == 0 && list == 0) {
        std::strcpy(name, "Default");
        return GetDefaults(record);
    }
    return 0;
}

bool CFxModuleHost::LoadRecordModule(const FxPresetRecord* record) {
    const std::string_view module = record ? FxPresetModuleName(*record) : std::string_view();
    // Capacity is checked only after the load, because the record size is known once the module is
    // loaded. Load fails while a preview is open, so Configure and Open fail until Close.
    if (module.empty() || !Load(std::string(module).c_str()) || record->capacity < m_record_size) {
        RecordCFxModuleHost(FX_ERR_FAILED);
        return false;
    }
    return true;
}

int CFxModuleHost::Configure(const FxDialogRequest* request, FxPresetRecord* record) {
    if (!LoadRecordModule(record))
        return 0;
    const int result = m_effect->Configure(request, record->Settings());
    // The record is stamped again whatever the dialog returned.
    DWORD stamp[2] = {0, 0};
    if (CFxCommonClient* client = CFxCommonClient::Global())
        client->MakeStamp(stamp);
    record->stamp_counter = stamp[0];
    record->stamp_time = stamp[1];
    return result;
}

int CFxModuleHost::Open(const FxVideoFormat* format, FxPresetRecord* record) {
    // Reset first so the flag speaks only of this Open; it is set only when the effect's own
    // Prepare returned an error.
    m_open_refused = false;
    if (!format || !LoadRecordModule(record))
        return 0;
    const std::uint32_t error = m_effect->Prepare(format, record->Settings());
    if (error) {
        m_open_refused = true;
        RecordCFxModuleHost(error);
        return 0;
    }
    m_frame_size = FxFrameSize{format->width, format->height}.Packed();
    m_open = true;
    return 1;
}

int CFxModuleHost::Update(const FxVideoFormat* format, FxPresetRecord* record) {
    if (!m_open || !format || !record) {
        RecordCFxModuleHost(FX_ERR_FAILED);
        return 0;
    }
    const std::uint32_t error = m_effect->Update(format, record->Settings());
    if (error)
        RecordCFxModuleHost(error);
    return error ? 0 : 1;
}

int CFxModuleHost::Render(float t, std::uint32_t flags, FxPresetRecord* record, FxFrameSet* frames) {
    if (!m_open || !record || !frames) {
        RecordCFxModuleHost(FX_ERR_FAILED);
        return 0;
    }
    FxRenderRequest request{t, flags, record->Settings()};
    const std::uint32_t error = m_effect->RenderFrame(&request, frames);
    if (error)
        RecordCFxModuleHost(error);
    return error ? 0 : 1;
}

int CFxModuleHost::Close() {
    if (!m_open)
        return 0;
    // Cleared before Unprepare, so the host counts as closed even when Unprepare reports a
    // failure.
    m_open = false;
    return m_effect->Unprepare() == 0 ? 1 : 0;
}

FxVideoFormat CFxModuleHost::IconFormat(int size) {
    FxVideoFormat format{};
    format.width = format.active_width = static_cast<std::uint16_t>(size);
    format.height = format.active_height = static_cast<std::uint16_t>(size);
    format.display_aspect = 1.0f;
    format.pixel_aspect = 1.0f;
    format.duration = 1.0f;
    format.flags = 1;
    format.pixel_format = FX_PIXFMT_RGB32;
    return format;
}

FxFrameDesc CFxModuleHost::IconFrame(std::uint8_t* pixels, int size) {
    FxFrameDesc frame;
    frame.format = FX_PIXFMT_RGB32;
    frame.width = size;
    frame.height = size;
    // Rows are packed with no padding: a 64-pixel row is 256 bytes.
    frame.stride = size * 4;
    frame.bpp = 32;
    frame.pixels = pixels;
    return frame;
}

int CFxModuleHost::RenderIcon(FxPresetRecord* record, std::uint8_t* pixels, int size) {
    if (!pixels || size <= 0)
        return 0;
    // A running preview is closed first, since Open refuses while one is open.
    if (m_open)
        Close();
    const FxVideoFormat format = IconFormat(size);
    CFxCommonClient* client = CFxCommonClient::Global();
    FxFrameDesc out = IconFrame(pixels, size);
    int rendered = 0;
    std::vector<std::uint8_t> a_pixels, b_pixels;
    try {
        // Two scratch pictures of size * size * 4 bytes each, 16384 for a 64 icon, zero-filled
        // until placeholders are drawn into them.
        a_pixels.resize(static_cast<std::size_t>(size) * size * 4);
        b_pixels.resize(a_pixels.size());
    } catch (const std::bad_alloc&) {
        RecordCFxModuleHost(FX_ERR_NO_MEMORY);
        return 0;
    }
    FxFrameDesc a = IconFrame(a_pixels.data(), size), b = IconFrame(b_pixels.data(), size);
    // Without a common client A and B stay all zero and count alike everywhere, so ShowsLittleOfB
    // cannot hold and no second render happens.
    if (client) {
        client->LoadPlaceholder(&a, TRUE);
        client->LoadPlaceholder(&b, FALSE);
    }
    if (Open(&format, record)) {
        FxFrameSet frames{a, b, out};
        rendered = Render(kFxIconTime, FX_RENDER_PREVIEW, record, &frames);
        // The second render draws into the same output and replaces the first frame.
        if (rendered && ShowsLittleOfB(pixels, a_pixels.data(), b_pixels.data(), size))
            rendered = Render(kFxIconShapeTime, FX_RENDER_PREVIEW, record, &frames);
        Close();
    } else {
        RecordCFxModuleHost(FX_ERR_FAILED);
    }
    // Without a common client a failed render leaves the caller's pixels as they were, apart from
    // alpha.
    if (!rendered && client)
        client->DrawPlaceholderText(&out, "fx", RGB(255, 255, 255), RGB(0, 68, 119));
    // Alpha is set opaque on every pixel, whichever picture was drawn.
    for (int i = 0; i < size * size; ++i)
        pixels[4 * i + 3] = 255;
    return rendered;
}

int CFxModuleHost::GetInfo(FxEffectInfo* info) {
    // Asks the loaded module's entry point directly; no effect object is involved.
    if (!m_universal || !info)
        return 0;
    return m_universal(FX_UNIVERSAL_INFO, reinterpret_cast<std::intptr_t>(info)) ? 1 : 0;
}

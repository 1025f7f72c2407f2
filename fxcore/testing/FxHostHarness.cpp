/*
 * Sets up a host for effect plug-ins in tests, plus frames for them to draw into. The constructor
 * writes the installation folder and the common library path to the registry, loads that library
 * and resets it through its optional reset export. Load then loads a plug-in and binds its
 * FxUniversal entry, which Universal, Create and Release call through. The common library's test
 * exports are looked up by name on each call, so a missing export gives a null or zero result, or
 * for SetStage no call at all. OwnedFrame owns zero-filled pixel memory described by an
 * FxFrameDesc, and SaveFramePng writes such a frame out as a PNG.
 */
#include "fxcore/testing/FxHostHarness.h"

#include <cstdlib>
#include <cstring>

#include "fxcore/FxCommonClient.h"
#include "fxcore/FxUniversal.h"
#include "fxcore/testing/CFxRecordingStage.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPort.h"
#include "platform/kernel/Kernel.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"

namespace zn::testing {

// Both fixture libraries live in the test library folder under the binary directory, so they load
// by absolute path.
std::filesystem::path FakeCommonLibraryPath() { return BinaryDir() / ZN_TEST_LIBRARY_DIR / "FakeCommon.so"; }
std::filesystem::path TestEffectPluginPath() { return BinaryDir() / ZN_TEST_LIBRARY_DIR / "TestEffect.so"; }

bool SaveFramePng(const FxFrameDesc& frame, const std::filesystem::path& path) {
    // Only the two RGB formats are written; any other format gives 0 bytes per pixel and takes the
    // early return below.
    const int bytes = frame.format == FX_PIXFMT_RGB32 ? 4 : frame.format == FX_PIXFMT_RGB24 ? 3 : 0;
    if (bytes == 0 || frame.width <= 0 || frame.height <= 0 || frame.pixels == nullptr) return false;
    void* bits = nullptr;
    // The picture is always a 32-bit top-down DIB, so row y of the frame, read through Row with
    // whatever stride the frame has, lands at row y of the picture.
    HBITMAP picture = zn::gdi::CreateTopDownDib32(frame.width, frame.height, &bits);
    if (picture == nullptr) return false;
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const std::uint8_t* p = frame.Row(y) + bytes * x;
            // Source bytes 0, 1 and 2 become the low, middle and high bytes of the 32-bit pixel,
            // and the top byte stays zero; bytes 0x10, 0x20, 0x30 give 0x00302010.
            pixels[static_cast<std::size_t>(y) * frame.width + x] = p[2] << 16 | p[1] << 8 | p[0];
        }
    // The error_code overload stops a folder that cannot be made from throwing; that failure shows
    // up instead as SavePng failing.
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    const bool saved = zn::gdi::SavePng(picture, path).Ok();
    DeleteObject(picture);
    return saved;
}

OwnedFrame::OwnedFrame(int width, int height, int format, bool bottom_up) {
    const int bits = FxFrameDesc::BitsPerPixel(format);
    // Each row is padded up to a multiple of 4 bytes: 3 bytes per pixel at width 5 need 15 bytes
    // and get a stride of 16.
    const int stride = (bits / 8 * width + 3) & ~3;
    // calloc zeroes the frame, and the extra byte means even a zero-sized frame requests a
    // non-zero block.
    m_memory = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(stride) * height + 1, 1));
    m_desc.format = format;
    m_desc.width = width;
    m_desc.height = height;
    m_desc.bpp = bits;
    // A bottom-up frame points at the last row in memory, and with a negative stride each
    // following row lies lower in memory.
    m_desc.stride = bottom_up ? -stride : stride;
    m_desc.pixels = bottom_up ? m_memory + static_cast<std::size_t>(stride) * (height - 1) : m_memory;
}

OwnedFrame::~OwnedFrame() { std::free(m_memory); }

void OwnedFrame::Fill(std::uint8_t value) {
    for (int y = 0; y < m_desc.height; ++y)
        std::memset(m_desc.Row(y), value, static_cast<std::size_t>(m_desc.stride < 0 ? -m_desc.stride : m_desc.stride));
}

std::vector<std::uint8_t> OwnedFrame::Pixel(int x, int y) const {
    // YUV422 keeps two pixels in one 4-byte group, so x = 3 gives column (3 / 2) * 4 = 4 and
    // returns the 4 bytes shared by pixels 2 and 3; other formats return bpp / 8 bytes starting at
    // x times that.
    const int bytes = m_desc.format == FX_PIXFMT_YUV422 ? 4 : m_desc.bpp / 8;
    const int column = m_desc.format == FX_PIXFMT_YUV422 ? (x / 2) * 4 : x * bytes;
    const std::uint8_t* p = m_desc.Row(y) + column;
    return std::vector<std::uint8_t>(p, p + bytes);
}

FxHostHarness::FxHostHarness(const std::filesystem::path& common_library)
    : m_dest(std::make_unique<ScopedTempDir>()), m_common_path(common_library) {
    // The registry values are written before any library loads, because the client reads DestDir
    // and CommonDll from them.
    zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", m_dest->Path().string());
    zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "CommonDll", common_library.string());
    m_common = LoadLibrary(common_library.string().c_str());
    // The reset export is optional; a library without it is used as it is.
    if (auto reset = reinterpret_cast<void (*)()>(CommonSymbol("FakeCommonReset")))
        reset();
}

FxHostHarness::~FxHostHarness() {
    // The plug-in is released first, then the harness's own reference to the common library, which
    // the plug-in may also hold.
    Unload();
    if (m_common)
        FreeLibrary(m_common);
}

const std::filesystem::path& FxHostHarness::DestDir() const { return m_dest->Path(); }

bool FxHostHarness::Load(const std::filesystem::path& plugin) {
    Unload();
    m_plugin = LoadLibrary(plugin.string().c_str());
    if (!m_plugin)
        return false;
    m_universal = reinterpret_cast<std::intptr_t (*)(int, std::intptr_t)>(GetProcAddress(m_plugin, "FxUniversal"));
    if (!m_universal) {
        // A module without FxUniversal is released again, which leaves Module() null.
        Unload();
        return false;
    }
    return true;
}

void FxHostHarness::Unload() {
    if (m_plugin)
        FreeLibrary(m_plugin);
    // Clearing both makes Universal return 0 and Symbol return null until the next successful
    // Load.
    m_plugin = nullptr;
    m_universal = nullptr;
}

std::intptr_t FxHostHarness::Universal(int op, std::intptr_t arg) { return m_universal ? m_universal(op, arg) : 0; }

void* FxHostHarness::Symbol(const char* name) const {
    return m_plugin ? reinterpret_cast<void*>(GetProcAddress(m_plugin, name)) : nullptr;
}

// With no plug-in loaded, Universal returns 0, whose major version 0 fails the check; a version of
// 0x00030001 has major 3 and passes.
CFxEffect* FxHostHarness::Create() {
    // Hosts accept an interface whose major version is 3.
    if ((Universal(FX_UNIVERSAL_VERSION) >> 16) != 3)
        return nullptr;
    return reinterpret_cast<CFxEffect*>(Universal(FX_UNIVERSAL_CREATE));
}

void FxHostHarness::Release(CFxEffect* effect) { Universal(FX_UNIVERSAL_RELEASE, reinterpret_cast<std::intptr_t>(effect)); }

std::vector<std::uint8_t> FxHostHarness::DefaultSettings(CFxEffect* effect) {
    // The vector is zero-filled before InitSettings writes into it, so any byte it leaves
    // untouched reads as 0.
    std::vector<std::uint8_t> block(effect->GetSettingsSize());
    effect->InitSettings(reinterpret_cast<FxSettingsBlock*>(block.data()));
    return block;
}

FxVideoFormat FxHostHarness::Format(int width, int height, int pixel_format) {
    FxVideoFormat format{};
    format.width = static_cast<std::uint16_t>(width);
    format.height = static_cast<std::uint16_t>(height);
    format.active_width = format.width;
    format.active_height = format.height;
    // Display aspect is width over height, so 720 by 576 gives 1.25; a zero height gives 1 rather
    // than a division by zero.
    format.display_aspect = height ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    format.pixel_aspect = 1.0f;
    format.pixel_format = pixel_format;
    return format;
}

void* FxHostHarness::CommonSymbol(const char* name) const {
    return m_common ? reinterpret_cast<void*>(GetProcAddress(m_common, name)) : nullptr;
}

CFxRecordingStage* FxHostHarness::DefaultStage() const {
    auto get = reinterpret_cast<CFxStage* (*)()>(CommonSymbol("FakeCommonDefaultStage"));
    // The cast assumes the default stage is the fake library's recording stage.
    return get ? static_cast<CFxRecordingStage*>(get()) : nullptr;
}

void FxHostHarness::SetStage(CFxStage* stage) const {
    if (auto set = reinterpret_cast<void (*)(CFxStage*)>(CommonSymbol("FakeCommonSetStage")))
        set(stage);
}

void* FxHostHarness::SceneOwner() const {
    auto get = reinterpret_cast<void* (*)()>(CommonSymbol("FakeCommonSceneOwner"));
    return get ? get() : nullptr;
}

int FxHostHarness::SceneClaims() const {
    auto get = reinterpret_cast<int (*)()>(CommonSymbol("FakeCommonSceneClaims"));
    return get ? get() : 0;
}

volatile DWORD* FxHostHarness::UpdateId() const {
    // This is the address of the exported variable itself, not a function; it is null when the
    // library has no counter, and volatile so each read fetches the current value.
    return reinterpret_cast<volatile DWORD*>(CommonSymbol("FXSUpdateID"));
}

}  // namespace zn::testing

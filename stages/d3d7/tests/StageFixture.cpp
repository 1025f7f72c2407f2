#include "stages/d3d7/tests/StageFixture.h"

#include <cstring>

#include "platform/testing/TestEnv.h"
#include "stages/d3d7/CFxD3D7SystemProvider.h"

namespace zn::stage::testing {

std::vector<std::uint32_t> Texels(FxStageTexture* texture) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    std::vector<std::uint32_t> texels;
    // A failed lock yields an empty vector rather than an error.
    if (FAILED(texture->surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr)))
        return texels;
    texels.resize(static_cast<std::size_t>(desc.dwWidth) * desc.dwHeight);
    // Rows are lPitch bytes apart, which may exceed width × 4, so each row is copied separately
    // with only its dwWidth 32-bit texels.
    for (DWORD y = 0; y < desc.dwHeight; ++y)
        std::memcpy(&texels[y * desc.dwWidth], static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch,
                    desc.dwWidth * 4);
    texture->surface->Unlock(nullptr);
    return texels;
}

int StageTest::s_claim_result = 1;
std::vector<Registration> StageTest::s_registrations;

int StageTest::RegisterStage(FxRegisterStageRoutine routine, void* data, int flags) {
    s_registrations.push_back({routine, data, flags});
    // Bit 1 of flags marks a claim and gets the configurable answer; releases are always accepted.
    return (flags & 1) ? s_claim_result : 1;
}

int StageTest::ReleaseRoutine(void* data) {
    // A ReleaseDevice result of 0 becomes 1 (done); any other result becomes 0.
    return static_cast<CFxD3D7BaseStage*>(data)->ReleaseDevice() == 0 ? 1 : 0;
}

void StageTest::SetUp() {
    s_claim_result = 1;
    s_registrations.clear();
    m_devices = std::make_unique<CFxD3D7DeviceList>(std::make_unique<CFxD3D7SystemProvider>(),
                                                    zn::testing::UniqueName("QDSTGMPF"));
    m_stage = std::make_unique<CFxD3D7Stage>(*m_devices, &ReleaseRoutine);
    m_record.size = sizeof(m_record);
    m_record.registerStage = &RegisterStage;
    m_stage->SetInitRecord(m_record);
}

void StageTest::TearDown() {
    // The stage goes first because it was built over *m_devices and must not outlive the list.
    m_stage.reset();
    m_devices.reset();
}

FxVideoFormat StageTest::Format(std::uint16_t width, std::uint16_t height, std::uint32_t mode,
                                std::uint32_t flags) const {
    FxVideoFormat format{};
    format.width = width;
    format.height = height;
    format.active_width = width;
    format.active_height = height;
    format.display_aspect = 4.0f / 3.0f;
    format.pixel_aspect = 1.0f;
    format.stage_mode = mode;
    format.flags = flags;
    format.pixel_format = 1;
    return format;
}

int StageTest::Init(std::uint16_t width, std::uint16_t height, std::uint32_t mode) {
    const FxVideoFormat format = Format(width, height, mode);
    return m_stage->Init(&format);
}

std::vector<int> StageTest::RegistrationFlags() const {
    std::vector<int> flags;
    for (const Registration& r : s_registrations)
        flags.push_back(r.flags);
    return flags;
}

DWORD StageTest::TargetWidth() const {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    // Gives 0 when there is no render target or its description cannot be read.
    if (!m_stage->RenderTarget() || FAILED(m_stage->RenderTarget()->GetSurfaceDesc(&desc)))
        return 0;
    return desc.dwWidth;
}

}  // namespace zn::stage::testing

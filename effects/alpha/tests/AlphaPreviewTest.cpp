/*
 * Tests the alpha preview control's drawing by driving CFxAlphaPreview through dialog messages
 * against a real child window. SetUp makes a popup with a 160 by 120 static child whose id is
 * kPreviewId. It points a settings view at a local Settings struct and builds the preview with the
 * byte offsets of that struct's angle and flip fields, so writes to m_settings are what the
 * preview reads. DrawItem sends WM_DRAWITEM with a memory DC, At samples that DC, and Save writes
 * the PNG and frees the DC and bitmap, so each DrawItem must be followed by a Save before the next
 * one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <numbers>

#include "effects/alpha/CFxAlphaPreview.h"
#include "fxcore/KelToolkit.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPort.h"
#include "platform/testing/TestEnv.h"
#include "platform/user/User.h"

namespace {

// One id ties together the child window's menu handle, the preview's constructor and the CtlID of
// each WM_DRAWITEM.
constexpr WORD kPreviewId = 1044;

struct Settings {
    float angle;
    std::uint32_t flip_h;
    std::uint32_t flip_v;
};

class AlphaPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dialog = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 160, nullptr, nullptr, nullptr,
                                  nullptr);
        m_control = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 20, 20, 160, 120, m_dialog,
                                   reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kPreviewId)), nullptr, nullptr);
        ASSERT_TRUE(m_dialog && m_control);
        // The view's base is the struct itself, so the preview finds each field at base plus the
        // offset it was given.
        m_view.base = reinterpret_cast<std::uint8_t*>(&m_settings);
        m_preview = new CFxAlphaPreview(kPreviewId, offsetof(Settings, angle), offsetof(Settings, flip_h),
                                        offsetof(Settings, flip_v));
        // WM_INITDIALOG must be handled, returning 1, before any drawing message is sent.
        ASSERT_EQ(m_preview->OnDialogMessage(&m_view, m_dialog, WM_INITDIALOG, 0, 0), 1);
    }
    void TearDown() override {
        m_preview->DeleteThis();
        DestroyWindow(m_dialog);
    }

    // Draws through WM_DRAWITEM into a picture of the control's size.
    void DrawItem() {
        HDC screen = GetDC(m_control);
        m_memory = CreateCompatibleDC(screen);
        // 160 by 120 matches the child's client size set in SetUp, so the centre (80, 60) used by
        // the checks is the control's centre.
        m_bitmap = CreateCompatibleBitmap(screen, 160, 120);
        ReleaseDC(m_control, screen);
        // The bitmap the DC held before is kept so Save can select it back before the new bitmap
        // is deleted.
        m_old = SelectObject(m_memory, m_bitmap);
        DRAWITEMSTRUCT item{};
        item.CtlID = kPreviewId;
        item.hwndItem = m_control;
        item.hDC = m_memory;
        GetClientRect(m_control, &item.rcItem);
        EXPECT_EQ(m_preview->OnDialogMessage(&m_view, m_dialog, WM_DRAWITEM, kPreviewId,
                                             reinterpret_cast<LPARAM>(&item)),
                  1);
    }
    void Save(const char* name) {
        const auto folder = zn::testing::BinaryDir() / "screens" / "alpha";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(zn::gdi::SavePng(m_memory, folder / name).Ok());
        SelectObject(m_memory, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_memory);
    }
    COLORREF At(int x, int y) { return GetPixel(m_memory, x, y); }

    HDC m_memory = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;

    Settings m_settings{};
    FxSettingsView m_view{};
    HWND m_dialog = nullptr;
    HWND m_control = nullptr;
    CFxAlphaPreview* m_preview = nullptr;
};

TEST_F(AlphaPreviewTest, BothFlipsPointTheAxesLeftAndDown) {
    m_settings = {0.0f, 1, 1};
    DrawItem();
    // Only the low three bytes are kept so the values compare with the COLORREF that GetPixel
    // returns.
    const COLORREF line = KELGetSysColor(21, 0) & 0xFFFFFF;
    const COLORREF face = KELGetSysColor(15, 0) & 0xFFFFFF;
    // If the two colours matched, the line and face checks below could not tell the axes from the
    // background.
    ASSERT_NE(line, face);
    // Centre (80, 60); e = 47.1: the x axis reaches 35 pixels, the y axis 26.
    EXPECT_EQ(At(60, 60), line) << "x axis to the left";
    EXPECT_EQ(At(100, 60), face) << "nothing to the right";
    EXPECT_EQ(At(80, 80), line) << "y axis downward";
    EXPECT_EQ(At(80, 45), face) << "nothing upward";
    // The 4:3 outline from (33, 25) to (127, 95).
    EXPECT_EQ(At(33, 60), line);
    EXPECT_EQ(At(127, 60), line);
    EXPECT_EQ(At(80, 25), line);
    EXPECT_EQ(At(80, 95), line);
    // A corner well outside the outline keeps the face colour.
    EXPECT_EQ(At(5, 5), face);
    Save("preview-flipped.png");

    // Turned, unflipped.
    m_settings = {std::numbers::pi_v<float> / 6, 0, 0};
    DrawItem();
    // Turned by π/6 with no flips, nothing is drawn 20 pixels left of the centre on its row, where
    // the flipped x axis lay.
    EXPECT_EQ(At(60, 60), face);
    Save("preview-turned.png");
    // A change redraws the control and goes on down the chain.
    EXPECT_EQ(m_preview->OnDialogMessage(&m_view, m_dialog, WM_COMMAND, FX_CMD_CHANGED, 0), 0);
}

}  // namespace

/*
 * Fills a drop-down from one resource string split at line ends and keeps a u32 setting equal to
 * the chosen item's index. LoadItems has to run before OnInitDialog, which copies the items into
 * the control and then sets the selection through OnChanged. OnCommand writes a user's pick back
 * to the setting and notifies the owner. LoadValue replaces stored indices that lie past the item
 * count.
 */
#include "effects/Blocks/CFxChoiceList.h"

#include <cstring>

#include "fxcore/FxCommonClient.h"
#include "platform/res/Resources.h"

namespace {

constexpr int kBufferStep = 1024;

}  // namespace

void CFxChoiceList::LoadItems(UINT id) {
    CFxCommonClient* client = CFxCommonClient::Global();
    // With no global client the module is null, and the reader still passes it to LoadString.
    HMODULE module = client ? client->GetModule() : nullptr;
    LoadItems(id, [module](UINT string_id, char* buffer, int size) {
        return LoadString(module, string_id, buffer, size);
    });
}

void CFxChoiceList::LoadItems(UINT id, const StringReader& read) {
    std::vector<char> text(kBufferStep, 0);
    int length = read(id, text.data(), static_cast<int>(text.size()));
    // A read that fills all but the terminator may be cut short, so the buffer grows and is read
    // again: a 1023-character text in 1024 bytes triggers a second read into 2048. A negative
    // length stops the loop and leaves the list empty.
    while (length >= 0 && static_cast<std::size_t>(length) + 1 >= text.size()) {
        text.assign(text.size() + kBufferStep, 0);
        length = read(id, text.data(), static_cast<int>(text.size()));
    }
    const std::size_t used = length > 0 ? static_cast<std::size_t>(length) : 0;
    // The text, a line end after it, and the empty item that ends the list.
    m_items.assign(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(used));
    m_items.push_back('\n');
    m_items.push_back(0);
    // Each line end becomes a terminator and counts one item: "A\nB" gives items A and B, count 2,
    // while empty text gives one empty item.
    m_count = 0;
    for (char& c : m_items)
        if (c == '\n') {
            c = 0;
            ++m_count;
        }
}

const char* CFxChoiceList::GetItem(std::uint32_t index) const {
    if (index >= m_count)
        return nullptr;
    const char* item = m_items.data();
    // Skips one zero-ended string per step, so a lookup costs time linear in the index.
    for (std::uint32_t i = 0; i < index; ++i)
        item += std::strlen(item) + 1;
    return item;
}

int CFxChoiceList::OnInitDialog(FxSettingsView* view, HWND dialog) {
    Refresh(view, dialog);
    if (m_control_window) {
        // The list is cleared first so that a repeated dialog init does not add every item twice.
        SendMessage(m_control_window, CB_RESETCONTENT, 0, 0);
        for (std::uint32_t i = 0; i < m_count; ++i)
            SendMessage(m_control_window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetItem(i)));
    }
    OnChanged(view, dialog);
    return 1;
}

LRESULT CFxChoiceList::OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM) {
    if (HIWORD(wparam) != CBN_SELENDOK)
        return 0;
    BYTE* field = FieldOf(view);
    if (!field || !m_control_window)
        return 1;
    const LRESULT selected = SendMessage(m_control_window, CB_GETCURSEL, 0, 0);
    std::uint32_t value = 0;
    std::memcpy(&value, field, sizeof value);
    // CB_GETCURSEL gives -1 when nothing is selected; the owner is told only when the index really
    // changes.
    if (selected != -1 && static_cast<std::uint32_t>(selected) != value) {
        const auto chosen = static_cast<std::uint32_t>(selected);
        std::memcpy(field, &chosen, sizeof chosen);
        NotifyOwner(view, dialog, 0);
    }
    return 1;
}

int CFxChoiceList::OnChanged(FxSettingsView* view, HWND) {
    const BYTE* field = FieldOf(view);
    // The zero-count check keeps last from wrapping around below.
    if (!field || !m_control_window || m_count == 0)
        return 0;
    std::uint32_t value = 0;
    std::memcpy(&value, field, sizeof value);
    const std::uint32_t last = m_count - 1;
    // The value is clamped to the last index: 5 with three items selects index 2.
    SendMessage(m_control_window, CB_SETCURSEL, static_cast<WPARAM>(value < last ? value : last), 0);
    return 0;
}

void CFxChoiceList::Refresh(FxSettingsView*, HWND) {}

void CFxChoiceList::LoadValue(CFxIniFile* stream, void* field) {
    // When LoadField fails the field is left unchanged.
    if (!LoadField(stream, FX_INI_VALUE, field, 4))
        return;
    std::uint32_t value = 0;
    std::memcpy(&value, field, sizeof value);
    if (value >= m_count) {
        value = 0xFFFFFFFFu;
        std::memcpy(field, &value, sizeof value);
    }
}

void CFxChoiceList::SaveValue(CFxIniFile* stream, void* field) { SaveField(stream, FX_INI_VALUE, field, 4); }

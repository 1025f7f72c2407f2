#pragma once

// The one client of the common library in each deliverable that carries the framework.
// It binds the common library's exports, records the first error of an operation and
// shows it, reads and writes the product's registry values, finds resources in the
// deliverable first and then in the common library, and draws the placeholder pictures.
// Framework code reaches it through CFxCommonClient::Global().

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "fxcore/FxCommonEntryPoints.h"
#include "fxcore/FxErrors.h"
#include "fxcore/FxTextBuffer.h"
#include "platform/base/WinTypes.h"

struct FxFrameDesc;
namespace zn::res {
struct DialogTemplate;
}

// The product's registry key; a sub-key is appended with a backslash.
inline constexpr const char* kFxProductKey = "SOFTWARE\\Zantrop\\Orvanta Transitions";

// One registry read: `buffer` of `size` bytes receives the value; `default_value`
// (size bytes, may be NULL) is copied in first and again when the value is missing or
// of another type.
struct FxSettingRequest {
    DWORD type;
    const char* sub_key;  // NULL: the product key itself
    const char* name;
    void* buffer;
    DWORD size;
    const void* default_value;
};

// Seconds of the C clock; settable so that the 5-second rule of counted errors can be
// checked without waiting.
using FxClockFunc = DWORD (*)();

class CFxCommonClient {
public:
    // Loads and binds the common library; a failure is recorded (FX_ERR_NO_COMMON_LIB or
    // FX_ERR_WRONG_VERSION) for the entry routine to show.
    CFxCommonClient();
    virtual ~CFxCommonClient();
    CFxCommonClient(const CFxCommonClient&) = delete;
    CFxCommonClient& operator=(const CFxCommonClient&) = delete;

    // Copies the application name into buffer (80 bytes); its length + 1.
    virtual int GetAppName(char* buffer) = 0;
    // The deliverable's title (its string 100) into buffer.
    virtual int GetTitle(char* buffer, int size) = 0;
    // A stop-icon, task-modal message box with caption string 400 (fatal) or 500.
    virtual void ShowMessage(HWND owner, const char* text, BOOL fatal);

    static CFxCommonClient* Global();

    // The deliverable's own module, for resource lookups; the main program's until the
    // entry routine stores the library's own.
    HMODULE GetModule() const { return m_module; }
    // The binding's error, recorded before the deliverable's strings could be reached, is
    // worded again with this module's strings.
    void SetModule(HMODULE module);
    HMODULE GetCommonModule() const { return m_common_module; }
    const FxCommonEntryPoints& GetEntryPoints() const { return m_entry; }
    // The common library's change counter (shared between processes); NULL when unbound.
    const volatile DWORD* GetUpdateId() const { return m_update_id; }

    // Errors. Each thread has a record of its own: an error that one thread reports is
    // read, shown and cleared only by that thread.
    DWORD ReportError(DWORD code, ...);
    DWORD ReportErrorV(DWORD code, va_list arguments);
    void FormatError(CFxTextBuffer& text, DWORD code, va_list arguments);
    void ClearError();
    DWORD GetError();
    DWORD GetFatalError();
    void ShowErrorText(HWND owner, DWORD code, ...);
    DWORD ShowError(HWND owner, BOOL prefer_fatal);
    void SetClock(FxClockFunc clock) { m_clock = clock; }

    // Settings stamp and checksum of a settings block.
    void MakeStamp(DWORD out[2]);
    // Sets *checksum (a word inside the block) so that the block's word sum is 0.
    static void StoreChecksum(const void* block, DWORD size, DWORD* checksum);
    // Non-zero when the block's word sum is 0; else records FX_ERR_BAD_SETTINGS.
    static int VerifyChecksum(const void* block, DWORD size);

    // Registry access under kFxProductKey.
    int ReadMachineSetting(const FxSettingRequest& request);
    int ReadUserSetting(const FxSettingRequest& request);
    int WriteUserSetting(DWORD type, const char* sub_key, const char* name, const void* data, DWORD size);

    // Resources: the deliverable first, then the common library.
    int LoadText(UINT id, char* buffer, int size);
    HBITMAP LoadBitmap(UINT id);
    HCURSOR LoadCursor(const char* name);
    HICON LoadIcon(const char* name, BOOL small_icon);
    // The locked RT_DIALOG resource.
    const zn::res::DialogTemplate* FindDialogTemplate(const char* name);
    // The user's language id (from the locale), read once.
    WORD GetLanguage();
    int MessageBoxFmt(HWND owner, UINT string_id, UINT box_flags, ...);

    // Placeholder pictures A (bitmap 370) and B (bitmap 371) for previews without host
    // frames; a drawn letter when the bitmap is missing. 1 when the frame was filled.
    int LoadPlaceholder(FxFrameDesc* frame, BOOL is_a);
    int LoadResourceFrame(FxFrameDesc* frame, UINT bitmap_id);
    int DrawPlaceholderLetter(FxFrameDesc* frame, BOOL is_a);
    // text centred in bold italic serif as high as the frame, with a shadow, on back_color.
    int DrawPlaceholderText(FxFrameDesc* frame, const char* text, COLORREF text_color, COLORREF back_color);

private:
    void Bind();
    void FormatErrorOf(CFxTextBuffer& text, DWORD code, ...);
    bool CountedErrorDue(DWORD code);

    HMODULE m_module = nullptr;
    WORD m_language = 0;
    // The first error and the first fatal error since the last clear, with their texts.
    struct ErrorRecord {
        DWORD error = 0;
        DWORD fatal_error = 0;
        CFxTextBuffer error_text;
        CFxTextBuffer fatal_text;
    };
    // The calling thread's record of this client. Records are kept by a number that each
    // thread gets once from this client, never reused, so that a new thread never finds an
    // old thread's error. The number is kept in a thread storage slot, not in a thread_local
    // variable: a plug-in is a library loaded later, and its thread_local blocks would be
    // allocated at first use, which the leak checker of the sanitizer builds cannot walk.
    ErrorRecord& ThisThread();
    std::uint64_t ThisThreadKey();  // under m_records_lock
    static constexpr std::uint64_t kThreadIdKey = std::uint64_t{1} << 63;

    std::mutex m_records_lock;
    std::uint64_t m_threads_numbered = 0;
    std::unordered_map<std::uint64_t, std::unique_ptr<ErrorRecord>> m_records;
    DWORD m_binding_error = 0;
    HMODULE m_common_module = nullptr;
    FxCommonEntryPoints m_entry;
    const volatile DWORD* m_update_id = nullptr;
    FxClockFunc m_clock;
    DWORD m_thread_slot;  // TLS_OUT_OF_INDEXES when the process had none left
};

// Records code with the deliverable's client (FxReportError) or hands out the common
// library's entry points; nothing is recorded, and NULL is returned, while the
// deliverable has no client (before it is made and after it is gone).
void FxReportError(DWORD code);
const FxCommonEntryPoints* FxCommonEntries();

// The 32-bit wrapping sum of the block's little-endian words; 1 to 3 trailing bytes count
// as one little-endian number.
DWORD FxSumDwords(const void* block, DWORD size);

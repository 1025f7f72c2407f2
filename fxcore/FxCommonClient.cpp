/*
 * Loads the common library and binds its entry points by name into m_entry, keeps one error record
 * per thread, and formats error texts from string resources of m_module. Errors are shown in
 * message boxes, and counted ones are rate-limited through a per-code user setting. The first
 * client constructed becomes the global one that FxReportError and FxCommonEntries use, and its
 * destructor clears both that pointer and the frame buffer entries. Checksum helpers make and test
 * blocks whose little-endian words sum to zero.
 */
#include "fxcore/FxCommonClient.h"

#include <cstdio>
#include <memory>
#include <cstring>
#include <ctime>

#include "fxcore/FxPaths.h"
#include "fxcore/FxSettings.h"
#include "fxcore/KelToolkit.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/ThreadStorage.h"
#include "platform/registry/Registry.h"
#include "runtime/FrameBufferEntries.h"

namespace {

CFxCommonClient* g_client = nullptr;
constexpr UINT kMessageBoxFlags = 0x12010;  // MB_ICONHAND | MB_TASKMODAL | MB_SETFOREGROUND
constexpr DWORD kCountedErrorSeconds = 5;
constexpr const char* kErrorsKey = "Errors";

DWORD CClock() { return static_cast<DWORD>(std::time(nullptr)); }

}  // namespace

// TlsAlloc may fail, and ThisThreadKey and the destructor both check for TLS_OUT_OF_INDEXES.
CFxCommonClient::CFxCommonClient() : m_clock(CClock), m_thread_slot(TlsAlloc()) {
    if (!g_client)
        g_client = this;
    m_module = GetModuleHandle(nullptr);
    KELInitControls(7);
    // Clearing first matters because ReportErrorV records only into an empty record, so a failure
    // in Bind becomes this thread's recorded error.
    ClearError();
    Bind();
}

CFxCommonClient::~CFxCommonClient() {
    if (g_client == this) {
        g_client = nullptr;
        zn::runtime::SetFrameBufferEntries({});
    }
    if (m_common_module)
        FreeLibrary(m_common_module);
    if (m_thread_slot != TLS_OUT_OF_INDEXES)
        TlsFree(m_thread_slot);
}

std::uint64_t CFxCommonClient::ThisThreadKey() {
    if (m_thread_slot != TLS_OUT_OF_INDEXES) {
        auto number = reinterpret_cast<std::uintptr_t>(TlsGetValue(m_thread_slot));
        if (number)
            return number;
        // Numbers start at 1 because 0 from TlsGetValue means unnumbered. ThisThread calls this
        // under m_records_lock, which serializes the counter.
        number = ++m_threads_numbered;
        if (TlsSetValue(m_thread_slot, reinterpret_cast<LPVOID>(number)))
            return number;
    }
    // Without a slot the kernel's thread id serves, though an ended thread's id may come back.
    return kThreadIdKey | GetCurrentThreadId();
}

CFxCommonClient::ErrorRecord& CFxCommonClient::ThisThread() {
    std::lock_guard lock(m_records_lock);
    // Records are created on first use and never removed, and the unique_ptr keeps each record's
    // address fixed after the lock is released.
    std::unique_ptr<ErrorRecord>& record = m_records[ThisThreadKey()];
    if (!record)
        record = std::make_unique<ErrorRecord>();
    return *record;
}

CFxCommonClient* CFxCommonClient::Global() { return g_client; }

// Texts are formatted from m_module's strings, so a binding error's stored text is rebuilt here,
// but only in the calling thread's record.
void CFxCommonClient::SetModule(HMODULE module) {
    m_module = module;
    if (!m_binding_error)
        return;
    ErrorRecord& record = ThisThread();
    if (record.error == m_binding_error)
        FormatErrorOf(record.error_text, record.error);
    if (record.fatal_error == m_binding_error)
        FormatErrorOf(record.fatal_text, record.fatal_error);
}

void FxReportError(DWORD code) {
    if (CFxCommonClient* client = CFxCommonClient::Global())
        client->ReportError(code);
}

const FxCommonEntryPoints* FxCommonEntries() {
    CFxCommonClient* client = CFxCommonClient::Global();
    return client ? &client->GetEntryPoints() : nullptr;
}

void CFxCommonClient::Bind() {
    std::string path = FxCommonLibraryPath();
    // Both an empty path and a failed load report FX_ERR_NO_COMMON_LIB.
    m_common_module = path.empty() ? nullptr : LoadLibrary(path.c_str());
    if (!m_common_module) {
        m_binding_error = ReportError(FX_ERR_NO_COMMON_LIB);
        return;
    }
    bool complete = true;
    // m_entry is filled as an array of FARPROC in kFxCommonEntryNames order. Every name is looked
    // up even after a miss, so some slots may be null.
    auto* slots = reinterpret_cast<FARPROC*>(&m_entry);
    for (std::size_t i = 0; i < std::size(kFxCommonEntryNames); ++i) {
        slots[i] = GetProcAddress(m_common_module, kFxCommonEntryNames[i]);
        complete = complete && slots[i];
    }
    // The change counter is a data word; dlsym gives its address.
    m_update_id = reinterpret_cast<const volatile DWORD*>(GetProcAddress(m_common_module, "FXSUpdateID"));
    if (!complete || !m_update_id)
        m_binding_error = ReportError(FX_ERR_WRONG_VERSION);
    // The frame methods of this library allocate through the global client's library.
    if (g_client == this)
        zn::runtime::SetFrameBufferEntries({m_entry.FXSAllocateBuffer, m_entry.FXSReleaseBuffer});
}

DWORD CFxCommonClient::ReportError(DWORD code, ...) {
    va_list arguments;
    va_start(arguments, code);
    DWORD result = ReportErrorV(code, arguments);
    va_end(arguments);
    return result;
}

DWORD CFxCommonClient::ReportErrorV(DWORD code, va_list arguments) {
    if (code == 0)
        return 0;
    ErrorRecord& record = ThisThread();
    // Only the first fatal code is kept; later fatal codes do not replace it.
    if ((code & FX_ERR_FATAL) && !record.fatal_error) {
        record.fatal_error = code;
        va_list copy;
        // Each format gets its own va_copy, because the arguments may be consumed twice.
        va_copy(copy, arguments);
        FormatError(record.fatal_text, code, copy);
        va_end(copy);
    }
    if (!record.error) {
        record.error = code;
        // Whenever a fatal error is recorded, by this call or an earlier one, the error text is
        // copied from the fatal text.
        if (record.fatal_error) {
            record.error_text.Assign(record.fatal_text.GetText());
        } else {
            va_list copy;
            va_copy(copy, arguments);
            FormatError(record.error_text, code, copy);
            va_end(copy);
        }
    }
    return code;
}

void CFxCommonClient::FormatError(CFxTextBuffer& text, DWORD code, va_list arguments) {
    UINT id = LOWORD(code);
    // Low words at or below 400 all use string 401; for example, a low word of 0x0123 (291) gives
    // 401.
    if (id <= 400)
        id = 401;
    CFxTextBuffer format;
    format.LoadStringFrom(*this, id);
    // When the string is missing, the text falls back to the code in hex.
    if (format.GetLength() == 0) {
        text.Format("Unknown Error Value: %8x", code);
        return;
    }
    text.FormatV(format.GetText(), arguments);
}

void CFxCommonClient::FormatErrorOf(CFxTextBuffer& text, DWORD code, ...) {
    va_list arguments;
    va_start(arguments, code);
    FormatError(text, code, arguments);
    va_end(arguments);
}

void CFxCommonClient::ClearError() {
    ErrorRecord& record = ThisThread();
    record.error = 0;
    record.fatal_error = 0;
    record.error_text.Clear();
    record.fatal_text.Clear();
}

DWORD CFxCommonClient::GetError() {
    return ThisThread().error;
}

DWORD CFxCommonClient::GetFatalError() {
    return ThisThread().fatal_error;
}

void CFxCommonClient::ShowMessage(HWND owner, const char* text, BOOL fatal) {
    char caption[256];
    LoadText(fatal ? FX_STRING_ERROR_CAPTION : FX_STRING_WARNING_CAPTION, caption, sizeof(caption));
    KELMessageBox(owner, text, caption, kMessageBoxFlags);
}

void CFxCommonClient::ShowErrorText(HWND owner, DWORD code, ...) {
    if (code == 0)
        return;
    CFxTextBuffer text;
    va_list arguments;
    va_start(arguments, code);
    FormatError(text, code, arguments);
    va_end(arguments);
    ShowMessage(owner, text.GetText(), (code & FX_ERR_FATAL) != 0);
}

DWORD CFxCommonClient::ShowError(HWND owner, BOOL prefer_fatal) {
    DWORD code = 0;
    CFxTextBuffer text;
    {
        const ErrorRecord& record = ThisThread();
        if (prefer_fatal && record.fatal_error) {
            code = record.fatal_error;
            text.Assign(record.fatal_text.GetText());
        } else {
            code = record.error;
            text.Assign(record.error_text.GetText());
        }
    }
    if (!code)
        return 0;
    // The message box's own message loop may record errors of its own: the text is a copy.
    if (!(code & FX_ERR_COUNTED) || CountedErrorDue(code))
        ShowMessage(owner, text.GetText(), (code & FX_ERR_FATAL) != 0);
    // Both codes and texts are cleared, whichever one was shown.
    ClearError();
    return code;
}

bool CFxCommonClient::CountedErrorDue(DWORD code) {
    char name[16];
    // The value is named by the code in hex, so 0x1234 becomes "1234".
    std::snprintf(name, sizeof(name), "%x", code);
    DWORD last = 0;
    bool known = ReadUserSetting({REG_DWORD, kErrorsKey, name, &last, sizeof(last), nullptr}) != 0;
    DWORD now = m_clock();
    // Every attempt is written, shown or not: a burst of failures stays quiet until it
    // pauses for 5 seconds.
    WriteUserSetting(REG_DWORD, kErrorsKey, name, &now, sizeof(now));
    // With last 100, now 103 stays quiet and 105 shows. A clock that went back (now < last) also
    // shows.
    return !known || now < last || now - last >= kCountedErrorSeconds;
}

void CFxCommonClient::MakeStamp(DWORD out[2]) {
    // Combines the low 32 bits of the time stamp counter with the seconds clock.
    out[0] = static_cast<DWORD>(zn::kernel::ReadTimeStampCounter());
    out[1] = CClock();
}

// Adds the whole little-endian words, then the 1 to 3 trailing bytes as a zero-padded word. For
// six bytes 01 02 03 04 05 06 this gives 0x04030201 + 0x0605.
DWORD FxSumDwords(const void* block, DWORD size) {
    const BYTE* bytes = static_cast<const BYTE*>(block);
    DWORD sum = 0;
    DWORD i = 0;
    for (; i + 4 <= size; i += 4)
        sum += static_cast<DWORD>(bytes[i]) | static_cast<DWORD>(bytes[i + 1]) << 8 |
               static_cast<DWORD>(bytes[i + 2]) << 16 | static_cast<DWORD>(bytes[i + 3]) << 24;
    DWORD tail = 0;
    for (DWORD shift = 0; i < size; ++i, shift += 8)
        tail |= static_cast<DWORD>(bytes[i]) << shift;
    return sum + tail;
}

// VerifyChecksum accepts a block whose sum is 0. When *checksum lies at a 4-byte-aligned place
// inside block, zeroing it before summing and then storing the negated sum produces such a block.
void CFxCommonClient::StoreChecksum(const void* block, DWORD size, DWORD* checksum) {
    *checksum = 0;
    *checksum = 0u - FxSumDwords(block, size);
}

int CFxCommonClient::VerifyChecksum(const void* block, DWORD size) {
    if (FxSumDwords(block, size) == 0)
        return 1;
    // The failure is reported through the global client, not this object.
    FxReportError(FX_ERR_BAD_SETTINGS);
    return 0;
}

// User settings go to HKEY_CURRENT_USER, and this call alone reads HKEY_LOCAL_MACHINE.
int CFxCommonClient::ReadMachineSetting(const FxSettingRequest& request) {
    return FxReadSetting(HKEY_LOCAL_MACHINE, request);
}

int CFxCommonClient::ReadUserSetting(const FxSettingRequest& request) {
    return FxReadSetting(HKEY_CURRENT_USER, request);
}

int CFxCommonClient::WriteUserSetting(DWORD type, const char* sub_key, const char* name, const void* data,
                                      DWORD size) {
    return FxWriteSetting(HKEY_CURRENT_USER, type, sub_key, name, data, size);
}

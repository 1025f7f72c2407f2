#include "organizer/CVxMutex.h"

#include "platform/kernel/Kernel.h"

CVxMutex::CVxMutex() : m_handle(CreateMutex(nullptr, FALSE, nullptr)) {}

CVxMutex::~CVxMutex() {
    if (m_handle)
        CloseHandle(m_handle);
}

int CVxMutex::Lock() {
    if (!m_handle)
        return 0;
    const DWORD result = WaitForSingleObject(m_handle, kVxMutexTimeoutMs);
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED ? 1 : 0;
}

void CVxMutex::Unlock() {
    if (m_handle)
        ReleaseMutex(m_handle);
}

/*
 * Maps thread storage slots onto pthread keys: TlsAlloc creates a key with no destructor and
 * returns it as the slot, and the other calls cast the slot back and report failures through
 * SetLastError.
 */
#include "platform/kernel/ThreadStorage.h"

#include <pthread.h>

#include "platform/kernel/WinError.h"

// A slot is a key of the thread library; keys are small numbers, never TLS_OUT_OF_INDEXES.
extern "C" {

DWORD TlsAlloc() {
    pthread_key_t key;
    if (pthread_key_create(&key, nullptr) != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return TLS_OUT_OF_INDEXES;
    }
    return static_cast<DWORD>(key);
}

BOOL TlsFree(DWORD slot) {
    if (slot == TLS_OUT_OF_INDEXES || pthread_key_delete(static_cast<pthread_key_t>(slot)) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

LPVOID TlsGetValue(DWORD slot) {
    // Cleared first so that a NULL from a slot this thread never set reads as success.
    SetLastError(ERROR_SUCCESS);
    return pthread_getspecific(static_cast<pthread_key_t>(slot));
}

BOOL TlsSetValue(DWORD slot, LPVOID value) {
    if (slot == TLS_OUT_OF_INDEXES || pthread_setspecific(static_cast<pthread_key_t>(slot), value) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"

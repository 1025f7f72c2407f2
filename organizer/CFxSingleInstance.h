#pragma once

// One organizer per user: a named mutex, held for the program's life, decides which start
// runs (a mutex left by an organizer that crashed is taken over). The running program
// publishes where it can be reached; a second start asks it, through the kernel's release
// listener, to bring its window (or its progress dialog) to the front.

#include <string>

#include "platform/base/WinTypes.h"

inline constexpr const char* kFxOrganizerInstanceName = "FxOrganizerInstance";

class CFxSingleInstance {
public:
    // name: of the mutex (and, with "Window" appended, of the record that tells where the
    // running program is); title: of the window to raise (class "KELDialog").
    CFxSingleInstance(const char* name, const char* title);
    ~CFxSingleInstance();
    CFxSingleInstance(const CFxSingleInstance&) = delete;
    CFxSingleInstance& operator=(const CFxSingleInstance&) = delete;

    // Whether this start holds the mutex (it runs the organizer).
    bool IsFirst() const { return m_first; }
    // Asks the running program to come to the front; whether it did.
    bool RaiseRunning();

private:
    struct Record;
    static int RaiseRoutine(void* data);

    std::string m_title;
    HANDLE m_mutex = nullptr;
    HANDLE m_mapping = nullptr;
    Record* m_record = nullptr;
    bool m_first = false;
    bool m_registered = false;
};

#pragma once

// The customizer program: its entry steps, run in-process by tests, and one run of the
// organizer over the program's host.

class CFxOrganizerHost;

struct FxCustomizerOptions {
    // Names the single-instance mutex; tests give each run a name of its own.
    const char* instance_name = nullptr;
};

// Help topic 50000, Organizer.cfg read (a damaged one named in a message), the folders
// the program writes checked, the organizer window, Organizer.cfg written. 1.
int FxOrganizerRun(CFxOrganizerHost& host);

// The program's entry: a second start brings the running organizer to the front, says
// so on stderr and ends; a common library that did not bind is shown; otherwise the organizer runs. The
// exit status: 0 after a normal run and for a second start, 1 when an error was shown.
int FxCustomizerMain(const FxCustomizerOptions& options = {});

// Only one copy of the game runs at a time. A start that finds another
// process running an executable of the same file name asks that copy to
// restore and focus its window and ends before it creates or writes anything.
//
// Processes are found through /proc: the file name of each process's
// executable (/proc/PID/exe) is compared exactly, letter case included.
// Processes whose executable cannot be read (other users', zombies) have no
// name. Any failure to enumerate counts as no other copy.
//
// The copy that runs listens on a local socket in $XDG_RUNTIME_DIR named by
// the window class and the executable's file name; a later start connects
// and the running copy raises its window at its next turn.
#pragma once
#include <string>

// The file name of this process's executable, "" when it cannot be read.
std::string ownExecutableName();

// True (after asking the other copy to show itself) when another process runs
// an executable with this process's file name.
bool isAnotherInstanceRunning();

// The running copy's side. listen once the window exists; answer once per
// turn (true when a later start asked, after the window has been raised);
// stop before the window goes.
void listenForActivation();
bool answerActivationRequests();
void stopListeningForActivation();

// The socket path for an executable name; "" when there is no runtime folder
// or the path would not fit a local socket address.
std::string activationSocketPath(const std::string& executableName);

#pragma once

#include <QByteArray>

#include <vector>

// Runs a program (looked up in PATH; `arguments` start with its name) and waits for it;
// its exit status, or -1 when it could not be started or did not exit normally.
//
// A plain fork and exec, never QProcess: QProcess starts its child with
// clone(CLONE_VM | CLONE_VFORK), and GCC 12's ThreadSanitizer runs its after-fork handling
// in that child on the parent's own memory. From then on the test program's mutexes no
// longer order its threads for ThreadSanitizer, which reports races that are not there.
int RunProgram(const std::vector<QByteArray>& arguments);

// The launcher's run from start to end: one instance, the title, the window
// with the real services, the loop, and the window's destruction.
#pragma once

#include <functional>

class TfrmMain;

// Shown, when given, runs once the window has been shown, before the loop:
// a program built on this one steps in there as a user would.
int RunLauncher(int& Argc, char** Argv, const std::function<void(TfrmMain&)>& Shown = {});

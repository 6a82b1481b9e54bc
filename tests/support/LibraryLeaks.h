#pragma once
// The leak check of a sanitized test program leaves out what the libraries listed in
// tests/sanitizer/lsan.supp keep on their own account, and nothing else: a leak is left out only when its
// allocation stack holds a frame of such a library and none of the program's own code (the program and the
// libraries it is built from are one file). A leak of the program's code, called from a library's signal or
// thread or calling into a library, still fails the program.
namespace LibraryLeaks {

// Arranges that, at the program's exit and before the leak check, such leaks are marked as not leaked. Does
// nothing outside a sanitized build, or when FOLIOARK_LIBRARY_LEAKS (the list's path) is not set.
void LeaveOutAtExit();

}  // namespace LibraryLeaks

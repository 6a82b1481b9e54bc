#pragma once
// The one body of every test program's main: Qt offscreen, a settings file of the run's own, gtest.
// atEnd runs before the application object ends.
int RunTests(int argc, char** argv, void (*atEnd)());

// main of a test program that needs no database.
#include "support/TestMain.h"

int main(int argc, char** argv) { return RunTests(argc, argv, nullptr); }

// main of a test program with its own database, dropped at the end.
#include "support/TestDb.h"
#include "support/TestMain.h"

int main(int argc, char** argv) { return RunTests(argc, argv, &TestDb::shutdown); }

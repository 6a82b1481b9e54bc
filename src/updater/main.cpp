// The updater. Until its version check and download are built, it only starts the main program.
#include <QCoreApplication>

#include "updater/Launcher.h"
#include "platform/Process.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return StartMainProgram(Process::appDir(), false) ? 0 : 1;
}

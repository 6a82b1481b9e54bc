/*
 * Shows an empty titled main window and runs the event loop.
 */
#include <QMainWindow>

#include "Application.h"

int main(int argc, char** argv) {
  FolioarkApplication app(argc, argv);
  QMainWindow w;
  w.setWindowTitle(QStringLiteral("Folioark"));
  w.show();
  return app.exec();
}

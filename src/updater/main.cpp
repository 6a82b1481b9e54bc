// The updater: checks the main program's version against the stored release, brings a newer release
// over FTP, installs it and starts the main program.
#include <QCoreApplication>

#include "platform/AppError.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Process.h"
#include "updater/BasicForm.h"
#include "updater/Launcher.h"
#include "updater/Unattended.h"

int main(int argc, char** argv) {
  // Unattended runs need no display.
  if (UnattendedDialogs::wanted() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  FolioarkApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Folioark_AutoUpdate"));
  InstallKoreanTranslations(app);
  // The window closes before its last message; the sequence ends the program.
  app.setQuitOnLastWindowClosed(false);
  UnattendedDialogs unattended;
  if (UnattendedDialogs::wanted()) Dialogs::install(&unattended);
  try {
    TBasicFrm form(Process::appDir());
    BasicFrm = &form;
    QObject::connect(&form, &TBasicFrm::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    form.show();
    return app.exec();
  } catch (const std::exception& e) {
    // Without its window the updater still hands over to the main program.
    Dialogs::error(ExceptionMessage(e));
    InstallAndRestart(Process::appDir());
    return 1;
  }
}

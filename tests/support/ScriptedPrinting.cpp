/*
 * Stands in for the printing backend in tests: constructing one installs it with Printing::install
 * and destroying it uninstalls it, so one instance should live at a time. preview and printerSetup
 * record what they were asked, then answer inside a ModalStandIn from their queues. prepare sends
 * each job to its own PDF in the temporary folder, and the static helpers read those PDFs back
 * through the pdftotext and pdftoppm tools.
 */
#include "support/ScriptedPrinting.h"

#include <QPrinter>
#include <QProcess>

#include "support/ModalStandIn.h"

ScriptedPrinting::ScriptedPrinting() { Printing::install(this); }
ScriptedPrinting::~ScriptedPrinting() { Printing::install(nullptr); }

namespace {
// Pops the next scripted answer. An empty queue confirms, so a test that queues nothing sees every
// dialog accepted.
bool take(std::deque<bool>& q) {
  if (q.empty()) return true;
  const bool v = q.front();
  q.pop_front();
  return v;
}
}  // namespace

bool ScriptedPrinting::preview(QPrinter& printer, const QString& title, const std::function<void(QPrinter*)>&,
                               QWidget* parent) {
  previewTitles << title;
  // The orientation is recorded as the printer had it when the preview opened, before any answer
  // is taken.
  previewOrientations.push_back(printer.pageLayout().orientation());
  bool confirmed = false;
  ModalStandIn::Stand([&] { confirmed = take(previewAnswers); }, parent);
  return confirmed;
}

bool ScriptedPrinting::printerSetup(QPrinter& printer, QWidget* parent) {
  ++setupDialogs;
  bool confirmed = false;
  ModalStandIn::Stand([&] {
    if (chosenOrientation) printer.setPageOrientation(*chosenOrientation);
    confirmed = take(setupAnswers);
  }, parent);
  return confirmed;
}

void ScriptedPrinting::prepare(QPrinter& printer) {
  // Files are numbered from the jobs already made: the first job is job-1.pdf, the second
  // job-2.pdf.
  const QString file = dir_.filePath(QStringLiteral("job-%1.pdf").arg(jobs.size() + 1));
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  jobs << file;
}

QString ScriptedPrinting::pdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  p.waitForFinished(60000);
  // The blank of a fallback font (the Hangul one) is mapped to U+0001 in the PDF's text layer.
  return QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(1), QChar(u' '));
}

QString ScriptedPrinting::pdfToPng(const QString& pdf, const QString& pngBase, int dpi) {
  QProcess p;
  // With -f 1 -l 1 and -singlefile, only page 1 is rendered and it is written as pngBase.png, the
  // path returned below.
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                       QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                       QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, pngBase});
  p.waitForFinished(60000);
  return pngBase + QStringLiteral(".png");
}

#pragma once
// A Printing backend for tests: confirms (or refuses) the preview and printer dialogs from queues,
// records what was asked, and prints every job to its own PDF file in a temporary folder. The dialogs stand
// as real modal ones do for the windows (see ModalStandIn).
#include <QPageLayout>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <optional>

#include "platform/Printing.h"

class ScriptedPrinting : public PrintBackend {
 public:
  ScriptedPrinting();
  ~ScriptedPrinting() override;

  // Answers, taken in order; true when a queue is empty.
  std::deque<bool> previewAnswers;
  std::deque<bool> setupAnswers;
  // The orientation the user picks in the printer dialog; none: left as it was.
  std::optional<QPageLayout::Orientation> chosenOrientation;

  QStringList previewTitles;
  std::vector<QPageLayout::Orientation> previewOrientations;
  int setupDialogs = 0;
  QStringList jobs;  // one PDF file per print job, in order

  // Text of a PDF (pdftotext -layout; blanks of Hangul text restored) and its first page as PNG (pdftoppm), for looking at.
  static QString pdfText(const QString& pdf);
  static QString pdfToPng(const QString& pdf, const QString& pngBase, int dpi = 60);

  bool preview(QPrinter& printer, const QString& title, const std::function<void(QPrinter*)>& paint,
               QWidget* parent) override;
  bool printerSetup(QPrinter& printer, QWidget* parent) override;
  void prepare(QPrinter& printer) override;

 private:
  QTemporaryDir dir_;
};

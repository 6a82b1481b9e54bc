#pragma once
// The new record form "신규마크생성": composes a record from scratch and stores it in MARCTEXT, as a new
// row or, when the user agrees, over the rows with the same ISBN.
#include <QPointer>
#include <QSize>

#include "marc/editor/MarcEditorForm.h"

class QPlainTextEdit;

class TfrmNewMarc : public TMarcEditorForm {
  Q_OBJECT
 public:
  explicit TfrmNewMarc(QWidget* parent = nullptr);

  QPlainTextEdit* Memo1 = nullptr;  // the record's fields

  QString callerName() const override { return QStringLiteral("frmNewMarc"); }

  void FormCreate();
  void Button1Click();

  // The work bench's "신규마크": always a further form.
  static TfrmNewMarc* CreateNew(QSize size);
};

extern QPointer<TfrmNewMarc> frmNewMarc;

#pragma once
// The record edit form "마크수정": edits the record of one row of the window that opened it, and saves it
// into that row and into MARCTEXT.
#include <QPointer>
#include <QSize>
#include <memory>

#include "marc/editor/MarcEditorForm.h"
#include "marc/editor/MarcRowHost.h"
#include "marc/record/OwnRecordWork.h"

class QPlainTextEdit;

class TfrmMakeMarc : public TMarcEditorForm {
  Q_OBJECT
 public:
  // Opens on the current row of the host (none: the opening template, and nothing to save into).
  explicit TfrmMakeMarc(TMarcRowHost* host = nullptr, QWidget* parent = nullptr);

  QPlainTextEdit* Memo2 = nullptr;  // the record's fields
  QPlainTextEdit* Memo1 = nullptr;  // Error Log
  QPushButton* Button10 = nullptr;  // 오류체크

  QString callerName() const override { return QStringLiteral("frmMakeMarc"); }

  void FormCreate();
  void Button1Click();
  void Button10Click();

  // The openers: the work bench's row double click brings an open editor forward unchanged, else opens a
  // new one; the form on the second database always opens a new one.
  static TfrmMakeMarc* ShowForRow(TMarcRowHost* host, QSize size);
  static TfrmMakeMarc* CreateForRow(TMarcRowHost* host, QSize size);

 private:
  // Puts the saved record into the row it was opened on; says so when the row or its window is gone.
  bool writeBack(const QString& record);

  // What the boxes and the memo show of the record as loaded or last stored, so that the clerk's typing since
  // can be told apart.
  void noteShown();
  bool editedSinceShown() const;
  // The station's update of the record in another window: taken, with its state, while the clerk typed
  // nothing here; else kept as read, and the save asks, naming that work.
  void followOwnWrite(const MarcText::OwnRecordWrite& write);

  TMarcRowHost* host_ = nullptr;
  QPointer<QObject> hostAlive_;
  bool hasRow_ = false;
  MarcBenchRow row_;  // the row the editor was opened on
  struct Shown {
    MarcEdit::FixedBoxes boxes;
    QString memo;
    int kind = -1;
    QStringList hidden;
    bool operator==(const Shown&) const = default;
  };
  Shown shown_;
  // The window whose stores of records the editor's are among: the work bench it was opened on, which names
  // them row by row and is not told of them, else the editor itself.
  const QObject* origin_ = nullptr;
  std::unique_ptr<MarcText::OwnRecordWatch> ownWork_;
};

extern QPointer<TfrmMakeMarc> frmMakeMarc;

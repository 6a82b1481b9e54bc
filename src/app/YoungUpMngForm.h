#pragma once
// The sales-notes console: dated notes about offices, filed to the office the window shows.
#include <QPointer>

#include "app/FormEdit.h"
#include "app/WorkWindow.h"
#include "platform/Rows.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Grid;

class TfrmYoungUpMng : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmYoungUpMng(QWidget* parent = nullptr);

  QComboBox* ComboBox1;  // search field
  QLineEdit* Edit1;      // keyword
  QComboBox* ComboBox2;  // order
  QPushButton* Button2;
  QLabel* Label1;  // the window's office: name
  QLabel* Label2;  // the window's office: code
  Grid* AdvColumnGrid1;
  QPlainTextEdit* Memo1;
  QPushButton* Button1;
  QPushButton* Button3;
  QPushButton* Button4;

  void FormActivate() override;
  void Button2Click();
  void AdvColumnGrid1Click();
  void Button1Click();
  void Button3Click();
  void Button4Click();

 private:
  QHBoxLayout* buildSearch();
  void buildLayout(QHBoxLayout* bar);
  void wire();
  // Fills the list from fetch, which hands back each note as listed.
  void showNotes(const std::function<Rows(FormEdit::LoadedRows*)>& fetch);
  // Asks before a note of the office comes to hold the same text as another (self: the note being edited),
  // or before a note no text can find is filed; `again` is the question when the same text is found.
  // False when the clerk declined or the look-up failed (said).
  // seen: whether the office holds such a note already.
  bool askSameNote(const QString& officeCode, const QString& text, const QString& self, const QString& again,
                   bool* seen);

  // Makes the memo's text the note's: the note it was loaded from, filed as or saved into, its office and
  // its text as stored.
  void memoIs(const FormEdit::Loaded& note, const QString& officeCode, const QString& text);
  // After the clerk's own save, the note's list row and its state as listed are the note as stored.
  void showStored(const QString& no);
  // After the clerk's own delete: the note leaves the list and the memo, and is named as deleted here.
  void showDeleted(FormEdit::Loaded note);

  // Each listed note as its list read it, and the note the memo's text belongs to: an edit writes that note
  // only, over that state, wherever the list's current row has moved since.
  FormEdit::LoadedRows listed_;
  FormEdit::Loaded loaded_;
  QString loadedOffice_;
  QString loadedText_;
  // The note this window deleted last, while the memo holds no other: an edit or a delete then names it.
  FormEdit::Loaded deleted_;
};

extern QPointer<TfrmYoungUpMng> frmYoungUpMng;

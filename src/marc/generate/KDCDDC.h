#pragma once
// The classification browser: KDC and DDC class numbers found by drilling down from the main classes
// or by keyword, and the chosen number copied to the clipboard.
#include <QPointer>
#include <QStringList>

#include "app/WorkWindow.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class SqlConnection;

namespace KdcDdc {
enum Table { kKdc, kDdc };
// The fixed main classes of each table.
const QStringList& MainClasses(Table t);
// "CODE  CONTENTS" of every class whose number begins with the prefix, by number.
QStringList ClassesUnder(SqlConnection& db, Table t, const QString& prefix);
// "CODE  CONTENTS" of every class whose caption holds the word or whose number begins with it.
QStringList Search(SqlConnection& db, Table t, const QString& word);
// The chosen value of a listed line: its first three characters.
QString ValueOf(const QString& line);
}  // namespace KdcDdc

class TfrmKDCDDC : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmKDCDDC(QWidget* parent = nullptr);

  QTabWidget* PageControl1;
  // KDC drill-down, KDC keyword, DDC drill-down, DDC keyword.
  QPlainTextEdit* Memo1;
  QPlainTextEdit* Memo2;
  QPlainTextEdit* Memo3;
  QLineEdit* Edit1;
  QPushButton* Button1;
  QLineEdit* Edit4;
  QPushButton* Button4;
  QPlainTextEdit* Memo7;
  QLineEdit* Edit3;
  QPushButton* Button3;
  QPlainTextEdit* Memo4;
  QPlainTextEdit* Memo5;
  QPlainTextEdit* Memo6;
  QLineEdit* Edit2;
  QPushButton* Button2;
  QLineEdit* Edit5;
  QPushButton* Button5;
  QPlainTextEdit* Memo8;
  QLineEdit* Edit6;
  QPushButton* Button6;

  void FormCreate();
  void PageControl1Change();
  void Memo1Click();
  void Memo2Click();
  void Memo3Click();
  void Memo4Click();
  void Memo5Click();
  void Memo6Click();
  void Memo7Click();
  void Memo8Click();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildPages();
  void wire();
  // The line of the memo that holds the caret.
  static QString caretLine(const QPlainTextEdit* memo);
  void drill(KdcDdc::Table t, const QPlainTextEdit* from, QLineEdit* value, QPlainTextEdit* into, int prefix,
             QPlainTextEdit* emptied);
  void search(KdcDdc::Table t, QLineEdit* word, QPlainTextEdit* into);
  static void copy(const QLineEdit* value);
};

extern QPointer<TfrmKDCDDC> frmKDCDDC;

#include "marc/workbench/MarcDownRkLogic.h"

#include <QAtomicInt>
#include <QByteArray>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include "common/Unit4.h"
#include "marc/record/MarcExport.h"
#include "marc/record/RecordLines.h"
#include "marc/record/StoredRecord.h"
#include "marc/record/marcP.h"
#include "marc/record/marcPA.h"
#include "platform/AppError.h"
#include "platform/TextCodec.h"
#include "platform/TextUtil.h"

namespace MarcDownRk {

namespace {

QString RecordOf(const QVariant& v) {
  // The record column holds UTF-8 bytes here; a server of another make may hand it over as text.
  if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
  return CellText(v);
}

// What a search reads of each record beside the list's columns, last in its select list: the state of the
// record (A) and of its search row (B), as the delete compares them.
QString ReadColumns() {
  return QStringLiteral(", ") + FormEdit::LoadedColumns(FormEdit::Table::SecondRecords, QStringLiteral("A")) +
         QStringLiteral(", ") + FormEdit::LoadedColumns(FormEdit::Table::SecondSearchRows, QStringLiteral("B"));
}

// Takes them off the end of a row read with them (the record's number first in it).
void TakeRead(QSqlQuery& r, FoundRow& row) {
  const int n = r.record().count();
  Row read{CellText(r.value(0))};
  for (int i = n - 4; i < n; ++i) read << CellText(r.value(i));
  row.searchRead = FormEdit::TakeLoaded(read, 0);
  row.read = FormEdit::TakeLoaded(read, 0);
}

}  // namespace

QString SettingsSection() { return QStringLiteral("database2"); }
QString DefaultDatabase() { return QStringLiteral("folioark_marc2"); }

// ---- the connection ----

TSecondDb::TSecondDb() {
  static QAtomicInt next = 0;
  name_ = QStringLiteral("marcdown_rk_%1").arg(++next);
}

TSecondDb::~TSecondDb() = default;

bool TSecondDb::isOpen() const { return c_ && c_->connected(); }

bool IsUnreachable(const SqlError& e) {
  // The connection lost on the way, or the MySQL client's cannot connect (socket, TCP, host). (A failure
  // to open is told so whatever the driver; see open().)
  if (e.connectionLost()) return true;
  return e.code() == 2002 || e.code() == 2003 || e.code() == 2005;
}

void TSecondDb::unreachable(const QString& serverText) {
  c_.reset();
  throw AppError(QStringLiteral("두 번째 MARC DB에 연결할 수 없습니다.\r\n"
                                "설정 파일 %1 의 [%2] 항목(driver, host, port, socket, name, user, password)을 "
                                "확인하세요.\r\n\r\n%3")
                     .arg(params_.settingsFile, SettingsSection(), serverText));
}

SqlConnection& TSecondDb::open() {
  if (!c_) {
    params_ = DbParams::fromSettings(SettingsSection(), DefaultDatabase());
    if (params_.password.isEmpty())
      throw AppError(QStringLiteral("설정 파일 %1에 [%2] password 값이 없습니다.").arg(params_.settingsFile, SettingsSection()));
    if (!QSqlDatabase::isDriverAvailable(params_.driver))
      throw AppError(QStringLiteral("설정 파일 %1 의 [%2] driver 값 \"%3\"에 맞는 데이터베이스 드라이버가 이 컴퓨터에 없습니다.")
                         .arg(params_.settingsFile, SettingsSection(), params_.driver));
    c_ = std::make_unique<SqlConnection>(name_, params_);
  }
  try {
    c_->open();
  } catch (const AppError& e) {
    unreachable(e.message());
  }
  return *c_;
}

// ---- searches ----

QString Statement::logText() const {
  QString text = sql;
  for (const auto& [name, value] : binds) text += QStringLiteral("\r\n  %1 = '%2'").arg(name, value.toString());
  return text;
}

bool DetailQuery::empty() const {
  return isbn.isEmpty() && title.isEmpty() && author.isEmpty() && publisher.isEmpty() && year.isEmpty() &&
         workDate.isEmpty();
}

DetailQuery DetailQuery::trimmed(const QStringList& boxes, bool foreign) {
  DetailQuery q;
  QString* const parts[] = {&q.isbn, &q.title, &q.author, &q.publisher, &q.year, &q.workDate};
  for (qsizetype i = 0; i < 6 && i < boxes.size(); ++i) *parts[i] = Trim(boxes[i]);
  q.foreign = foreign;
  return q;
}

QStringList WrittenIsbnPatterns(const QString& key) {
  if (key.size() != 10 && key.size() != 13) return {key};
  QStringList patterns{key + u'%'};
  // Group, registrant and publication: the nine characters between an ISBN-13's prefix (or an ISBN-10's start)
  // and the check character, cut in three anywhere.
  const qsizetype lead = key.size() - 10;
  const QString prefix = lead ? key.left(lead) + u'-' : QString();
  const QString middle = key.mid(lead, 9);
  for (qsizetype a = 1; a <= 7; ++a)
    for (qsizetype b = 1; a + b <= 8; ++b)
      patterns << prefix + middle.left(a) + u'-' + middle.mid(a, b) + u'-' + middle.mid(a + b) + u'-' + key.right(1) +
                      u'%';
  return patterns;
}

bool StoredUnderKeys(const QString& stored, const QStringList& keys) {
  const QString key = IsbnKey(stored);
  return !key.isEmpty() && keys.contains(key);
}

namespace {
// " AND (A.ISBN ...)" for the key of an ISBN and its twin (the twin only where there is one), each by the
// texts it may be stored as (WrittenIsbnPatterns), so that the server reads only their ranges of the column's
// index; the rows are then kept by the stored text's key (StoredUnderKeys). A text that holds no number
// matches no row.
void AddIsbn(Statement& st, const QStringList& keys, const QString& column) {
  if (keys.isEmpty()) {
    st.sql += QStringLiteral(" AND 1 = 0");
    return;
  }
  QStringList tests;
  for (const QString& key : keys) {
    for (const QString& pattern : WrittenIsbnPatterns(key)) {
      const QString name = QStringLiteral(":isbn%1").arg(tests.size());
      tests << QStringLiteral("%1 %2 %3").arg(column, pattern == key ? QStringLiteral("=") : QStringLiteral("like"), name);
      st.binds.emplace_back(name, pattern);
    }
  }
  st.sql += QStringLiteral(" AND (%1)").arg(tests.join(QStringLiteral(" or ")));
}
}  // namespace

namespace {
// `read` and `join` add what the delete compares to the statement the query log shows.
Statement DetailStatement(const DetailQuery& q, const QString& read, const QString& join) {
  Statement st;
  st.sql = QStringLiteral("SELECT A.NO , A.ISBN, A.MARCFILE") + read + QStringLiteral("  FROM MARCFILE A ") + join +
           QStringLiteral(" where 1=1  ");
  if (!q.isbn.isEmpty()) AddIsbn(st, IsbnLookupKeys(q.isbn), QStringLiteral("A.ISBN"));
  auto like = [&st](const QString& text, const char* column, const char* name) {
    if (text.isEmpty()) return;
    st.sql += QStringLiteral(" AND A.%1 like :%2").arg(QLatin1String(column), QLatin1String(name));
    st.binds.emplace_back(u':' + QLatin1String(name), u'%' + text + u'%');
  };
  like(q.title, "ITITLE", "title");
  like(q.author, "AUTHOR", "author");
  like(q.publisher, "PUBLISHER", "publisher");
  if (!q.year.isEmpty()) {
    st.sql += QStringLiteral(" AND A.PUBYEAR = :pubyear");
    st.binds.emplace_back(QStringLiteral(":pubyear"), q.year);
  }
  if (!q.workDate.isEmpty()) {
    st.sql += QStringLiteral(" AND A.REGDATE like :regdate");
    st.binds.emplace_back(QStringLiteral(":regdate"), q.workDate + u'%');
  }
  st.sql += QStringLiteral(" AND A.GUBUN = :gubun ");
  st.binds.emplace_back(QStringLiteral(":gubun"), q.foreign ? QStringLiteral("2") : QStringLiteral("1"));
  return st;
}
}  // namespace

Statement DetailStatement(const DetailQuery& q) { return DetailStatement(q, {}, {}); }

QList<FoundRow> DetailRows(SqlConnection& c, const DetailQuery& q, int cap) {
  const Statement st = DetailStatement(q, ReadColumns(), QStringLiteral(" left join MARCSCH B on A.NO = B.NO "));
  QSqlQuery r = c.query(st.sql, st.binds);
  const QStringList keys = IsbnLookupKeys(q.isbn);
  QList<FoundRow> out;
  // The cap is ours: the statement stays plain SQL, and the rows past it are never fetched.
  while (out.size() < cap && r.next()) {
    FoundRow row{CellText(r.value(0)), CellText(r.value(1)), {}, RecordOf(r.value(2))};
    if (!q.isbn.isEmpty() && !StoredUnderKeys(row.isbn, keys)) continue;
    row.searched = q.isbn.isEmpty() ? row.isbn : q.isbn;
    TakeRead(r, row);
    out << row;
  }
  return out;
}

Statement IsbnStatement(const QString& isbn) {
  Statement st;
  st.sql = QStringLiteral("select A.NO , A.ISBN, B.TITLE, B.AUTHOR, B.PUBLISHER, B.PUBYEAR, A.MARCFILE") +
           ReadColumns() + QStringLiteral(" from MARCFILE A   left join MARCSCH B  on A.NO=B.NO   where 1=1 ");
  AddIsbn(st, IsbnLookupKeys(isbn), QStringLiteral("A.ISBN"));
  return st;
}

QList<FoundRow> IsbnRows(SqlConnection& c, const QString& line) {
  const QString isbn = Trim(line);
  // Where an empty text is no value, no row holds it; a text without a number is no ISBN.
  const QStringList keys = IsbnLookupKeys(isbn);
  if (keys.isEmpty()) return {};
  const Statement st = IsbnStatement(isbn);
  QSqlQuery r = c.query(st.sql, st.binds);
  QList<FoundRow> out;
  while (r.next()) {
    FoundRow row{CellText(r.value(0)), CellText(r.value(1)), isbn, RecordOf(r.value(6))};
    if (!StoredUnderKeys(row.isbn, keys)) continue;
    TakeRead(r, row);
    out << row;
  }
  return out;
}

FormEdit::RowsOutcome DeleteRecords(SqlConnection& c, const QList<FoundRow>& rows, const FormEdit::Ask& ask) {
  QList<FormEdit::RowWrite> writes;
  QList<int> of;  // the row of `rows` each write is
  QStringList numbers;
  for (int i = 0; i < rows.size(); ++i) {
    const QString no = Trim(rows[i].no);
    // An empty number is no value; bound to the number column it would read as 0.
    if (no.isEmpty() || numbers.contains(no)) continue;
    numbers << no;
    FormEdit::RowWrite w{rows[i].read, {}, true};
    w.alongside = {{FormEdit::Table::SecondSearchRows, rows[i].searchRead}};
    writes << w;
    of << i;
  }
  FormEdit::RowsOutcome out;
  if (writes.isEmpty()) return out;
  const FormEdit::RowsOutcome done = FormEdit::SaveRows(c, FormEdit::Table::SecondRecords, nullptr, writes, ask);
  for (int i : done.stored) out.stored << of[i];
  for (int i : done.declined) out.declined << of[i];
  for (int i : done.gone) out.gone << of[i];
  out.goneText = done.goneText;
  return out;
}

// ---- the download ----

void SetAgency(QStringList& lines, const QString& name) {
  SortLines(lines);
  const QString field = QStringLiteral("040  $a") + name + u'%';
  const qsizetype at = MarcLines::FirstLine(lines, u"040", MarcLines::TagRead::Trimmed);
  if (at >= 0) {
    lines[at] = field;
    return;
  }
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (MarcLines::TagValue(lines[i].left(3)) > 40) {
      lines.insert(i, field);
      return;
    }
  }
}

QString RegistrationLineFor(const QStringList& regLines, const QString& searched) {
  const QStringList keys = IsbnLookupKeys(searched);
  if (keys.isEmpty()) return {};
  // By whole parts or words: a number that merely holds the ISBN's digits, or begins with them, is
  // another book. A line written with blanks for bars ("07 9788936434120") holds it as a word.
  for (const QString& line : regLines)
    for (const QString& part : line.split(u'|')) {
      if (keys.contains(IsbnKey(part))) return line;
      for (const QString& word : part.simplified().split(u' ', Qt::SkipEmptyParts))
        if (keys.contains(IsbnKey(word))) return line;
    }
  return {};
}

QString RegistrationField(const QString& regLine) {
  const QStringList parts = regLine.split(u'|', Qt::SkipEmptyParts);
  if (parts.size() < 2)
    throw AppError(QStringLiteral("등록번호 목록의 줄에 기관코드와 등록번호가 모두 있어야 합니다: %1").arg(Trim(regLine)));
  const QString code = Trim(parts[0]);
  const QString number = Trim(parts[1]);
  const bool noCode = code == u"-", noNumber = number == u"-";
  if (noCode && noNumber) return {};
  if (noCode) return QStringLiteral("049  $l") + MarcDataToText(number) + u'%';
  if (noNumber) return QStringLiteral("049  $a") + MarcDataToText(code) + u'%';
  return QStringLiteral("049  $a") + MarcDataToText(code) + QStringLiteral("$l") + MarcDataToText(number) + u'%';
}

void SetRegistration(QStringList& lines, const QStringList& regLines, const QString& searched) {
  const QString line = RegistrationLineFor(regLines, searched);
  if (!line.isNull()) {
    const QString field = RegistrationField(line);
    if (!field.isEmpty()) {
      const qsizetype at = MarcLines::FirstLine(lines, u"049", MarcLines::TagRead::Trimmed);
      if (at >= 0)
        lines[at] = field;
      else
        lines << field;
    }
  }
  SortLines(lines);
}

void DropFirst020(QStringList& lines) {
  const qsizetype at = MarcLines::FirstLine(lines, u"020", MarcLines::TagRead::Trimmed);
  if (at >= 0) lines.removeAt(at);
  SortLines(lines);
}

QString LaidOutRecord(const QString& stored, const QString& searched, const DownloadOptions& o, QString& why) {
  why.clear();
  const std::optional<StoredRecord::Count> count = StoredRecord::CountOf(stored);
  if (!count) {
    why = StoredRecord::UnreadableText();
    return {};
  }
  // A record with a mark inside a field is laid out anew from its text form, which leaves the mark out.
  if (!o.any() && !StoredRecord::HoldsMarksInsideFields(stored)) return StoredRecord::Cp949Counted(stored, *count, why);
  QStringList lines = SplitLines(StoredRecord::TextOf(stored, *count));
  if (o.agency) SetAgency(lines, MarcDataToText(o.agencyName));
  if (o.regNo) SetRegistration(lines, o.regLines, searched);
  if (o.drop020) DropFirst020(lines);
  const ATMARC record(JoinLines(lines));
  why = record.IsoError();
  return record.MarcStr();
}

DownloadFile BuildDownload(const QList<DownloadRow>& rows, const DownloadOptions& o) {
  DownloadFile file;
  for (const DownloadRow& r : rows) {
    auto named = [&r](const QString& why) { return QStringLiteral("%1번 행(번호 %2): %3").arg(r.row).arg(r.sno, why); };
    QString why;
    QString iso;
    try {
      iso = LaidOutRecord(r.stored, r.searched, o, why);
    } catch (const AppError& e) {
      // The download ends here, nothing written; the user learns which row stopped it.
      throw AppError(named(e.message()));
    }
    if (iso.isEmpty()) {
      file.refused << named(why.isEmpty() ? StoredRecord::UnreadableText() : why);
      continue;
    }
    int missing = 0;
    file.bytes += TextCodec::toAnsi(iso, &missing);
    file.unmappable += missing;
    ++file.written;
  }
  if (file.written > 0) file.bytes += "\r\n";
  return file;
}

QString DownloadReport(const DownloadFile& file) {
  QString text = QStringLiteral("%1건을 파일에 썼습니다.").arg(file.written);
  if (!file.refused.isEmpty())
    text += QStringLiteral("\r\n\r\n읽을 수 없어 쓰지 않은 레코드 %1건:\r\n").arg(file.refused.size()) +
            file.refused.join(QStringLiteral("\r\n"));
  const QString note = MarcExport::UnmappableNote(file.unmappable);
  if (!note.isEmpty()) text += QStringLiteral("\r\n\r\n") + note;
  return text;
}

QString DefaultFileName(const QDateTime& t) { return FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn_ss"), t); }

QString WithDefaultExtension(const QString& name) {
  return QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".mrc") : name;
}

}  // namespace MarcDownRk

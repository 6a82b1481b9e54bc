#include "marc/workbench/MarcDownRkLogic.h"

#include <QAtomicInt>
#include <QByteArray>
#include <QFileInfo>
#include <QSqlDatabase>

#include "common/Unit4.h"
#include "marc/record/RecordLines.h"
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

QString Pad(qint64 n, int width) { return QString::number(n).rightJustified(width, u'0'); }

// ---- the layout of an ISO record ----

struct IsoEntry {
  QString tag;
  qint64 length = 0, start = 0;
};

struct IsoLayout {
  qint64 recordLength = 0, base = 0;
  QList<IsoEntry> entries;
};

bool Digits(QStringView s, qint64& out) {
  if (s.isEmpty()) return false;
  qint64 v = 0;
  for (QChar c : s) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c.unicode() - u'0');
  }
  out = v;
  return true;
}

// The leader's numbers and the directory, as the record states them; false when they are no numbers.
bool ReadLayout(QStringView iso, IsoLayout& lay) {
  if (iso.size() < 26) return false;
  if (!Digits(iso.sliced(0, 5), lay.recordLength) || !Digits(iso.sliced(12, 5), lay.base)) return false;
  if (lay.base < 25 || lay.base > iso.size() || (lay.base - 25) % 12 != 0) return false;
  for (qsizetype at = 24; at + 12 <= lay.base - 1; at += 12) {
    IsoEntry e;
    e.tag = iso.sliced(at, 3).toString();
    if (!Digits(iso.sliced(at + 3, 4), e.length) || !Digits(iso.sliced(at + 7, 5), e.start)) return false;
    lay.entries << e;
  }
  return true;
}

// Whether the stated numbers describe these units (UTF-16 units of the text, or its CP949 bytes):
// the record ends with its mark where its length says, the directory with a field mark, and every
// field with a field mark where its start and length say.
unsigned UnitAt(const QString& s, qint64 i) { return s[i].unicode(); }
unsigned UnitAt(const QByteArray& b, qint64 i) { return static_cast<unsigned char>(b[i]); }

template <class Units>
bool Describes(const IsoLayout& lay, const Units& u) {
  auto at = [&u](qint64 i) { return UnitAt(u, i); };
  if (lay.recordLength != u.size() || lay.recordLength <= lay.base) return false;
  if (at(lay.recordLength - 1) != 0x1D || at(lay.base - 1) != 0x1E) return false;
  for (const IsoEntry& e : lay.entries) {
    const qint64 end = lay.base + e.start + e.length;
    if (e.length < 1 || end > lay.recordLength - 1 || at(end - 1) != 0x1E) return false;
  }
  return true;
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

QString IsbnTwin(const QString& isbn) {
  QString twin;
  if (isbn.size() == 10) twin = Isbn10To13(isbn);
  if (isbn.size() == 13) twin = Isbn13To10(isbn);
  // A text that is no ISBN has the twin "0", which would find every record stored with "0".
  return twin == u"0" ? QString() : twin;
}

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

namespace {
// " AND A.ISBN ..." for an ISBN and its twin: the twin only where there is one.
void AddIsbn(Statement& st, const QString& isbn, const QString& column) {
  const QString twin = IsbnTwin(isbn);
  if (twin.isEmpty()) {
    st.sql += QStringLiteral(" AND %1 = :isbn").arg(column);
    st.binds.emplace_back(QStringLiteral(":isbn"), isbn);
  } else {
    st.sql += QStringLiteral(" AND %1 in (:isbn , :twin)").arg(column);
    st.binds.emplace_back(QStringLiteral(":isbn"), isbn);
    st.binds.emplace_back(QStringLiteral(":twin"), twin);
  }
}
}  // namespace

Statement DetailStatement(const DetailQuery& q) {
  Statement st;
  st.sql = QStringLiteral("SELECT A.NO , A.ISBN, A.MARCFILE  FROM MARCFILE A  where 1=1  ");
  if (!q.isbn.isEmpty()) AddIsbn(st, q.isbn, QStringLiteral("A.ISBN"));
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

QList<FoundRow> DetailRows(SqlConnection& c, const DetailQuery& q, int cap) {
  const Statement st = DetailStatement(q);
  QSqlQuery r = c.query(st.sql, st.binds);
  QList<FoundRow> out;
  // The cap is ours: the statement stays plain SQL, and the rows past it are never fetched.
  while (out.size() < cap && r.next()) {
    FoundRow row{CellText(r.value(0)), CellText(r.value(1)), {}, RecordOf(r.value(2))};
    row.searched = q.isbn.isEmpty() ? row.isbn : q.isbn;
    out << row;
  }
  return out;
}

Statement IsbnStatement(const QString& isbn) {
  Statement st;
  st.sql = QStringLiteral(
      "select A.NO , A.ISBN, B.TITLE, B.AUTHOR, B.PUBLISHER, B.PUBYEAR, A.MARCFILE from MARCFILE A   left join "
      "MARCSCH B  on A.NO=B.NO   where 1=1 ");
  AddIsbn(st, isbn, QStringLiteral("A.ISBN"));
  return st;
}

QList<FoundRow> IsbnRows(SqlConnection& c, const QString& line) {
  const QString isbn = Trim(line);
  // Where an empty text is no value, no row holds it.
  if (isbn.isEmpty()) return {};
  const Statement st = IsbnStatement(isbn);
  QSqlQuery r = c.query(st.sql, st.binds);
  QList<FoundRow> out;
  while (r.next()) out << FoundRow{CellText(r.value(0)), CellText(r.value(1)), isbn, RecordOf(r.value(6))};
  return out;
}

bool DeleteRecord(SqlConnection& c, const QString& sno) {
  const QString no = Trim(sno);
  // An empty number is no value; bound to the number column it would read as 0.
  if (no.isEmpty()) return false;
  TransactionGuard t(c);
  const int files = c.exec(QStringLiteral("delete from MARCFILE WHERE NO=:SNO"), {{QStringLiteral(":SNO"), no}});
  const int rows = c.exec(QStringLiteral("delete from MARCSCH WHERE NO=:SNO"), {{QStringLiteral(":SNO"), no}});
  t.commit();
  return files + rows > 0;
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
    if (StrToInt(lines[i].left(3)) > 40) {
      lines.insert(i, field);
      return;
    }
  }
}

QString RegistrationLineFor(const QStringList& regLines, const QString& searched) {
  const QString isbn = Trim(searched);
  if (isbn.isEmpty()) return {};
  for (const QString& line : regLines)
    if (Trim(line).contains(isbn)) return line;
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
  if (noCode) return QStringLiteral("049  $l") + number + u'%';
  if (noNumber) return QStringLiteral("049  $a") + code + u'%';
  return QStringLiteral("049  $a") + code + QStringLiteral("$l") + number + u'%';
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

QString DownloadRecord(const QString& stored, const QString& searched, const DownloadOptions& o) {
  if (!o.any()) return AnsiCounted(stored);
  const TMARC record(stored);
  if (record.RawMarc().isEmpty()) return AnsiCounted(stored);
  QStringList lines = SplitLines(record.RawMarc());
  if (o.agency) SetAgency(lines, o.agencyName);
  if (o.regNo) SetRegistration(lines, o.regLines, searched);
  if (o.drop020) DropFirst020(lines);
  return JoinLines(lines);
}

QString AnsiCounted(const QString& iso) {
  IsoLayout lay;
  if (!ReadLayout(iso, lay)) return iso;
  if (Describes(lay, TextCodec::toAnsi(iso))) return iso;
  if (!Describes(lay, iso)) return iso;
  // Counted in characters (as the record builders store records): the same fields, counted in bytes.
  QString directory, data;
  qint64 start = 0;
  for (const IsoEntry& e : lay.entries) {
    const QStringView field = QStringView(iso).sliced(lay.base + e.start, e.length);
    const qint64 bytes = AnsiByteLength(field);
    if (bytes > 9999 || start > 99999) return iso;
    directory += e.tag + Pad(bytes, 4) + Pad(start, 5);
    data += field;
    start += bytes;
  }
  const qint64 total = lay.base + start + 1;
  if (total > 99999) return iso;
  const QString leader = Pad(total, 5) + iso.sliced(5, 7) + Pad(lay.base, 5) + iso.sliced(17, 7);
  return leader + directory + QChar(0x1E) + data + QChar(0x1D);
}

QString DefaultFileName(const QDateTime& t) { return FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn_ss"), t); }

QString WithDefaultExtension(const QString& name) {
  return QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".mrc") : name;
}

}  // namespace MarcDownRk

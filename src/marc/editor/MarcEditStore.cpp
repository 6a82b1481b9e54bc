#include "marc/editor/MarcEditStore.h"

#include <algorithm>

#include <QSet>
#include <QSqlQuery>
#include <QVariant>

#include "app/GlobalVar.h"
#include "app/OfficeTables.h"
#include "app/SameRow.h"
#include "common/Unit4.h"
#include "marc/record/MarcTextColumns.h"
#include "marc/record/RecordDoor.h"
#include "platform/AppError.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace MarcEdit {

namespace {
QString Stamp(const QDateTime& now) { return now.toString(QStringLiteral("yyyyMMddHHmmss")); }

// The columns the new-record form sets besides the record's text.
Binds TitleColumns(const NewRecordRow& row) {
  return {{QStringLiteral(":TITLE"), BindText(row.title)},
          {QStringLiteral(":ITITLE"), BindText(row.titleKey)},
          {QStringLiteral(":AUTHOR"), BindText(row.author)},
          {QStringLiteral(":PUBLISHER"), BindText(row.publisher)},
          {QStringLiteral(":PUBYEAR"), BindText(row.pubyear)},
          {QStringLiteral(":GUBUN"), KindCode(row.kind)}};
}
}  // namespace

QString IsbnOfOthersText(const QString& where, const QString& isbn, const QStringList& others) {
  QStringList named;
  for (const QString& no : others) named << QStringLiteral("NO %1").arg(no);
  return QStringLiteral("%1: ISBN %2의 마크가 이미 저장되어 있습니다(%3).\r\n"
                        "저장하면 이 마크도 같은 ISBN이 되어 한 ISBN에 마크가 %4건이 됩니다. 그래도 저장하시겠습니까?")
      .arg(where, isbn, named.join(QStringLiteral(", ")))
      .arg(others.size() + 1);
}

namespace {
// The other stored records under the ISBN the update would give record u.no; none when it keeps its ISBN
// (or the record is gone, which the update itself says).
QStringList OthersUnderNewIsbn(SqlConnection& db, const RecordDoor::Admitted& record, const RecordDoor::Update& u,
                               QString* isbn) {
  const Rows stored =
      db.rows(QStringLiteral("select ISBN, MARCFILE from MARCTEXT where NO = :no"), {{QStringLiteral(":no"), u.no}});
  if (stored.isEmpty()) return {};
  const QString now = stored[0].value(0);
  // The ISBN the update writes: the one the clerk's correction gives, not an untouched 020 beside it.
  const QString after = RecordDoor::IsbnAfterUpdate(record, u, now, stored[0].value(1));
  // Another form of the same book (its ISBN-10, a hyphen) is no other ISBN.
  if (after == now || IsbnLookupKeys(now).contains(IsbnKey(after))) return {};
  *isbn = after;
  const SameRow::Found found = SameRow::Look(db, SameRow::Of(SameRow::Table::Records), {},
                                             {SameRow::Probe{{after}, {}, QString::number(u.no)}});
  return found.match.value(0) == SameRow::Match::ByKey ? found.keys.value(0) : QStringList();
}
}  // namespace

MarcText::Written UpdateAskingIsbn(SqlConnection& db, const RecordDoor::Admitted& record, RecordDoor::Update u) {
  QStringList agreed;  // the records the clerk said the ISBN may be shared with
  for (;;) {
    QString isbn;
    const QStringList others = OthersUnderNewIsbn(db, record, u, &isbn);
    const bool told = std::all_of(others.begin(), others.end(), [&](const QString& no) { return agreed.contains(no); });
    if (!told) {
      if (!u.ask || !u.ask(IsbnOfOthersText(u.where, isbn, others))) return MarcText::Written::Declined;
      agreed = others;
    }
    // A new ISBN is looked at again under the key lock: a record given it since the look (a new one stored,
    // another corrected) is asked about first. An update that keeps the ISBN takes no lock.
    bool moved = false;
    u.stillWanted = {};
    if (!isbn.isEmpty())
      u.stillWanted = [&] {
        QString after;
        const QStringList now = OthersUnderNewIsbn(db, record, u, &after);
        moved = !std::all_of(now.begin(), now.end(), [&](const QString& no) { return agreed.contains(no); });
        return !moved;
      };
    const MarcText::Written written = RecordDoor::UpdateRecord(db, record, u);
    if (!moved) return written;
  }
}

bool UpdateEditedRecord(SqlConnection& db, const TLoginContext& login, qint64 no, const QString& record,
                        const QString& gubun, const QDateTime& now, const QString& read,
                        const MarcText::AskOverwrite& ask, bool readFromCopy,
                        const std::function<QString(const QString&)>& storedBy, QString* storedVersion,
                        QString* storedIsbn) {
  RecordDoor::Update u;
  u.no = no;
  u.set = {{QStringLiteral(":EDITDATE"), Stamp(now)}, {QStringLiteral(":GUBUN"), BindText(gubun)}};
  // The columns as a new record of the editor takes them ("0" for an ISBN written that is none).
  u.unusableIsbnAsZero = true;
  // The office's own records and those of no office; the maker's are another office's, as in every window.
  u.condition = OfficeTables::WriteCondition(login, QStringLiteral("MARCTEXT"), u.conditionBinds, {},
                                             QStringLiteral(":userCom"));
  u.read = read;
  u.readFromCopy = readFromCopy;
  u.where = QStringLiteral("NO %1").arg(no);
  u.missingText = QStringLiteral("NO %1: 이 기관에서 수정할 수 있는 마크가 없어 저장하지 못했습니다.").arg(no);
  u.ask = ask;
  u.storedBy = storedBy;
  u.isbnWritten = storedIsbn;
  const RecordDoor::Admitted admitted = RecordDoor::Admit(record, RecordDoor::Source::Typed, u.where);
  if (UpdateAskingIsbn(db, admitted, u) != MarcText::Written::Stored) return false;
  if (storedVersion) *storedVersion = MarcText::VersionOf(admitted.bytes());
  return true;
}

NewRecordRow NewRecordRowOf(const QString& record, RecordKind kind) {
  const MarcText::Columns c = MarcText::ColumnsOfRecord(record);
  NewRecordRow r;
  r.isbn = c.isbnUnusable ? QStringLiteral("0") : c.isbn;
  r.title = c.title;
  r.titleKey = c.titleKey;
  r.author = c.author;
  r.publisher = c.publisher;
  r.pubyear = c.pubyear;
  r.kind = kind;
  r.record = record;
  return r;
}

bool IsUnusableIsbn(const NewRecordRow& row) { return row.isbn == QLatin1String("0"); }

namespace {
// " ISBNKEY in (:ISBN0, :ISBN1)" for the look-up keys of an ISBN (the key the table keeps of each stored ISBN,
// however it was stored, among them); a condition no row meets without one.
QString IsbnCondition(const QString& isbn, Binds& b) {
  const QStringList keys = IsbnLookupKeys(isbn);
  if (keys.isEmpty()) return QStringLiteral(" 1 = 0 ");
  QStringList names;
  for (const QString& key : keys) {
    names << QStringLiteral(":ISBN%1").arg(names.size());
    b.emplace_back(names.last(), key);
  }
  return QStringLiteral(" ISBNKEY in (%1) ").arg(names.join(QStringLiteral(", ")));
}
}  // namespace

int CountByIsbn(SqlConnection& db, const QString& isbn) {
  // As every store of MARCTEXT finds a record: by the ISBN's key and twin.
  const SameRow::Found found =
      SameRow::Look(db, SameRow::Of(SameRow::Table::Records), {}, {SameRow::Probe{{isbn}, {}, {}}});
  return found.count.value(0);
}

qint64 InsertNewRecord(SqlConnection& db, const TLoginContext& login, const NewRecordRow& row, const QDateTime& now) {
  const RecordDoor::Admitted record =
      RecordDoor::Admit(row.record, RecordDoor::Source::Typed, QStringLiteral("ISBN %1").arg(row.isbn));
  Binds set = TitleColumns(row);
  set.emplace_back(QStringLiteral(":ISBN"), BindText(row.isbn));
  set.emplace_back(QStringLiteral(":REGDATE"), Stamp(now));
  set.emplace_back(QStringLiteral(":COMPANY"), BindText(login.OfficeCode));
  // No other station stores a record between the look-up and the insert.
  return RecordDoor::InsertRecord(db, record, set, [&] { return CountByIsbn(db, row.isbn) == 0; });
}

namespace {
// "NO 7 「소년이 온다」".
QString Named(const RecordOfIsbn& r) { return QStringLiteral("NO %1 「%2」").arg(r.no).arg(Trim(r.title)); }

QString NamedList(const QList<RecordOfIsbn>& records) {
  QStringList named;
  for (const RecordOfIsbn& r : records) named << Named(r);
  return named.join(QStringLiteral(", "));
}

const RecordOfIsbn* Find(const QList<RecordOfIsbn>& records, qint64 no) {
  for (const RecordOfIsbn& r : records)
    if (r.no == no) return &r;
  return nullptr;
}
}  // namespace

QList<RecordOfIsbn> RecordsOfIsbn(SqlConnection& db, const TLoginContext& login, const QString& isbn) {
  Binds b;
  const QString of = IsbnCondition(isbn, b);
  Binds mine = b;
  const QString own = OfficeTables::WriteCondition(login, QStringLiteral("MARCTEXT"), mine);
  QSet<qint64> ownNos;
  for (const Row& r : db.rows(QStringLiteral("select NO from MARCTEXT where") + of + own, mine))
    ownNos.insert(r.value(0).toLongLong());
  QList<RecordOfIsbn> out;
  QSqlQuery q =
      db.query(QStringLiteral("select NO, TITLE, COMPANY, MARCFILE from MARCTEXT where") + of + QStringLiteral(" order by NO"), b);
  while (q.next()) {
    RecordOfIsbn x;
    x.no = q.value(0).toLongLong();
    x.title = q.value(1).toString();
    x.office = q.value(2).toString();
    x.version = MarcText::VersionOf(q.value(3).toByteArray());
    x.own = ownNos.contains(x.no);
    out << x;
  }
  return out;
}

QString ReplaceQuestionText(const QList<RecordOfIsbn>& now, const QList<RecordOfIsbn>& seen) {
  QStringList lines{QStringLiteral("중복 마크가 존재합니다. 업데이트하시겠습니까?")};
  QList<RecordOfIsbn> own, others;
  for (const RecordOfIsbn& r : now) (r.own ? own : others) << r;
  lines << QStringLiteral("예를 누르면 이 마크로 바꾸는 마크 %1건:").arg(own.size());
  for (const RecordOfIsbn& r : own) {
    const RecordOfIsbn* before = Find(seen, r.no);
    QString line = QStringLiteral("  ") + Named(r);
    if (!before)
      line += QStringLiteral(" - 저장을 누른 뒤 다른 곳에서 저장된 마크입니다");
    else if (before->version != r.version)
      line += QStringLiteral(" - 저장을 누른 뒤 다른 곳에서 바뀐 마크입니다");
    lines << line;
  }
  if (!others.isEmpty()) {
    QStringList named;
    for (const RecordOfIsbn& r : others) named << Named(r) + QStringLiteral("(업체 %1)").arg(Trim(r.office));
    lines << QStringLiteral("다른 업체의 마크는 바꾸지 않습니다: ") + named.join(QStringLiteral(", "));
  }
  return lines.join(QStringLiteral("\r\n"));
}

QString OthersOnlyText(const QString& isbn, const QList<RecordOfIsbn>& others) {
  QStringList named;
  for (const RecordOfIsbn& r : others) named << QStringLiteral("NO %1 (업체 %2)").arg(r.no).arg(r.office);
  return QStringLiteral("ISBN %1: 다른 업체의 마크는 수정할 수 없습니다. 아무것도 수정하지 않았습니다: %2")
      .arg(isbn, named.join(QStringLiteral(", ")));
}

Replaced ReplaceRecordsOfIsbn(SqlConnection& db, const TLoginContext& login, const NewRecordRow& row,
                              const QList<RecordOfIsbn>& named, const QDateTime& now, const MarcText::AskOverwrite& ask) {
  const RecordDoor::Admitted record =
      RecordDoor::Admit(row.record, RecordDoor::Source::Typed, QStringLiteral("ISBN %1").arg(row.isbn));
  Replaced out;
  for (const RecordOfIsbn& r : named) {
    if (!r.own) continue;
    RecordDoor::Update u;
    u.no = r.no;
    u.set = {{QStringLiteral(":EDITDATE"), Stamp(now)}, {QStringLiteral(":GUBUN"), KindCode(row.kind)}};
    // The office's records of the ISBN (and those of no office); another office's stay as they are.
    u.condition = OfficeTables::WriteCondition(login, QStringLiteral("MARCTEXT"), u.conditionBinds, {},
                                               QStringLiteral(":userCom"));
    // Only over the state the question named it in: another station's change since is asked about.
    u.read = r.version;
    u.where = Named(r);
    u.missingText = Named(r) + QStringLiteral(": 다른 곳에서 지워져 바꾸지 못했습니다.");
    u.ask = ask;
    bool stored = false;
    try {
      stored = RecordDoor::UpdateRecord(db, record, u) == MarcText::Written::Stored;
    } catch (const SqlError&) {
      throw;
    } catch (const AppError& e) {
      // Gone or given to another office meanwhile: the others are replaced all the same.
      if (e.outcomeUnknown()) throw;
    }
    (stored ? out.done : out.kept) << r;
  }
  for (const RecordOfIsbn& r : RecordsOfIsbn(db, login, row.isbn))
    if (r.own && !Find(named, r.no)) out.arrived << r;
  return out;
}

QString ReplacedText(const Replaced& r) {
  if (r.kept.isEmpty() && r.arrived.isEmpty()) return QStringLiteral("업데이트완료");
  QStringList lines;
  lines << (r.done.isEmpty() ? QStringLiteral("아무 마크도 업데이트하지 않았습니다.")
                             : QStringLiteral("업데이트완료: ") + NamedList(r.done));
  if (!r.kept.isEmpty())
    lines << QStringLiteral("바꾸지 않은 마크(다른 곳에서 바뀌었거나 지워짐): ") + NamedList(r.kept);
  if (!r.arrived.isEmpty())
    lines << QStringLiteral("질문한 뒤 다른 곳에서 저장되어 바꾸지 않은 마크: ") + NamedList(r.arrived);
  return lines.join(QStringLiteral("\r\n"));
}

const QStringList& PanelTitles() {
  static const QStringList t = {QStringLiteral("No"), QStringLiteral("DDC"), QStringLiteral("LC"),
                                QStringLiteral("SUBJECT")};
  return t;
}

Rows SearchDdcLc(SqlConnection& db, PanelSearch by, const QString& text) {
  QString where;
  QString pattern;
  switch (by) {
    case PanelSearch::Ddc: where = QStringLiteral(" where DDC like :t"); pattern = text + u'%'; break;
    case PanelSearch::Lc: where = QStringLiteral(" where LC like :t"); pattern = text + u'%'; break;
    case PanelSearch::Subject: where = QStringLiteral(" where SUBJECT like :t"); pattern = u'%' + text + u'%'; break;
  }
  // Columns in the grid's order.
  return db.rows(QStringLiteral("select NO, DDC, LC, SUBJECT from CONVERT_DDC_LC ") + where,
                 {{QStringLiteral(":t"), pattern}});
}

}  // namespace MarcEdit

#include "marc/record/RecordDoor.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>

#include "common/Unit4.h"
#include "marc/record/OwnRecordWork.h"
#include "marc/record/RecordLines.h"
#include "marc/record/marcCore.h"
#include "marc/record/marcP.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/TextUtil.h"

namespace RecordDoor {

// ---- the checks ----

bool IsBlank(char16_t c) {
  if (c <= 0x20 || (c >= 0x7F && c <= 0xA0)) return true;
  // The Hangul fillers show nothing, and an input method leaves them behind.
  if (c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0) return true;
  const QChar q(c);
  if (q.isSpace()) return true;
  const QChar::Category cat = q.category();
  return cat == QChar::Other_Format || cat == QChar::Other_Control || cat == QChar::Other_Surrogate;
}

bool HoldsData(QStringView line) {
  if (!MarcLines::StartsWithTag(line) || MarcLines::TagOf(line) == u"000") return false;
  // A control field (00X) has its data right after the tag; a data field has two indicators first.
  qsizetype i = line.startsWith(u"00") ? 3 : 5;
  for (; i < line.size(); ++i) {
    const char16_t c = line[i].unicode();
    if (c == MarcLines::kSubfield) {
      ++i;  // the code
      continue;
    }
    if (c == MarcLines::kFieldEnd || c == MarcLines::kRecordEnd || IsBlank(c)) continue;
    return true;
  }
  return false;
}

Inspection Inspect(const QString& record, Source source) {
  Inspection out;
  // A record in the ISO form is kept as its text form.
  if (MarcCore::isIso(MarcCore::span(record)))
    out.text = TMARC(record).RawMarc();
  else
    out.text = source == Source::Typed ? MarcTypedToText(record) : record;
  // Walked in place: every record of a bulk store passes here.
  bool data = false;
  int i = -1;
  MarcCore::forEachLine(MarcCore::span(out.text), [&](MarcCore::Span<char16_t> s) {
    ++i;
    const QStringView line = MarcCore::view(s);
    if (std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() <= 0x20; })) return true;
    if (!MarcLines::StartsWithTag(line) && out.line < 0) {
      out.line = i;
      out.lineText = line.toString();
    }
    data = data || HoldsData(line);
    return true;
  });
  if (!data)
    out.fault = Inspection::Fault::NoField;
  else if (out.line >= 0)
    out.fault = Inspection::Fault::TaglessLine;
  if (out.fault != Inspection::Fault::TaglessLine) {
    out.line = -1;
    out.lineText.clear();
  }
  if (out.fault == Inspection::Fault::None) {
    const QList<qsizetype> inside = LinesWithFieldEndInside(out.text);
    if (!inside.isEmpty()) {
      out.fault = Inspection::Fault::FieldEndInside;
      out.line = static_cast<int>(inside.first());
      out.lineText = SplitLines(out.text).value(out.line);
    }
  }
  return out;
}

namespace {
// A line as a refusal names it: its first 40 characters, or, where what the refusal is about (`about`)
// lies beyond them, the 30 before it and the 10 from it on.
QString Shown(const QString& line, qsizetype about) {
  constexpr qsizetype kShown = 40, kAfter = 10;
  if (line.size() <= kShown) return line;
  if (about < kShown) return line.left(kShown) + QStringLiteral("…");
  const qsizetype from = about + kAfter - kShown;
  return QStringLiteral("…") + line.mid(from, kShown) + (from + kShown < line.size() ? QStringLiteral("…") : QString());
}
}  // namespace

QString RefusedText(const Inspection& i, const QString& where, const QString& done) {
  const QString at = where.isEmpty() ? QString() : where + QStringLiteral(": ");
  switch (i.fault) {
    case Inspection::Fault::None: return {};
    case Inspection::Fault::NoField:
      return at + QStringLiteral("태그, 지시기호, 식별기호와 빈칸 말고는 내용이 있는 필드가 없어 ") + done;
    case Inspection::Fault::TaglessLine:
      return at + QStringLiteral("%1번째 줄 \"%2\"이(가) 태그(세 자리)로 시작하지 않아 ").arg(i.line + 1).arg(Shown(i.lineText, 0)) +
             done;
    case Inspection::Fault::FieldEndInside:
      return at +
             QStringLiteral("%1번째 줄 \"%2\"에 필드 끝(%) 뒤에 내용이 있어 ")
                 .arg(i.line + 1)
                 .arg(Shown(i.lineText, i.lineText.indexOf(MarcLines::kFieldEnd, 3))) +
             done;
  }
  return {};
}

QStringList FieldsWithDataOutside(const QString& text) {
  QStringList fields;
  for (const QString& line : SplitLines(text))
    if (MarcLines::DataOutsideSubfields(line) != MarcLines::Outside::None) fields << Trim(line);
  return fields;
}

QString DataOutsideQuestion(const QString& where, const QStringList& shown, QChar subfieldMark, const QString& asked) {
  const QString at = where.isEmpty() ? QString() : where + QStringLiteral(": ");
  return at + QStringLiteral("서브필드(%1)가 없거나 첫 서브필드 앞에 데이터가 있는 필드가 있습니다:\r\n").arg(subfieldMark) +
         shown.join(QStringLiteral("\r\n")) +
         QStringLiteral("\r\n\r\nISO 파일에는 이 데이터를 쓸 수 없어 빼고 씁니다. ") + asked;
}

QString PercentInsideQuestion(const QString& where, const QStringList& lines, const QString& asked) {
  const QString at = where.isEmpty() ? QString() : where + QStringLiteral(": ");
  return at + QStringLiteral("필드 중간에 필드 끝 기호(%)가 있고 그 뒤에 같은 필드의 내용이 이어지는 줄이 있습니다:\r\n") +
         lines.join(QStringLiteral("\r\n")) +
         QStringLiteral("\r\n\r\n이 %를 필드 끝으로 읽으면 %는 없어지고 뒤의 내용이 필드에 붙습니다. 중간의 %를 데이터(50% 같은 "
                        "글자)로 두고 ") +
         asked;
}

bool AgreedToPercentInside(QString& typed, const QString& where, TypedInto into) {
  const QStringList lines = LinesWithPercentInside(typed);
  if (lines.isEmpty()) return true;
  const QString asked = into == TypedInto::Store ? QStringLiteral("저장하시겠습니까?")
                        : into == TypedInto::Row ? QStringLiteral("행에 적용하시겠습니까?")
                                                 : QStringLiteral("행의 마크로 두시겠습니까?");
  if (!Dialogs::questionDefaultNo(PercentInsideQuestion(where, lines, asked))) return false;
  typed = WithPercentInsideAsData(typed);
  return true;
}

Admitted Admit(const Inspection& inspection, const QString& where) {
  if (!inspection.ok()) throw AppError(RefusedText(inspection, where));
  Admitted a;
  a.text_ = inspection.text;
  a.bytes_ = a.text_.toUtf8();
  return a;
}

const Admitted::Derived& Admitted::derived() const {
  if (!derived_) {
    const MarcText::ColumnLines lines = MarcText::ColumnLinesOf(text_);
    derived_ = Derived{MarcText::ColumnsOfLines(lines), MarcText::StoredIsbnsOfLines(lines)};
  }
  return *derived_;
}

Admitted Admit(const QString& record, Source source, const QString& where) {
  return Admit(Inspect(record, source), where);
}

namespace {

// ---- the tables ----

enum class Table { Text, Iso };

QString TableName(Table t) { return t == Table::Text ? QStringLiteral("MARCTEXT") : QStringLiteral("MARCFILE"); }
// The state of a stored record, as MarcText::VersionOf gives it for the bytes read.
const QString kVersionSql = QStringLiteral("MD5(COALESCE(MARCFILE, ''))");
const QString kRecordBind = QStringLiteral(":doorRecord");

// The columns MARCTEXT keeps beside the record that a writer may set.
const QStringList& TextColumns() {
  static const QStringList c = {QStringLiteral("ISBN"),    QStringLiteral("ISBN_ETC"),  QStringLiteral("TITLE"),
                                QStringLiteral("ITITLE"),  QStringLiteral("AUTHOR"),    QStringLiteral("PUBLISHER"),
                                QStringLiteral("PUBYEAR"), QStringLiteral("REGDATE"),   QStringLiteral("EDITDATE"),
                                QStringLiteral("GUBUN"),   QStringLiteral("COMPANY")};
  return c;
}

// The column a bind names (":EDITDATE" names EDITDATE); one MARCTEXT does not let a writer set throws.
QString ColumnOf(const QString& bind) {
  const QString name = bind.startsWith(u':') ? bind.mid(1) : bind;
  for (const QString& c : TextColumns())
    if (c.compare(name, Qt::CaseInsensitive) == 0) return c;
  throw AppError(QStringLiteral("MARCTEXT에 쓸 수 없는 열입니다: %1").arg(name));
}

// "A = :A, B = :B" for the binds, their names checked.
QString Assignments(const Binds& set) {
  QStringList parts;
  for (const auto& [name, value] : set) parts << ColumnOf(name) + QStringLiteral(" = ") + name;
  return parts.join(QStringLiteral(", "));
}

// ":doorIsbn0, :doorIsbn1, ..." bound to the values.
QString ValueList(const QString& prefix, const QStringList& values, Binds& binds) {
  QStringList marks;
  for (qsizetype i = 0; i < values.size(); ++i) {
    marks << QStringLiteral(":%1%2").arg(prefix).arg(i);
    binds.emplace_back(marks.last(), values[i]);
  }
  return marks.join(QStringLiteral(", "));
}

// The columns a record gives MARCTEXT, as binds.
Binds ColumnBinds(const MarcText::Columns& c) {
  return {{QStringLiteral(":TITLE"), BindText(c.title)},
          {QStringLiteral(":ITITLE"), BindText(c.titleKey)},
          {QStringLiteral(":AUTHOR"), BindText(c.author)},
          {QStringLiteral(":PUBLISHER"), BindText(c.publisher)},
          {QStringLiteral(":PUBYEAR"), BindText(c.pubyear)}};
}

// The update "set ... where ..." runs only over the state `read` (in the same statement, so that no other
// station's write comes between the look and the write); an empty read updates whatever is stored. When
// the record is there in another state, ask decides. With `alongside`, each try is one transaction with
// it, and the question waits until that transaction has ended.
// How the question names what the state was read from.
enum class ReadFrom { Table, Copy };

// The update "set ... where ..." runs only over the state `read` (in the same statement, so that no other
// station's write comes between the look and the write); an empty read updates whatever is stored. When
// the record is there in another state, ask decides. With `alongside`, each try is one transaction with
// it, and the question waits until that transaction has ended. With `stillWanted`, each try runs it and
// the statement under the table's key lock, which is let go before anything is asked.
// What a writer of MARCTEXT adds to each try: binds of the set part taken from the record as stored then
// (eachTry), who in the window stored the state found (storedBy), and why no row met the condition
// (whyMissing, when it can say more than missingText).
struct TryHooks {
  std::function<void(Binds&)> eachTry;
  std::function<QString(const QString&)> storedBy;
  std::function<QString()> whyMissing;
  QString* over = nullptr;  // gets the state the stored try compared with (empty: it compared none)
};

MarcText::Written UpdateOverRead(SqlConnection& db, Table table, const QString& set, const Binds& setBinds,
                                 const QString& where, const Binds& whereBinds, const QString& read,
                                 ReadFrom readFrom, const QString& named, const QString& missingText,
                                 const MarcText::AskOverwrite& ask, const std::function<void()>& alongside,
                                 const std::function<bool()>& stillWanted = {}, const TryHooks& hooks = {}) {
  QString expected = read;
  for (;;) {
    QString sql = QStringLiteral("update ") + TableName(table) + QStringLiteral(" set ") + set + where;
    Binds binds = setBinds;
    if (hooks.eachTry) hooks.eachTry(binds);
    binds.insert(binds.end(), whereBinds.begin(), whereBinds.end());
    if (!expected.isEmpty()) {
      sql += QStringLiteral(" and ") + kVersionSql + QStringLiteral(" = :doorRead");
      binds.emplace_back(QStringLiteral(":doorRead"), expected);
    }
    const auto stored = [&] {
      if (hooks.over) *hooks.over = expected;
      return MarcText::Written::Stored;
    };
    if (alongside) {
      TransactionGuard tx(db);
      if (db.exec(sql, binds) > 0) {
        alongside();
        tx.commit();
        return stored();
      }
    } else if (stillWanted) {
      NamedLock lock(db, SqlConnection::KeyLockName(TableName(table)));
      lock.take(30, QStringLiteral("다른 곳에서 마크를 저장하는 중이라 기다리다 멈췄습니다. 저장하지 않았습니다. "
                                   "잠시 뒤 다시 저장하세요."));
      if (!stillWanted()) return MarcText::Written::Declined;
      const int touched = db.exec(sql, binds);
      lock.release();
      if (touched > 0) return stored();
    } else if (db.exec(sql, binds) > 0) {
      return stored();
    }
    const QVariant now = db.scalar(QStringLiteral("select ") + kVersionSql + QStringLiteral(" from ") +
                                       TableName(table) + where,
                                   whereBinds);
    if (!now.isValid()) {
      const QString why = hooks.whyMissing ? hooks.whyMissing() : QString();
      throw AppError(why.isEmpty() ? missingText : why);
    }
    if (expected.isEmpty()) throw AppError(missingText);
    // A change this window stored itself (another of its rows, its editor) is named as such.
    const QString by = hooks.storedBy ? hooks.storedBy(now.toString()) : QString();
    const QString question = !by.isEmpty()                ? MarcText::ChangedHereText(named, by)
                             : readFrom == ReadFrom::Copy ? MarcText::CopyChangedText(named)
                                                          : MarcText::ChangedMeanwhileText(named);
    if (!ask || !ask(question)) return MarcText::Written::Declined;
    expected = now.toString();
  }
}

void RefuseEmpty(const Admitted& record) {
  // Only Admit makes one; a record moved from is the one way to an empty text.
  if (record.text().isEmpty()) throw AppError(QStringLiteral("저장할 마크가 없습니다."));
}

// The windows of this station holding record `no` are told, once stored, that this update took it from the
// state `before` to the record written.
void TellHolders(SqlConnection& db, qint64 no, const QString& before, const Admitted& record, const QString& isbn) {
  const QString after = MarcText::VersionOf(record.bytes());
  if (before.isEmpty() || before == after || !MarcText::Held(db, no)) return;
  MarcText::TellWhenStored(
      db, {no, before, after, record.text(), isbn, MarcText::CurrentWork(), MarcText::CurrentOrigin()});
}

}  // namespace

// ---- MARCTEXT ----

namespace {
// The ISBN an update writes where the stored one is not among the record's.
QString NewIsbn(const Admitted& record, const Update& u) {
  const MarcText::Columns& c = record.columns();
  return u.unusableIsbnAsZero && c.isbnUnusable ? QStringLiteral("0") : c.isbn;
}

// An 020 line as the key's rule sees it: the ISBN it gives the column, and the line without that number (its
// qualifier, price and other subfields), by which a corrected line is known again.
struct IsbnLine {
  QString isbn;
  QString rest;
};

// The line with the number its ▼a (else ▼z) begins with left out: digits, a final X and the hyphens and blanks
// written between and after them.
QString WithoutNumber(QStringView line) {
  for (const char16_t code : {u'a', u'z'}) {
    qsizetype at = -1;
    for (qsizetype i = 3; i + 1 < line.size() && at < 0; ++i)
      if (line[i] == MarcLines::kSubfield && line[i + 1] == QChar(code)) at = i + 2;
    if (at < 0) continue;
    qsizetype end = at;
    while (end < line.size()) {
      const QChar c = line[end];
      if (!c.isDigit() && c != u'X' && c != u'x' && c != u'-' && !IsBlank(c.unicode())) break;
      ++end;
    }
    return line.left(at).toString() + line.mid(end).toString();
  }
  return line.toString();
}

QList<IsbnLine> IsbnLinesOf(const QString& text) {
  const MarcText::ColumnLines lines = MarcText::ColumnLinesOf(text);
  const QStringList isbns = MarcText::StoredIsbnOfEachLine(lines);
  QList<IsbnLine> out;
  for (qsizetype i = 0; i < lines.isbn.size(); ++i) out.append({isbns.value(i), WithoutNumber(lines.isbn[i])});
  return out;
}

bool NamesABookOf(const QString& isbn, const QList<IsbnLine>& lines) {
  return std::any_of(lines.begin(), lines.end(), [&](const IsbnLine& l) { return SameIsbn(l.isbn, isbn); });
}

// How alike two lines are once their numbers are left out: the same rest above all, else the characters
// they share at their start and at their end.
qsizetype Likeness(const QString& a, const QString& b) {
  if (a == b) return std::numeric_limits<qsizetype>::max();
  const qsizetype shorter = std::min(a.size(), b.size());
  qsizetype front = 0;
  while (front < shorter && a[front] == b[front]) ++front;
  qsizetype back = 0;
  while (back < shorter - front && a[a.size() - 1 - back] == b[b.size() - 1 - back]) ++back;
  return front + back;
}
}  // namespace

bool KeepsKey(const Admitted& record, const QString& stored) {
  return std::any_of(record.isbns().begin(), record.isbns().end(),
                     [&](const QString& isbn) { return SameIsbn(isbn, stored); });
}

QString KeyReplacement(const Admitted& record, const Update& u, const QString& stored, const QString& storedText) {
  const QList<IsbnLine> before = IsbnLinesOf(TMARC(storedText).RawMarc());
  const QList<IsbnLine> after = IsbnLinesOf(record.text());
  // The lines that still name a book of the stored record are its own lines, whatever their place; the others,
  // with an ISBN the stored record did not hold, are corrections or new lines.
  QList<qsizetype> candidates;
  for (qsizetype j = 0; j < after.size(); ++j)
    if (!after[j].isbn.isEmpty() && !NamesABookOf(after[j].isbn, before)) candidates << j;
  if (candidates.isEmpty()) return NewIsbn(record, u);
  // The line that held the key, found by the book it named.
  qsizetype keyLine = -1;
  for (qsizetype i = 0; i < before.size() && keyLine < 0; ++i)
    if (!before[i].isbn.isEmpty() && SameIsbn(before[i].isbn, stored)) keyLine = i;
  if (keyLine < 0) {
    // The stored key is on no line of the stored record: a valid correction first, in the record's order.
    for (qsizetype j : candidates)
      if (IsValidIsbnKey(after[j].isbn)) return after[j].isbn;
    return after[candidates.first()].isbn;
  }
  // The key's line, corrected, is the candidate most like it outside the number; between lines alike, the
  // one standing where the key's line stood among the lines whose book is gone.
  qsizetype keyRank = 0;
  for (qsizetype i = 0; i < keyLine; ++i)
    if (!before[i].isbn.isEmpty() && !NamesABookOf(before[i].isbn, after)) ++keyRank;
  qsizetype best = -1, bestLikeness = -1, bestDistance = 0;
  for (qsizetype rank = 0; rank < candidates.size(); ++rank) {
    const qsizetype likeness = Likeness(before[keyLine].rest, after[candidates[rank]].rest);
    const qsizetype distance = std::abs(rank - keyRank);
    if (likeness > bestLikeness || (likeness == bestLikeness && distance < bestDistance)) {
      best = candidates[rank];
      bestLikeness = likeness;
      bestDistance = distance;
    }
  }
  return after[best].isbn;
}

QString IsbnAfterUpdate(const Admitted& record, const Update& u, const QString& stored, const QString& storedText) {
  // The key is the book: while the record holds it, in whichever form and on whichever line, it stays as
  // stored.
  if (KeepsKey(record, stored)) return stored;
  return KeyReplacement(record, u, stored, storedText);
}

QString OtherOfficeText(const QString& where, const QString& office) {
  return QStringLiteral("%1: 다른 업체(%2)의 마크여서 이 업체에서는 수정할 수 없습니다. 저장하지 않았습니다.")
      .arg(where, Trim(office));
}

MarcText::Written UpdateRecord(SqlConnection& db, const Admitted& record, const Update& u) {
  RefuseEmpty(record);
  const MarcText::Columns& c = record.columns();
  Binds setBinds = {{kRecordBind, QVariant(record.bytes())}};
  QString set = QStringLiteral("MARCFILE = ") + kRecordBind;
  // The stored ISBN stays while the record still holds its book, in whatever form (an ISBN-10 key of a record
  // whose 020s are ISBN-13s, hyphens) and on whatever line: the statement itself compares the column as the
  // book it names. Where the clerk corrected it, the 020 that replaced it is the key (KeyReplacement, taken
  // from the record as stored at each try).
  Binds whereBinds = {{QStringLiteral(":doorNo"), u.no}};
  TryHooks hooks;
  hooks.eachTry = [&](Binds& binds) {
    const Rows now = db.rows(QStringLiteral("select ISBN, MARCFILE from MARCTEXT where NO = :doorNo"), {whereBinds.front()});
    // Where the record keeps the stored key's book the statement keeps the column, whatever is bound here.
    const QString isbn = now.isEmpty() || KeepsKey(record, now[0].value(0))
                             ? NewIsbn(record, u)
                             : KeyReplacement(record, u, now[0].value(0), now[0].value(1));
    for (auto& [name, value] : binds)
      if (name == QLatin1String(":doorIsbn")) value = BindText(isbn);
  };
  hooks.storedBy = u.storedBy;
  hooks.whyMissing = [&]() -> QString {
    // The record is there but the condition keeps it: another office's.
    const Rows there =
        db.rows(QStringLiteral("select COMPANY from MARCTEXT where NO = :doorNo"), {whereBinds.front()});
    if (there.isEmpty()) return {};
    return OtherOfficeText(u.where.isEmpty() ? QStringLiteral("NO %1").arg(u.no) : u.where, there[0].value(0));
  };
  setBinds.emplace_back(QStringLiteral(":doorIsbn"), BindText(NewIsbn(record, u)));
  QStringList kept;  // every form of every book the record holds: its key and the key's twin
  for (const QString& isbn : record.isbns())
    for (const QString& form : IsbnLookupKeys(isbn))
      if (!kept.contains(form)) kept << form;
  if (kept.isEmpty()) {
    set += QStringLiteral(", ISBN = :doorIsbn");
  } else {
    // The column as the book it names: its key (ISBNKEY, which the table makes from it by the program's rule,
    // whatever qualifier, additional code or hyphens it was stored with) among the record's, so that the
    // statement keeps it exactly when KeepsKey does.
    set += QStringLiteral(", ISBN = case when ISBNKEY in (%1) then ISBN else :doorIsbn end")
               .arg(ValueList(QStringLiteral("doorKept"), kept, setBinds));
  }
  const Binds columns = ColumnBinds(c);
  set += QStringLiteral(", ") + Assignments(columns);
  setBinds.insert(setBinds.end(), columns.begin(), columns.end());
  if (!u.set.empty()) {
    set += QStringLiteral(", ") + Assignments(u.set);
    setBinds.insert(setBinds.end(), u.set.begin(), u.set.end());
  }
  whereBinds.insert(whereBinds.end(), u.conditionBinds.begin(), u.conditionBinds.end());
  // A window of this station holding the record is told what the write went over: the state compared, else
  // the state read right before it.
  QString over;
  hooks.over = &over;
  if (u.read.isEmpty() && MarcText::Held(db, u.no))
    over = CellText(db.scalar(QStringLiteral("select ") + kVersionSql + QStringLiteral(" from MARCTEXT where NO = :doorNo"),
                              {whereBinds.front()}));
  const QString readBefore = over;
  const MarcText::Written written =
      UpdateOverRead(db, Table::Text, set, setBinds, QStringLiteral(" where NO = :doorNo") + u.condition, whereBinds,
                     u.read, u.readFromCopy ? ReadFrom::Copy : ReadFrom::Table, u.where, u.missingText, u.ask, {},
                     u.stillWanted, hooks);
  // What the statement kept or wrote, as the table holds it now.
  if (written == MarcText::Written::Stored && u.isbnWritten)
    *u.isbnWritten = db.scalar(QStringLiteral("select ISBN from MARCTEXT where NO = :doorNo"), {whereBinds.front()}).toString();
  if (written == MarcText::Written::Stored && MarcText::Held(db, u.no))
    TellHolders(db, u.no, over.isEmpty() ? readBefore : over, record,
                db.scalar(QStringLiteral("select ISBN from MARCTEXT where NO = :doorNo"), {whereBinds.front()}).toString());
  return written;
}

qint64 InsertRecord(SqlConnection& db, const Admitted& record, const Binds& set, const std::function<bool()>& stillWanted) {
  RefuseEmpty(record);
  Binds all = {{QStringLiteral(":ISBN"), BindText(record.columns().isbn)}};
  const Binds columns = ColumnBinds(record.columns());
  all.insert(all.end(), columns.begin(), columns.end());
  for (const auto& [name, value] : set) {
    const QString column = ColumnOf(name);
    auto same = std::find_if(all.begin(), all.end(), [&](const auto& b) { return ColumnOf(b.first) == column; });
    if (same != all.end())
      same->second = value;
    else
      all.emplace_back(name, value);
  }
  QStringList names;
  QVariantList values;
  for (const auto& [name, value] : all) {
    names << ColumnOf(name);
    values << value;
  }
  names << QStringLiteral("MARCFILE");
  values << QVariant(record.bytes());
  KeyedInserter insert(db, TableName(Table::Text), QStringLiteral("NO"), names);
  if (stillWanted && !stillWanted()) return 0;
  return insert.insert(values);
}

namespace {
QStringList CheckedColumns(QStringList columns) {
  for (QString& c : columns) c = ColumnOf(c);
  columns << QStringLiteral("MARCFILE");
  return columns;
}
}  // namespace

Inserter::Inserter(SqlConnection& db, const QStringList& columns)
    : keys_(db, TableName(Table::Text), QStringLiteral("NO"), CheckedColumns(columns)) {}

qint64 Inserter::insertRows(const QList<NewRow>& rows) {
  QList<QVariantList> values;
  values.reserve(rows.size());
  for (const NewRow& r : rows) {
    RefuseEmpty(r.record);
    values << r.values;
    values.last() << QVariant(r.record.bytes());
  }
  return keys_.insertRows(values);
}

int UpdateByIsbn(SqlConnection& db, const Admitted& record, const QStringList& isbns, const Binds& set,
                 const QString& condition, const Binds& conditionBinds) {
  RefuseEmpty(record);
  if (isbns.isEmpty()) return 0;
  Binds binds = set;
  QString sql = QStringLiteral("update MARCTEXT set ");
  if (!set.empty()) sql += Assignments(set) + QStringLiteral(", ");
  sql += QStringLiteral("MARCFILE = ") + kRecordBind;
  binds.emplace_back(kRecordBind, QVariant(record.bytes()));
  Binds whereBinds;
  // By the key the table keeps of each stored ISBN: a record stored as its 020 was written is found too.
  const QString where =
      QStringLiteral(" where ISBNKEY in (%1)").arg(ValueList(QStringLiteral("doorIsbn"), isbns, whereBinds)) + condition;
  whereBinds.insert(whereBinds.end(), conditionBinds.begin(), conditionBinds.end());
  sql += where;
  binds.insert(binds.end(), whereBinds.begin(), whereBinds.end());
  if (!MarcText::AnyHeld(db)) return db.exec(sql, binds);
  // The records it writes over are read locked, with their states, in the write's transaction: the windows of
  // this station holding one are told once it is stored.
  std::optional<TransactionGuard> tx;
  if (!db.inTransaction()) tx.emplace(db);
  const Rows found = db.rows(QStringLiteral("select NO, ") + kVersionSql + QStringLiteral(", ISBN from MARCTEXT") + where +
                                 QStringLiteral(" for update"),
                             whereBinds);
  const int touched = db.exec(sql, binds);
  for (const Row& r : found) TellHolders(db, r.value(0).toLongLong(), r.value(1), record, r.value(2));
  if (tx) tx->commit();
  return touched;
}

// ---- the ISO record table ----
namespace Iso {

QByteArray Bytes(const Admitted& record) {
  RefuseEmpty(record);
  const TMARC m(record.text());
  if (m.MarcStr().isEmpty())
    throw AppError(m.IsoError().isEmpty() ? QStringLiteral("마크를 만들 수 없습니다.") : m.IsoError());
  return m.MarcStr().toUtf8();
}

Inserter::Inserter(SqlConnection& db)
    : keys_(db, TableName(Table::Iso), QStringLiteral("no"),
            {QStringLiteral("isbn"), QStringLiteral("gubun"), QStringLiteral("regdate"), QStringLiteral("marcfile")}) {}

qint64 Inserter::insert(const Admitted& record, const QString& isbn, const QString& gubun, const QString& regdate) {
  return keys_.insert({BindText(isbn), BindText(gubun), BindText(regdate), QVariant(Bytes(record))});
}

int UpdateByIsbn(SqlConnection& db, const Admitted& record, const QStringList& isbns) {
  if (isbns.isEmpty()) return 0;
  Binds binds = {{kRecordBind, QVariant(Bytes(record))}};
  const QString in = ValueList(QStringLiteral("doorIsbn"), isbns, binds);
  // By the key the table keeps of each stored ISBN, however it was stored.
  return db.exec(QStringLiteral("update MARCFILE set marcfile = %1 where ISBNKEY in (%2)").arg(kRecordBind, in), binds);
}

MarcText::Written UpdateRecord(SqlConnection& db, qint64 no, const Admitted& record, const QString& read,
                               const QString& where, const QString& missingText, const MarcText::AskOverwrite& ask,
                               const std::function<void()>& alongside) {
  return UpdateOverRead(db, Table::Iso, QStringLiteral("marcfile = ") + kRecordBind, {{kRecordBind, QVariant(Bytes(record))}},
                        QStringLiteral(" where no = :doorNo"), {{QStringLiteral(":doorNo"), no}}, read,
                        ReadFrom::Table, where, missingText, ask, alongside);
}

}  // namespace Iso

}  // namespace RecordDoor

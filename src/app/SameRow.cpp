#include "app/SameRow.h"

#include <QHash>
#include <QVariantList>
#include <algorithm>
#include <map>

#include "app/OfficeTables.h"
#include "common/Unit4.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace SameRow {

namespace {

Column isbn(const char* name) { return {QString::fromLatin1(name), Form::Isbn, true}; }
// An ISBN column whose key the table keeps in a column of its own, which a look-up compares.
Column keyedIsbn(const char* name, const char* keyColumn) {
  return {QString::fromLatin1(name), Form::Isbn, true, QString::fromLatin1(keyColumn)};
}
Column text(const char* name, bool required = true) { return {QString::fromLatin1(name), Form::Text, required}; }
Column exact(const char* name) { return {QString::fromLatin1(name), Form::Exact, true}; }

// Whose rows a look-up counts: the login office's, in the column the office declaration names for the
// table, or every office's.
enum Scope { EveryOffice, LoginOffice };

Rule rule(const char* table, const char* rowKey, QList<Column> key, QList<Column> second, Scope scope,
          const QString& byKey, const QString& bySecond, const QString& lacking) {
  const QString name = QString::fromLatin1(table);
  return {name,   QString::fromLatin1(rowKey), std::move(key), std::move(second),
          scope == LoginOffice ? OfficeTables::Of(name).officeColumn : QString(),
          byKey, bySecond, lacking};
}

const QString kByIsbn = QStringLiteral("같은 ISBN으로");
const QString kNoIsbn = QStringLiteral("ISBN이 없어");

std::map<Table, Rule> Declarations() {
  std::map<Table, Rule> d;
  d.emplace(Table::OrderLines,
           rule("OrderDetailMng_2", "idx", {text("odjumuncom", false), isbn("odisbn")},
                {text("odjumuncom", false), text("odtitle")}, LoginOffice, QStringLiteral("같은 주문처와 ISBN으로"),
                QStringLiteral("ISBN이 없어 같은 주문처와 서명으로"), QStringLiteral("ISBN도 서명도 없어")));
  d.emplace(Table::Stock,
           rule("VorevAro", "idx", {isbn("isbn")}, {}, LoginOffice, QStringLiteral("같은 ISBN으로 재고에"), {}, kNoIsbn));
  d.emplace(Table::Catalogue, rule("BookMng", "idx", {isbn("isbn")}, {}, LoginOffice, kByIsbn, {}, kNoIsbn));
  // A book is ordered from one delivering office once; another quantity of it is the same order. A line
  // without an ISBN is known by its title, as an order line is.
  d.emplace(Table::NewBookOrders,
           rule("BookOrder", "idx", {text("nappumofficecode", false), isbn("isbn")},
                {text("nappumofficecode", false), text("title")}, LoginOffice,
                QStringLiteral("같은 납품처에 같은 ISBN으로"), QStringLiteral("ISBN이 없어 같은 납품처에 같은 서명으로"),
                QStringLiteral("ISBN도 서명도 없어")));
  d.emplace(Table::Schools, rule("DLSMng", "idx", {text("school")}, {}, LoginOffice, QStringLiteral("같은 거래처명으로"),
                                {}, QStringLiteral("거래처명이 없어")));
  d.emplace(Table::SchoolLogins, rule("DLSMng", "idx", {text("dls_id")}, {}, LoginOffice,
                                     QStringLiteral("같은 DLS 아이디로"), {}, QStringLiteral("DLS 아이디가 없어")));
  d.emplace(Table::Suppliers, rule("BALJUCOM", "no", {text("baljucom")}, {}, LoginOffice,
                                  QStringLiteral("같은 발주처명으로"), {}, QStringLiteral("발주처명이 없어")));
  // A row without an ISBN is known by the file it came from and its title.
  d.emplace(Table::Bookdata, rule("BOOKDATA", "BNO", {isbn("T_020_A_ISBN")},
                                 {text("Upload_filename", false), text("T_245_A_TITLE")}, EveryOffice, kByIsbn,
                                 QStringLiteral("ISBN이 없어 같은 파일의 같은 서명으로"),
                                 QStringLiteral("ISBN도 서명도 없어")));
  d.emplace(Table::InfoBook, rule("INFO_BOOK", "IBNO", {isbn("T_020_A_ISBN")}, {}, EveryOffice, kByIsbn, {}, kNoIsbn));
  // Records of every office: a record stored once serves them all. A record without an ISBN is known by its
  // title key, author, publisher and year, which neither a sort of its fields nor an added note changes. The
  // ISBN is compared by the key the table keeps of it, so a record keyed as its 020 was written (qualifier,
  // additional code, hyphens) is found under any form of its book.
  d.emplace(Table::Records,
           rule("MARCTEXT", "NO", {keyedIsbn("ISBN", "ISBNKEY")},
                {text("ITITLE"), text("AUTHOR", false), text("PUBLISHER", false), text("PUBYEAR", false)}, EveryOffice, kByIsbn,
                QStringLiteral("ISBN이 없어 같은 서명·저자·출판사·발행년으로"),
                QStringLiteral("ISBN도 서명도 없어")));
  // The single-record creator's records, by the key their search rows keep of the ISBN as Records do.
  d.emplace(Table::CreatorRecords,
           rule("MARCSCH", "NO", {keyedIsbn("ISBN", "ISBNKEY")}, {}, EveryOffice, kByIsbn, {}, kNoIsbn));
  // A project is found by the name its office searches it by: the code is made anew at each opening of the
  // work bench, so the same list registered again comes under another code.
  d.emplace(Table::Projects, rule("projectMng", "no", {text("ProjectName")}, {}, LoginOffice,
                                 QStringLiteral("같은 작업명으로"), {}, QStringLiteral("작업명이 없어")));
  // The code ties a project's rows in its three tables, whatever office: two projects under one code
  // open as one work list.
  d.emplace(Table::ProjectCodes, rule("projectMng", "no", {text("projectCode")}, {}, EveryOffice,
                                     QStringLiteral("같은 작업코드로"), {}, QStringLiteral("작업코드가 없어")));
  d.emplace(Table::NamedLists, rule("MARCTEMP", "LISTNUM", {text("USERID"), text("LISTNAME")}, {}, LoginOffice,
                                   QStringLiteral("같은 목록명으로"), {}, QStringLiteral("목록명이 없어")));
  // A note is the same only as written: another letter case or a blank more is a note of its own.
  d.emplace(Table::SalesNotes, rule("FOLIOARK_USER_HISTORY", "NO", {exact("HISTORY")}, {}, LoginOffice,
                                   QStringLiteral("같은 업체에 같은 내용으로"), {}, QStringLiteral("내용이 없어")));
  d.emplace(Table::Accounts, rule("USER_INFO_C", "NO", {text("ID")}, {}, EveryOffice, QStringLiteral("같은 아이디로"), {},
                                 QStringLiteral("아이디가 없어")));
  d.emplace(Table::ProgramUsers, rule("FOLIOARK_USER_PRG", "NO", {text("TOOLNAME", false), text("ID")}, {}, EveryOffice,
                                     QStringLiteral("같은 프로그램의 같은 아이디로"), {}, QStringLiteral("아이디가 없어")));
  d.emplace(Table::Offices, rule("FOLIOARK_USER", "NO", {text("OFFICECODE")}, {}, EveryOffice, QStringLiteral("같은 업체코드로"),
                                {}, QStringLiteral("업체코드가 없어")));
  return d;
}

const std::map<Table, Rule>& All() {
  static const std::map<Table, Rule> all = Declarations();
  return all;
}

bool Holds(const QList<Column>& columns, const QStringList& values) {
  if (columns.isEmpty() || values.size() < columns.size()) return false;
  for (qsizetype i = 0; i < columns.size(); ++i)
    if (columns[i].required && Trim(Stored(columns[i], values[i])).isEmpty()) return false;
  return true;
}

// The values a probe is looked for under: one set per form of each ISBN it holds (its key and its twin).
QList<QStringList> Forms(const QList<Column>& columns, const QStringList& values) {
  QList<QStringList> forms{QStringList()};
  for (qsizetype i = 0; i < columns.size(); ++i) {
    const QStringList alternatives = columns[i].form == Form::Isbn ? IsbnLookupKeys(values.value(i))
                                                                    : QStringList{Stored(columns[i], values.value(i))};
    QList<QStringList> next;
    for (const QStringList& f : forms)
      for (const QString& a : alternatives) next << (QStringList(f) << a);
    forms = next;
  }
  return forms;
}

// An ISBN key as the server compares it: without regard to case or trailing blanks.
QString ServerIsbn(const QString& value) { return TrimRight(value).toUpper(); }

// What a probe was found by: how many stored rows, and their row keys.
struct HeldRows {
  int count = 0;
  QStringList keys;
};

// Held for a rule whose one column is an ISBN: the stored rows whose ISBN is among the probes' keys and
// twins are read (a plain IN list, which costs the server least), and each is told to the probes it is a key
// of; an ISBN's key holds nothing the server would compare otherwise than ServerIsbn does.
QHash<int, HeldRows> HeldByIsbn(SqlConnection& db, const Rule& rule, const Column& column, const QString& office,
                                const QList<Probe>& probes, const QList<int>& which, bool key) {
  QHash<int, HeldRows> held;
  constexpr int kChunk = 400;
  for (qsizetype from = 0; from < which.size(); from += kChunk) {
    QHash<QString, QList<int>> probesOf;
    QVariantList values;
    for (qsizetype w = from; w < which.size() && w < from + kChunk; ++w) {
      const int i = which[w];
      for (const QString& form : IsbnLookupKeys((key ? probes[i].key : probes[i].second).value(0))) {
        QList<int>& of = probesOf[ServerIsbn(form)];
        if (of.isEmpty()) values << BindText(form);
        if (!of.contains(i)) of << i;
      }
    }
    if (values.isEmpty()) continue;
    QString sql = QStringLiteral("select %1, %2 from %3 where %2 in (%4)")
                      .arg(rule.rowKey, column.comparedColumn(), rule.table,
                           QStringList(values.size(), QStringLiteral("?")).join(u','));
    if (!rule.office.isEmpty()) {
      sql += QStringLiteral(" and %1 = ?").arg(rule.office);
      values << BindText(office);
    }
    for (const Row& r : db.rowsPositional(sql, values))
      for (int i : probesOf.value(ServerIsbn(r.value(1))))
        // A row being edited is never found as its own twin.
        if (probes[i].self.isEmpty() || probes[i].self != r.value(0)) {
          HeldRows& h = held[i];
          ++h.count;
          h.keys << r.value(0);
        }
  }
  return held;
}

// Probes (by their index) of `which` that the table holds under `columns`, with the stored rows each is
// found by; one statement per chunk: the probes' values as a derived table joined to the table, so
// that the server compares them as it compares its own rows.
QHash<int, HeldRows> Held(SqlConnection& db, const Rule& rule, const QList<Column>& columns, const QString& office,
                          const QList<Probe>& probes, const QList<int>& which, bool key) {
  if (columns.size() == 1 && columns[0].form == Form::Isbn)
    return HeldByIsbn(db, rule, columns[0], office, probes, which, key);
  QHash<int, HeldRows> held;
  constexpr int kChunk = 400;
  const bool anySelf = std::any_of(which.begin(), which.end(), [&](int i) { return !probes[i].self.isEmpty(); });
  for (qsizetype from = 0; from < which.size(); from += kChunk) {
    QStringList selects;
    QVariantList values;
    for (qsizetype w = from; w < which.size() && w < from + kChunk; ++w) {
      const int i = which[w];
      const Probe& p = probes[i];
      for (const QStringList& f : Forms(columns, key ? p.key : p.second)) {
        // Typed, so that the client reads back every index whole (an untyped parameter column is as wide as
        // the value it was prepared with).
        QString select = QStringLiteral("select cast(? as signed) i");
        values << i;
        if (anySelf) {
          select += QStringLiteral(", ? s");
          values << (p.self.isEmpty() ? QVariant() : QVariant(p.self));
        }
        for (qsizetype c = 0; c < f.size(); ++c) {
          select += QStringLiteral(", convert(? using utf8mb4) collate utf8mb4_general_ci k%1").arg(c);
          values << BindText(f[c]);
        }
        selects << select;
      }
    }
    if (selects.isEmpty()) continue;
    QStringList on;
    for (qsizetype c = 0; c < columns.size(); ++c)
      on << (columns[c].form == Form::Exact ? QStringLiteral("cast(T.%1 as binary) = cast(P.k%2 as binary)")
                                            : QStringLiteral("T.%1 = P.k%2"))
                .arg(columns[c].comparedColumn())
                .arg(c);
    if (anySelf) on << QStringLiteral("(P.s is null or T.%1 <> P.s)").arg(rule.rowKey);
    if (!rule.office.isEmpty()) {
      on << QStringLiteral("T.%1 = ?").arg(rule.office);
      values << BindText(office);
    }
    const QString sql = QStringLiteral("select P.i, count(distinct T.%4), group_concat(distinct T.%4 separator ',') "
                                       "from (%1) P join %2 T on %3 group by P.i")
                            .arg(selects.join(QStringLiteral(" union all ")), rule.table,
                                 on.join(QStringLiteral(" and ")), rule.rowKey);
    for (const Row& r : db.rowsPositional(sql, values))
      held.insert(r.value(0).toInt(), HeldRows{r.value(1).toInt(), r.value(2).split(u',', Qt::SkipEmptyParts)});
  }
  return held;
}

}  // namespace

const Rule& Of(Table table) { return All().at(table); }

QList<Table> Tables() {
  QList<Table> tables;
  for (const auto& [t, r] : All()) tables << t;
  return tables;
}

QString Stored(const Column& column, const QString& written) {
  switch (column.form) {
    case Form::Isbn: return IsbnKey(written);
    case Form::Exact: return written;
    case Form::Text: break;
  }
  return Trim(written);
}

bool HasKey(const Rule& rule, const Probe& probe) { return Holds(rule.key, probe.key); }
bool HasSecond(const Rule& rule, const Probe& probe) { return Holds(rule.second, probe.second); }

QList<int> Found::stored() const {
  QList<int> out;
  for (qsizetype i = 0; i < match.size(); ++i)
    if (match[i] == Match::ByKey || match[i] == Match::BySecond) out << static_cast<int>(i);
  return out;
}

Found Look(SqlConnection& db, const Rule& rule, const QString& office, const QList<Probe>& probes) {
  Found found;
  found.match = QList<Match>(probes.size(), Match::New);
  QList<int> keyed, seconded;
  for (qsizetype i = 0; i < probes.size(); ++i) {
    if (HasKey(rule, probes[i]))
      keyed << static_cast<int>(i);
    else if (HasSecond(rule, probes[i]))
      seconded << static_cast<int>(i);
    else
      found.match[i] = Match::Unfindable;
  }
  const QHash<int, HeldRows> byKey = Held(db, rule, rule.key, office, probes, keyed, true);
  const QHash<int, HeldRows> bySecond = Held(db, rule, rule.second, office, probes, seconded, false);
  found.count = QList<int>(probes.size(), 0);
  found.keys = QList<QStringList>(probes.size());
  const auto take = [&](qsizetype i, const HeldRows& held) {
    found.count[i] = held.count;
    found.keys[i] = held.keys;
    std::sort(found.keys[i].begin(), found.keys[i].end(), [](const QString& a, const QString& b) {
      bool na = false, nb = false;
      const qlonglong x = a.toLongLong(&na), y = b.toLongLong(&nb);
      if (na && nb) return x < y;
      if (na != nb) return na;
      return a < b;
    });
  };
  for (qsizetype i = 0; i < probes.size(); ++i) {
    if (byKey.contains(static_cast<int>(i))) {
      found.match[i] = Match::ByKey;
      take(i, byKey.value(static_cast<int>(i)));
    } else if (bySecond.contains(static_cast<int>(i))) {
      found.match[i] = Match::BySecond;
      take(i, bySecond.value(static_cast<int>(i)));
    }
    switch (found.match[i]) {
      case Match::ByKey: found.byKey << static_cast<int>(i); break;
      case Match::BySecond: found.bySecond << static_cast<int>(i); break;
      case Match::Unfindable: found.unfindable << static_cast<int>(i); break;
      case Match::New: break;
    }
  }
  return found;
}

}  // namespace SameRow

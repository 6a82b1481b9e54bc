#include "marc/generate/ConvMarcLogic.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QSqlQuery>
#include <limits>
#include <optional>

#include "app/ChunkedStore.h"
#include "app/GlobalVar.h"
#include "app/OfficeTables.h"
#include "app/SameRow.h"
#include "common/Unit4.h"
#include "marc/record/MarcTextColumns.h"
#include "marc/record/RecordDoor.h"
#include "platform/AppError.h"
#include "platform/Settings.h"
#include "platform/TextUtil.h"

namespace ConvMarc {

namespace {

// The columns a new record takes besides its text.
const QStringList& InsertColumns() {
  static const QStringList c = {QStringLiteral("ISBN"),      QStringLiteral("ISBN_ETC"), QStringLiteral("TITLE"),
                                QStringLiteral("ITITLE"),    QStringLiteral("AUTHOR"),   QStringLiteral("PUBLISHER"),
                                QStringLiteral("PUBYEAR"),   QStringLiteral("REGDATE"),  QStringLiteral("GUBUN")};
  return c;
}
// Positions in InsertColumns.
enum { cIsbn, cIsbnEtc, cTitle, cItitle, cAuthor, cPublisher, cPubyear, cRegdate, cGubun };

QString Quoted(const QVariant& v) {
  if (v.typeId() == QMetaType::QDate) return u'\'' + v.toDate().toString(QStringLiteral("yyyy-MM-dd")) + u'\'';
  return u'\'' + v.toString() + u'\'';
}

// A row ready to store: its number, the ISBN's key and twin (what a stored record of it is found by), the
// one of them that names the book within a chunk, and the column values.
struct Prepared {
  QString bno;
  QStringList lookup;
  QString book;
  QVariantList values;
  RecordDoor::Admitted record;
};

// The stored records of the row's ISBN that the office may rewrite; the number rewritten.
int UpdateStored(SqlConnection& db, const Prepared& p, const QString& office) {
  const QVariantList& v = p.values;
  TLoginContext login;
  login.OfficeCode = office;
  Binds officeBinds;
  const QString reached = OfficeTables::WriteCondition(login, QStringLiteral("MARCTEXT"), officeBinds);
  return RecordDoor::UpdateByIsbn(db, p.record, p.lookup,
                                  {{QStringLiteral(":TITLE"), v[cTitle]},
                                   {QStringLiteral(":ITITLE"), v[cItitle]},
                                   {QStringLiteral(":AUTHOR"), v[cAuthor]},
                                   {QStringLiteral(":PUBLISHER"), v[cPublisher]},
                                   {QStringLiteral(":PUBYEAR"), v[cPubyear]},
                                   {QStringLiteral(":REGDATE"), v[cRegdate]}},
                                  reached, officeBinds);
}

// Why a stored ISBN was not rewritten: the offices whose records hold it.
QString OthersRecordsText(SqlConnection& db, const Prepared& p) {
  QStringList others;
  for (const Row& r : db.rowsIn(QStringLiteral("select NO, COMPANY from MARCTEXT where ISBNKEY in (%1) order by NO"), {},
                                p.lookup))
    others << QStringLiteral("NO %1 (업체 %2)").arg(r.value(0), r.value(1));
  return QStringLiteral("다른 업체의 마크는 수정할 수 없습니다. 아무것도 수정하지 않았습니다: %1").arg(others.join(QStringLiteral(", ")));
}

class Runner {
 public:
  Runner(SqlConnection& db, const Options& o, const Hooks& hooks, Result& result)
      : db_(db), o_(o), hooks_(hooks), r_(result) {}

  // Stores the chunk in one transaction under the record-number lock; a chunk the server refuses goes
  // again row by row (ChunkedStore), and a row refused then is counted as failed and the run goes on. A
  // lost connection, or a commit whose reply was lost, ends the run with what it threw.
  void store(const std::vector<Prepared>& chunk) {
    if (chunk.empty()) return;
    Counts pending;
    ChunkedStore::Steps steps;
    steps.store = [&](int from, int to) {
      pending = Counts();
      storeRows(chunk, from, to, pending);
    };
    steps.committed = [&](int) {
      r_.inserted += pending.inserted;
      r_.updated += pending.updated;
      r_.duplicates += pending.duplicates;
      pending = Counts();
      return true;
    };
    // Only what the server refused is the row's own failure; anything else ends the run at that row.
    steps.refused = [&](int row, const std::exception& e) {
      const auto* refused = dynamic_cast<const SqlError*>(&e);
      if (!refused) return false;
      fail(chunk[static_cast<size_t>(row)].bno, refused->message());
      return true;
    };
    const ChunkedStore::Outcome out = ChunkedStore::StoreChunk(db_, 0, static_cast<int>(chunk.size()), steps);
    if (out.end == ChunkedStore::Outcome::Refused || out.end == ChunkedStore::Outcome::Lost)
      std::rethrow_exception(out.error);
  }

  void fail(const QString& bno, const QString& reason) {
    r_.failures.push_back({bno, reason});
    if (hooks_.failed) hooks_.failed(r_.failures.back());
  }

 private:
  struct Counts {
    int inserted = 0, updated = 0, duplicates = 0;
  };

  void storeRows(const std::vector<Prepared>& chunk, int from, int to, Counts& counts) {
    RecordDoor::Inserter ins(db_, InsertColumns());
    // Found as every store of MARCTEXT finds a record: by the ISBN's key and twin (a row without one is
    // never converted).
    QList<SameRow::Probe> probes;
    for (int i = from; i < to; ++i) probes << SameRow::Probe{{chunk[static_cast<size_t>(i)].values[cIsbn].toString()}, {}, {}};
    const SameRow::Found found = SameRow::Look(db_, SameRow::Of(SameRow::Table::Records), {}, probes);
    QList<RecordDoor::NewRow> pending;
    QHash<QString, qsizetype> pendingByKey;
    for (int i = from; i < to; ++i) {
      const Prepared& p = chunk[static_cast<size_t>(i)];
      const bool isStored = found.match[i - from] == SameRow::Match::ByKey;
      const qsizetype inChunk = pendingByKey.value(p.book, -1);
      if (!isStored && inChunk < 0) {
        pendingByKey.insert(p.book, pending.size());
        pending << RecordDoor::NewRow{p.record, p.values};
        continue;
      }
      if (!o_.overwrite) {
        ++counts.duplicates;
        continue;
      }
      if (inChunk >= 0) {
        // A record of this chunk not yet stored takes the later row's texts, as the update would;
        // its number, further ISBNs and group stay.
        RecordDoor::NewRow& q = pending[inChunk];
        for (int c : {cTitle, cItitle, cAuthor, cPublisher, cPubyear, cRegdate}) q.values[c] = p.values[c];
        q.record = p.record;
      }
      if (isStored && UpdateStored(db_, p, o_.office) == 0 && inChunk < 0) {
        fail(p.bno, OthersRecordsText(db_, p));
        continue;
      }
      ++counts.updated;
    }
    if (!pending.isEmpty()) ins.insertRows(pending);
    counts.inserted = static_cast<int>(pending.size());
  }

  SqlConnection& db_;
  const Options& o_;
  const Hooks& hooks_;
  Result& r_;
};

}  // namespace

const QStringList& GroupNames() {
  static const QStringList n = {QStringLiteral("국내도서"), QStringLiteral("영미도서"),   QStringLiteral("중국도서"),
                                QStringLiteral("일본도서"), QStringLiteral("비도서"),     QStringLiteral("독일도서"),
                                QStringLiteral("필리핀"),   QStringLiteral("몽골"),       QStringLiteral("인도네시아"),
                                QStringLiteral("캄보디아"), QStringLiteral("태국"),       QStringLiteral("베트남"),
                                QStringLiteral("전체")};
  return n;
}

namespace {
struct Shown {
  Condition condition;
  QString shown;
};

Shown Build(const Selection& s) {
  QStringList sql, shown, positional;
  Binds binds;
  QVariantList ordered;
  // Each text names its values once, in their order.
  const auto add = [&](const QString& text, std::initializer_list<std::pair<QString, QVariant>> values) {
    QString display = text, marks = text;
    for (const auto& [name, value] : values) {
      binds.emplace_back(name, value);
      ordered << value;
      display.replace(name, Quoted(value));
      marks.replace(name, QStringLiteral("?"));
    }
    sql << text;
    shown << display;
    positional << marks;
  };
  switch (s.mode) {
    case Mode::All: break;
    case Mode::Incremental: {
      qint64 n = 0;
      add(QStringLiteral("BNO > :lastno"),
          {{QStringLiteral(":lastno"), TryStrToInt64(Trim(s.lastNo), n) ? QVariant(n) : QVariant(s.lastNo)}});
      break;
    }
    case Mode::Range:
      add(QStringLiteral("bno >= :bfrom and bno <= :bto"),
          {{QStringLiteral(":bfrom"), BindText(s.from)}, {QStringLiteral(":bto"), BindText(s.to)}});
      break;
    case Mode::UploadDate:
      add(QStringLiteral("date_in >= :dfrom and date_in <= :dto"),
          {{QStringLiteral(":dfrom"), s.firstDay}, {QStringLiteral(":dto"), s.lastDay}});
      break;
    case Mode::File: add(QStringLiteral("Upload_filename = :upfile"), {{QStringLiteral(":upfile"), BindText(s.fileName)}}); break;
  }
  if (s.group >= 0 && s.group < kEveryGroup)
    add(QStringLiteral("t_000_a_type2 = :grp"), {{QStringLiteral(":grp"), QString::number(s.group + 1)}});
  return {{sql.join(QStringLiteral(" and ")), binds, positional.join(QStringLiteral(" and ")), ordered},
          shown.join(QStringLiteral(" and "))};
}

QString Where(const QString& condition) { return condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition; }
}  // namespace

Condition ConditionOf(const Selection& s) { return Build(s).condition; }

QString ShownCountStatement(const Selection& s) {
  return QStringLiteral("select count(*) as ncnt from BOOKDATA") + Where(Build(s).shown);
}

QString ShownRowStatement(const Selection& s) {
  return QStringLiteral("select * from BOOKDATA") + Where(Build(s).shown) + QStringLiteral(" ORDER BY BNO");
}

int CountRows(SqlConnection& db, const Selection& s) {
  const Condition c = ConditionOf(s);
  return db.scalar(QStringLiteral("select count(*) as ncnt from BOOKDATA") + Where(c.sql), c.binds).toInt();
}

qint64 LargestNo(SqlConnection& db) {
  return db.scalar(QStringLiteral("select max(no) maxno from MARCTEXT")).toLongLong();
}

QStringList UploadFileNames(SqlConnection& db) {
  QStringList out;
  for (const Row& r : db.rows(QStringLiteral("select Upload_filename from BOOKDATA group by Upload_filename "
                                            "order by max(DATE_IN) DESC, max(BNO) DESC")))
    out << r.value(0);
  return out;
}

QString CountsText(const Result& r) {
  return QStringLiteral("변환 %1건 (입력 %2, 수정 %3), 중복 %4건, 건너뜀 %5건, 실패 %6건")
      .arg(r.made())
      .arg(r.inserted)
      .arg(r.updated)
      .arg(r.duplicates)
      .arg(r.passed)
      .arg(r.failures.size());
}

namespace {

// What building made of one row read, before the run takes it in its turn.
struct Built {
  bool tried = false;      // built, or found not to be built
  QStringList messages;    // what the builder told, in order
  std::optional<Prepared> prepared;
  QString failure;         // the builder's refusal
  std::exception_ptr error;  // anything else that went wrong
};

// A page of rows read, built row by row ahead of the run where the server keeps it waiting.
struct Page {
  RawRows rows;
  qsizetype seenBefore = 0;  // rows of the pages before
  std::vector<Built> built;
  qsizetype next = 0;        // the first row not yet built
};

}  // namespace

void Run(SqlConnection& db, const Selection& s, const Options& o, const QDateTime& now, const Hooks& hooks,
         Result& result) {
  const Condition c = ConditionOf(s);
  const auto& index = UploadedMarc::Columns();
  const int chunkSize = std::max(1, o.chunk);
  QString select = QStringLiteral("select ") + index->names().join(u',') + QStringLiteral(" from BOOKDATA where ");
  if (!c.positional.isEmpty()) select += u'(' + c.positional + QStringLiteral(") and ");
  select += QStringLiteral("BNO > ? order by BNO limit %1").arg(chunkSize);
  const QString regdate = now.date().toString(QStringLiteral("yyyyMMdd"));
  const int width = static_cast<int>(index->names().size());
  const int bnoColumn = index->at("BNO"), isbnColumn = index->at("T_020_A_ISBN");
  Runner runner(db, o, hooks, result);

  qsizetype rowsRead = 0;
  const auto read = [&](qint64 after) {
    QVariantList values = c.values;
    values << after;
    Page p;
    p.rows = db.rawRows(select, values);
    p.seenBefore = rowsRead;
    p.built.resize(static_cast<size_t>(p.rows.size()));
    rowsRead += p.rows.size();
    return p;
  };
  // Builds the page's next row; false when every row is built. Touches nothing of the run: what it made
  // is taken in the row's turn.
  const auto buildNext = [&](Page& p) {
    if (p.next >= p.rows.size()) return false;
    const qsizetype r = p.next++;
    Built& b = p.built[static_cast<size_t>(r)];
    b.tried = true;
    // A row within the skip count or without ISBN is passed over in its turn.
    if (p.seenBefore + r + 1 <= o.skip || IsbnKey(p.rows.text(r, isbnColumn)).isEmpty()) return true;
    try {
      QStringList values;
      values.reserve(width);
      for (int i = 0; i < width; ++i) values << p.rows.text(r, i);
      const BookRow row(index, std::move(values));
      // Stored as its key, in the form (ten or thirteen) the row gives it.
      const QString isbn = IsbnKey(row.value("T_020_A_ISBN"));
      const QString record =
          UploadedMarc::BuildText(row, o.build, now, [&b](const QString& text) { b.messages << text; });
      const QString pubdate = row.stored("T_966_A_PUBDATE");
      const MarcText::Columns cols =
          MarcText::ColumnsOf(row.stored("T_245_A_TITLE"), row.stored("T_245_D_AUTH"),
                              row.stored("T_260_B_PUBLICATION"), pubdate.isEmpty() ? row.stored("T_260_C_PUBYEAR") : pubdate);
      // The upload leaves the title key empty: the key is then made as every writer of the table makes it.
      const QString ititle = row.stored("T_245_A_ITITL");
      QVariantList v(InsertColumns().size());
      v[cIsbn] = isbn;
      v[cIsbnEtc] = row.value("T_020_A_ISBN_ETC");
      v[cTitle] = cols.title;
      v[cItitle] = ititle.isEmpty() ? cols.titleKey : MarcText::LeftChars(ititle, MarcText::kTitleWidth);
      v[cAuthor] = cols.author;
      v[cPublisher] = cols.publisher;
      v[cPubyear] = cols.pubyear;
      v[cRegdate] = regdate;
      v[cGubun] = row.stored("T_000_A_TYPE2");
      const RecordDoor::Inspection found = RecordDoor::Inspect(record, RecordDoor::Source::Made);
      if (!found.ok()) {
        b.failure = RecordDoor::RefusedText(found, {});
        return true;
      }
      const QStringList lookup = IsbnLookupKeys(isbn);
      // One book within a chunk whichever form its rows give: the ISBN-13 where there is one.
      const QString book = isbn.size() == 10 ? lookup.value(1, isbn) : isbn;
      b.prepared = Prepared{row.value("BNO"), lookup, book, std::move(v), RecordDoor::Admit(found, {})};
    } catch (const AppError& e) {
      b.failure = e.message();
    } catch (...) {
      b.error = std::current_exception();
    }
    return true;
  };

  Page page = read(std::numeric_limits<qint64>::min());
  std::vector<Prepared> chunk;
  for (;;) {
    std::optional<Page> following;
    if (page.rows.size() >= chunkSize) {
      // While the server reads the next page, this one's rows are built.
      const SqlConnection::Overlap overlap(db, [&] { return buildNext(page); });
      following = read(page.rows.text(page.rows.size() - 1, bnoColumn).toLongLong());
    }
    while (buildNext(page)) {
    }
    chunk.clear();
    try {
      for (qsizetype r = 0; r < page.rows.size(); ++r) {
        Built& b = page.built[static_cast<size_t>(r)];
        const QString bno = Trim(page.rows.text(r, bnoColumn));
        if (hooks.begin) hooks.begin(result.seen + 1, bno);
        ++result.seen;
        result.lastBno = bno;
        if (result.seen <= o.skip) {
          ++result.passed;
          continue;
        }
        if (IsbnKey(page.rows.text(r, isbnColumn)).isEmpty()) {
          ++result.passed;
          result.withoutIsbn.push_back(bno);
          continue;
        }
        for (const QString& m : b.messages)
          if (hooks.message) hooks.message(m);
        if (b.error) std::rethrow_exception(b.error);
        if (b.prepared) chunk.push_back(std::move(*b.prepared));
        else runner.fail(bno, b.failure);
      }
    } catch (...) {
      // The run ends here: the rows begun before are stored all the same.
      runner.store(chunk);
      throw;
    }
    if (!following) {
      runner.store(chunk);
      break;
    }
    {
      // While the server stores this chunk, the next page's rows are built.
      const SqlConnection::Overlap overlap(db, [&] { return buildNext(*following); });
      runner.store(chunk);
    }
    page = std::move(*following);
  }
}

QString IniPath() {
  return QFileInfo(Settings::instance().path()).absoluteDir().filePath(QStringLiteral("RKcfg.INI"));
}

QString ReadIni(const QString& section, const QString& ident, const QString& fallback) {
  QSettings ini(IniPath(), QSettings::IniFormat);
  return ini.value(section + u'/' + ident, fallback).toString();
}

void WriteIni(const QString& section, const QString& ident, const QString& value) {
  QSettings ini(IniPath(), QSettings::IniFormat);
  ini.setValue(section + u'/' + ident, value);
  ini.sync();
  if (ini.status() != QSettings::NoError)
    throw AppError(QStringLiteral("설정 파일에 쓸 수 없습니다: %1").arg(QDir::toNativeSeparators(IniPath())));
}

}  // namespace ConvMarc

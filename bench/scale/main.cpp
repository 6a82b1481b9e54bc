// The searches a clerk runs, each through its window's own routine, on a database of a few years
// (bench/scale/generate.sql), logged in as a clerk of the office that holds a third of the lines.
// For each search: the rows it returns, the median and the spread of RUNS warm runs (after one run
// that is not counted), and the server's plan of every statement the routine sent (taken from the
// server's general log during one more run and explained as it was run).
//   bench_scale --root-socket S --database D [--runs 5] [--only TEXT] [--scale-label L]
// The routines' connection comes from the settings file ([database]); the root connection over the
// socket only switches the general log and reads it. bench/scale/run.sh starts a private server,
// generates the data and calls this.
//
// A new search is one more entry of the table in Searches(): its window, what it finds, and a call
// of the window's routine that returns its rows.
#include <QCoreApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/FormEdit.h"
#include "app/GlobalVar.h"
#include "common/Unit4.h"
#include "marc/editor/MarcEditStore.h"
#include "marc/workbench/BenchSearch.h"
#include "platform/AppError.h"
#include "platform/SqlConnection.h"
#include "stock/BaljuProcessMngLogic.h"
#include "stock/OrderMngLogic.h"
#include "stock/OrderprocessMngLogic.h"
#include "stock/PaymentLogic.h"
#include "stock/ReleaseMngLogic.h"
#include "stock/VorevAroLogic.h"
#include "stock/kumsuListLogic.h"

namespace {

// What the clerk types or clicks, taken from the generated data so that every size has them.
struct Typed {
  QString office = QStringLiteral("saebit");
  QString listName;       // a year and a customer: a few lists
  QString broadListName;  // a year: a fifth of the lists
  QString customer;       // one customer of some hundreds
  QString commonTitle;    // a word of sixty
  QString rareTitle;      // a three-syllable word of 8,000
  QString isbn13, isbn10; // a book of an open line of the office, in both forms
  QString stockIsbn10;    // the ISBN-10 of a book the office stocks
  QString odkey;          // a recent list of the office, not all received
  QString baljunum;       // a purchase order of the office
  QString marcIsbn10;     // the ISBN-10 of a stored MARC record
  QStringList marcIsbns;  // 1,000 lines of an ISBN list: stored records' ISBN-13s and ISBN-10s, ISBNs of
                          // order lines (some stored), two of a stored record and a line twice
  QDate monthFrom = QDate(2023, 3, 1), monthTo = QDate(2023, 3, 31);
};

struct Search {
  QString window;
  QString what;
  std::function<Rows()> run;
};

Rows OneCell(qint64 n) { return {Row{QString::number(n)}}; }

// What a line window keeps of the lines it lists, which its writes go by: each search keeps it as the window
// does (the last search's, as the window keeps its last list).
FormEdit::ListedRows* Kept() {
  static FormEdit::ListedRows kept;
  return &kept;
}
Rows Column(const QStringList& values) {
  Rows rows;
  for (const QString& v : values) rows << Row{v};
  return rows;
}

std::vector<Search> Searches(SqlConnection& db, const TLoginContext& login, const Typed& t) {
  using namespace std::placeholders;
  std::vector<Search> s;
  auto add = [&s](const char* window, const char* what, std::function<Rows()> run) {
    s.push_back({QString::fromUtf8(window), QString::fromUtf8(what), std::move(run)});
  };

  add("order desk", "list name", [&] { return OrderMng::SearchByListName(db, login, t.listName); });

  add("purchase", "supplier names of the lines", [&] { return Column(BaljuProcess::SupplierNamesInLines(db, login)); });
  add("purchase", "not-ordered lists", [&] { return BaljuProcess::NotOrderedLists(db, login); });
  add("purchase", "lines of a list", [&] { return BaljuProcess::LinesOfList(db, login, t.odkey, Kept()); });
  auto balju = [&](auto set) {
    return [&db, &login, set] {
      BaljuProcess::Criteria c;
      set(c);
      return BaljuProcess::Search(db, login, c, Kept());
    };
  };
  add("purchase", "by title", balju([&t](BaljuProcess::Criteria& c) { c.byTitle = true, c.title = t.rareTitle; }));
  add("purchase", "by list name", balju([&t](BaljuProcess::Criteria& c) { c.byListName = true, c.listName = t.listName; }));
  add("purchase", "by customer", balju([&t](BaljuProcess::Criteria& c) { c.byCustomer = true, c.customer = t.customer; }));
  add("purchase", "by ISBN prefix", balju([&t](BaljuProcess::Criteria& c) { c.byIsbn = true, c.isbn = t.isbn13; }));
  add("purchase", "by purchase date (a month)", balju([&t](BaljuProcess::Criteria& c) {
        c.byPurchaseDate = true, c.purchaseFrom = t.monthFrom, c.purchaseTo = t.monthTo;
      }));
  add("purchase", "by order date (a month)", balju([&t](BaljuProcess::Criteria& c) {
        c.byOrderDate = true, c.orderFrom = t.monthFrom, c.orderTo = t.monthTo;
      }));
  add("purchase", "by suppliers of the list (two)", balju([](BaljuProcess::Criteria& c) {
        c.bySupplier = true, c.supplierEntries = {QStringLiteral("인터파크"), QStringLiteral("현매")};
      }));

  add("order processing", "not-ordered lists", [&] { return OrderprocessMng::NotOrderedLists(db, login); });
  add("order processing", "lines of a list", [&] { return OrderprocessMng::LinesOfList(db, login, t.odkey, Kept()); });
  auto process = [&](auto set) {
    return [&db, &login, set] {
      OrderprocessMng::Criteria c;
      set(c);
      return OrderprocessMng::Search(db, login, c, Kept());
    };
  };
  add("order processing", "by ISBN-10 (and its twin)", process([&t](OrderprocessMng::Criteria& c) { c.byIsbn = true, c.isbn = t.isbn10; }));
  add("order processing", "by customer", process([&t](OrderprocessMng::Criteria& c) { c.byCustomer = true, c.customer = t.customer; }));
  add("order processing", "by order date (a month)", process([&t](OrderprocessMng::Criteria& c) {
        c.byRegDate = true, c.from = t.monthFrom, c.to = t.monthTo;
      }));

  add("receipt", "lists by name", [&] { return KumsuList::OrderLists(db, login, t.listName, false); });
  add("receipt", "lists by name, received ones included (a year)",
      [&] { return KumsuList::OrderLists(db, login, t.broadListName, true); });
  add("receipt", "lines of a list", [&] { return KumsuList::LinesOfList(db, login, t.odkey, false, Kept()); });
  add("receipt", "lines not fully received", [&] { return KumsuList::NotFullyReceived(db, login, Kept()); });
  add("receipt", "lines of named lists", [&] { return KumsuList::LinesOfListsNamed(db, login, t.listName, false, Kept()); });
  add("receipt", "lines by title (rare word)", [&] { return KumsuList::LinesWithTitle(db, login, t.rareTitle, Kept()); });
  add("receipt", "lines by title (common word)", [&] { return KumsuList::LinesWithTitle(db, login, t.commonTitle, Kept()); });

  add("release", "lists by name", [&] { return ReleaseMng::OrderLists(db, login, t.listName); });
  add("release", "lines of a list", [&] { return ReleaseMng::LinesOfList(db, login, t.odkey, false, Kept()); });
  add("release", "by customer", [&] { return ReleaseMng::ByCustomer(db, login, t.customer, Kept()); });
  add("release", "by ISBN", [&] { return ReleaseMng::ByIsbn(db, login, t.isbn13, QString(), true, Kept()); });
  add("release", "by title or ISBN: a title", [&] { return ReleaseMng::ByTitleOrIsbn(db, login, t.rareTitle, Kept()); });
  add("release", "by title or ISBN: an ISBN", [&] { return ReleaseMng::ByTitleOrIsbn(db, login, t.isbn13, Kept()); });

  add("stock", "list all", [&] { return StockBook::ListAll(db, login); });
  auto stock = [&](auto set) {
    return [&db, &login, set] {
      StockBook::Criteria c;
      set(c);
      return StockBook::Search(db, login, c);
    };
  };
  add("stock", "by ISBN-10 (and its twin)", stock([&t](StockBook::Criteria& c) { c.byIsbn = true, c.isbn = t.stockIsbn10; }));
  add("stock", "by title", stock([&t](StockBook::Criteria& c) { c.byTitle = true, c.title = t.rareTitle; }));
  add("stock", "by publisher", stock([](StockBook::Criteria& c) { c.byPublisher = true, c.publisher = QStringLiteral("보림"); }));
  add("stock", "by publication date (a month)", stock([&t](StockBook::Criteria& c) {
        c.byPubdate = true, c.pubFrom = t.monthFrom.addYears(-5), c.pubTo = t.monthTo.addYears(-5);
      }));

  auto payment = [&](auto set) {
    return [&db, &login, set] {
      Payment::Criteria c;
      set(c);
      return Payment::Search(db, login, c);
    };
  };
  add("payments", "unpaid", payment([](Payment::Criteria& c) { c.unpaid = true; }));
  add("payments", "by purchase date (a month)", payment([&t](Payment::Criteria& c) {
        c.byPurchaseDate = true, c.purchaseFrom = t.monthFrom, c.purchaseTo = t.monthTo;
      }));
  add("payments", "by list name", payment([&t](Payment::Criteria& c) { c.byListName = true, c.listName = t.listName; }));
  add("payments", "by supplier name", payment([](Payment::Criteria& c) { c.bySupplier = true, c.supplier = QStringLiteral("북플"); }));
  add("payments", "cash suppliers, unpaid", payment([](Payment::Criteria& c) { c.cashOnly = true, c.unpaid = true; }));
  add("payments", "lines of a purchase order", [&] { return Payment::LinesOf(db, login, t.baljunum); });

  add("MARC editor", "stored records of an ISBN", [&] { return OneCell(MarcEdit::CountByIsbn(db, t.isbn13)); });

  // The work bench's detail search: the count of every stored record, the count of the matches, the 50
  // newest matches (the rows).
  auto detail = [&](auto set) {
    Bench::DetailQuery q;
    set(q);
    return [&db, q] { return Bench::DetailRows(db, q, Bench::CountRecords(db, q).matches); };
  };
  add("work bench", "detail search: title word (common)", detail([&](Bench::DetailQuery& q) { q.title = t.commonTitle; }));
  add("work bench", "detail search: title word (rare)", detail([&](Bench::DetailQuery& q) { q.title = t.rareTitle; }));
  // A word of three characters is counted on the narrow rows of every record holding its pairs.
  add("work bench", "detail search: title word of three characters (a tenth of the titles)",
      detail([](Bench::DetailQuery& q) { q.title = QStringLiteral("이야기"); }));
  add("work bench", "detail search: title word and a year of work dates",
      detail([&](Bench::DetailQuery& q) { q.title = t.commonTitle, q.dateFrom = QStringLiteral("20230101"), q.dateTo = QStringLiteral("20231231"); }));
  add("work bench", "detail search: a year of work dates",
      detail([](Bench::DetailQuery& q) { q.dateFrom = QStringLiteral("20230101"), q.dateTo = QStringLiteral("20231231"); }));
  add("work bench", "detail search: ISBN-10", detail([&](Bench::DetailQuery& q) { q.isbn = t.marcIsbn10; }));
  // The ISBN list search of the window, prepared anew for each search as a click does.
  add("work bench", "ISBN list search, 1,000 lines", [&] { return Bench::IsbnChunkSearch(db, false).rows(t.marcIsbns); });
  add("work bench", "ISBN list search, 1,000 lines, My DB",
      [&] { return Bench::IsbnChunkSearch(db, true, login.OfficeCode).rows(t.marcIsbns); });
  return s;
}

QString One(SqlConnection& db, const QString& sql, const Binds& b = {}) { return CellText(db.scalar(sql, b)); }

Typed PickTyped(SqlConnection& db) {
  Typed t;
  const Binds office{{QStringLiteral(":o"), t.office}};
  // The customer and the year of the office's list in the middle of its lists.
  const QString mid = One(db, QStringLiteral("select odkey from OrderDetailMng_2 where odofficecode = :o "
                                             " and odregdate >= '2023-01-01' order by odregdate limit 1"),
                          office);
  t.customer = One(db, QStringLiteral("select odjumuncom from OrderDetailMng_2 where odkey = :k limit 1"), {{":k", mid}});
  t.listName = QStringLiteral("2023년 ") + t.customer;
  t.broadListName = QStringLiteral("2023");
  t.commonTitle = QStringLiteral("공룡");
  // The rare word of a title of the office ("... 리별숲의 비밀"): its last word, cut at a particle.
  const QString title = One(db, QStringLiteral("select odtitle from OrderDetailMng_2 where odofficecode = :o "
                                               " and odtitle like '%탐험대%' order by idx limit 1"),
                            office);
  t.rareTitle = title.section(u' ', -2, -2).left(3);
  t.isbn13 = One(db, QStringLiteral("select odisbn from OrderDetailMng_2 where odofficecode = :o and odchulgo is null "
                                    " and length(odisbn) = 13 order by idx limit 1"),
                 office);
  t.isbn10 = Isbn13To10(t.isbn13);
  t.stockIsbn10 = Isbn13To10(One(db, QStringLiteral("select isbn from VorevAro where officecode = :o order by idx limit 1"), office));
  t.odkey = One(db, QStringLiteral("select odkey from OrderDetailMng_2 where odofficecode = :o and odipgo is null "
                                   " and odbalju is not null order by idx desc limit 1"),
                office);
  t.baljunum = One(db, QStringLiteral("select odbaljunum from OrderDetailMng_2 where odofficecode = :o "
                                      " and odbaljunum <> '' and odregdate >= '2023-06-01' order by idx limit 1"),
                   office);
  const qint64 marc = One(db, QStringLiteral("select max(NO) from MARCTEXT")).toLongLong();
  t.marcIsbn10 = Isbn13To10(One(db, QStringLiteral("select ISBN from MARCTEXT where NO >= :n order by NO limit 1"),
                              {{QStringLiteral(":n"), marc / 2}}));
  // Spread over the table: every k-th record's ISBN, as ISBN-13 and as ISBN-10, and lines' ISBNs (k above
  // the remainder asked for, so that a small database gives some too).
  const Binds every{{QStringLiteral(":k"), std::max<qint64>(8, marc / 600)}};
  for (const Row& r : db.rows(QStringLiteral("select ISBN from MARCTEXT where NO % :k = 7 order by NO limit 600"), every))
    t.marcIsbns << (t.marcIsbns.size() % 3 == 2 ? Isbn13To10(r.first()) : r.first());
  for (const Row& r : db.rows(QStringLiteral("select odisbn from OrderDetailMng_2 where idx % :k = 3 order by idx limit 398"),
                              {{QStringLiteral(":k"), std::max<qint64>(4, marc / 400)}}))
    t.marcIsbns << r.first();
  if (!t.marcIsbns.isEmpty()) t.marcIsbns << t.marcIsbns.first();
  t.marcIsbns << t.marcIsbn10;
  return t;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

QSqlQuery Exec(QSqlDatabase& root, const QString& sql) {
  QSqlQuery q(root);
  if (!q.exec(sql)) throw AppError(sql + QStringLiteral(": ") + q.lastError().text());
  return q;
}

constexpr int kExplained = 3;

// The statements the routine sent, as the server ran them (values in place).
QStringList Capture(QSqlDatabase& root, qint64 thread, const std::function<Rows()>& run) {
  Exec(root, QStringLiteral("truncate table mysql.general_log"));
  Exec(root, QStringLiteral("set global general_log = 1"));
  try {
    run();
  } catch (...) {
    Exec(root, QStringLiteral("set global general_log = 0"));
    throw;
  }
  Exec(root, QStringLiteral("set global general_log = 0"));
  QSqlQuery q = Exec(root, QStringLiteral("select convert(argument using utf8mb4) from mysql.general_log where thread_id = %1 "
                                          " and command_type in ('Execute', 'Query') order by event_time")
                               .arg(thread));
  QStringList statements;
  while (q.next()) {
    const QString s = q.value(0).toString().trimmed();
    const bool select = s.startsWith(QStringLiteral("select"), Qt::CaseInsensitive) || s.startsWith(QStringLiteral("(select"), Qt::CaseInsensitive);
    // The connection check before a statement is prepared reads no table; the looks at the fill marks
    // and the kept count read a row or two.
    static const QRegularExpression bookkeeping(
        QStringLiteral("^select (count\\(\\*\\)|coalesce\\(sum\\(n\\), 0\\)) from "
                       "(MarcGramFill|OrderGramFill|MarcTextCount)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (select && s != QStringLiteral("select 1") && !bookkeeping.match(s).hasMatch() && !statements.contains(s))
      statements << s;
  }
  // A routine that sends one statement per part of a list explains the first few.
  if (statements.size() > kExplained) {
    std::printf("      (%lld statements; the first %d explained)\n", static_cast<long long>(statements.size()), kExplained);
    statements.resize(kExplained);
  }
  return statements;
}

struct PlanRow {
  QString line;     // one row of EXPLAIN, compact
  QString summary;  // table:type(key)
};

std::vector<PlanRow> Explain(QSqlDatabase& root, const QString& statement) {
  QSqlQuery q = Exec(root, QStringLiteral("explain ") + statement);
  const QSqlRecord r = q.record();
  auto col = [&](const char* name) { return q.value(r.indexOf(QString::fromLatin1(name))).toString(); };
  std::vector<PlanRow> rows;
  while (q.next()) {
    const QString key = col("key");
    PlanRow p;
    p.line = QStringLiteral("%1 %2 %3 %4 %5 rows=%6 %7")
                 .arg(col("id"), -2)
                 .arg(col("select_type"), -18)
                 .arg(col("table"), -14)
                 .arg(col("type"), -15)
                 .arg(key.isEmpty() ? QStringLiteral("-") : key, -32)
                 .arg(col("rows"), -8)
                 .arg(col("Extra"));
    p.summary = col("table") + u':' + col("type") + (key.isEmpty() ? QString() : u'(' + key + u')');
    rows.push_back(p);
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser cli;
  cli.addOptions({{"root-socket", "the server's socket, for the root account (general log)", "path"},
                  {"database", "the database", "name"},
                  {"runs", "timed runs per search", "n", "5"},
                  {"only", "only the searches whose window or name contains the text", "text"},
                  {"scale-label", "a name for the size, for the summary", "label", "?"}});
  cli.process(app);
  const int runs = std::max(1, cli.value("runs").toInt());
  try {
    SqlConnection db(QStringLiteral("bench"), DbParams::fromSettings());
    QSqlDatabase root = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("root"));
    root.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + cli.value("root-socket"));
    root.setUserName(QStringLiteral("root"));
    root.setDatabaseName(cli.value("database"));
    if (!root.open()) throw AppError(QStringLiteral("root connection: ") + root.lastError().text());
    Exec(root, QStringLiteral("set global log_output = 'TABLE'"));

    TLoginContext login;
    login.LoggedIn = 1;
    login.UserId = QStringLiteral("clerk");
    login.AdminLevel = QStringLiteral("2");
    const Typed t = PickTyped(db);
    login.OfficeCode = t.office;
    const qint64 thread = db.scalar(QStringLiteral("select connection_id()")).toLongLong();
    std::printf("clerk of office %s; typed: list \"%s\", broad list \"%s\", customer \"%s\", titles \"%s\" and \"%s\", "
                "ISBN %s / %s, list %s, purchase order %s\n\n",
                qPrintable(t.office), qPrintable(t.listName), qPrintable(t.broadListName), qPrintable(t.customer),
                qPrintable(t.rareTitle), qPrintable(t.commonTitle), qPrintable(t.isbn13), qPrintable(t.isbn10),
                qPrintable(t.odkey), qPrintable(t.baljunum));

    struct Line {
      QString name;
      qsizetype rows;
      double median, min, max;
      QStringList plan;
    };
    std::vector<Line> summary;
    const QString only = cli.value("only");
    for (const Search& s : Searches(db, login, t)) {
      const QString name = s.window + QStringLiteral(": ") + s.what;
      if (!only.isEmpty() && !name.contains(only, Qt::CaseInsensitive)) continue;
      const qsizetype n = s.run().size();  // warms the pages and the statement cache
      std::vector<double> ms;
      for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        s.run();
        ms.push_back(timer.nsecsElapsed() / 1e6);
      }
      Line line{name, n, Median(ms), *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()), {}};
      std::printf("%-62s rows %7lld   median %8.1f ms  (min %.1f, max %.1f)\n", qPrintable(name),
                  static_cast<long long>(n), line.median, line.min, line.max);
      for (const QString& statement : Capture(root, thread, s.run)) {
        // A statement whose values the client bound apart reaches the log with its marks, which EXPLAIN
        // cannot read.
        static const QRegularExpression marks(QStringLiteral("\\(\\?(,\\?)*\\)"));
        if (marks.match(statement).hasMatch()) {
          std::printf("      (%s: values bound apart, not explained)\n", qPrintable(statement.left(60)));
          line.plan << QStringLiteral("bound");
          continue;
        }
        // Parts of a union that read alike are shown once, with their number.
        QStringList tables;
        const std::vector<PlanRow> plan = Explain(root, statement);
        for (size_t i = 0; i < plan.size();) {
          size_t same = 1;
          while (i + same < plan.size() && plan[i + same].summary == plan[i].summary) ++same;
          std::printf("      %s%s\n", qPrintable(plan[i].line),
                      same > 1 ? qPrintable(QStringLiteral("  (x%1)").arg(same)) : "");
          tables << plan[i].summary + (same > 1 ? QStringLiteral("x%1").arg(same) : QString());
          i += same;
        }
        line.plan << tables.join(u' ');
      }
      summary.push_back(line);
    }

    std::printf("\n| search (%s) | rows | median ms | plan |\n|---|---:|---:|---|\n", qPrintable(cli.value("scale-label")));
    for (const Line& l : summary)
      std::printf("| %s | %lld | %.1f | %s |\n", qPrintable(l.name), static_cast<long long>(l.rows), l.median,
                  qPrintable(l.plan.join(QStringLiteral(" ; "))));
  } catch (const AppError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    return 1;
  }
  return 0;
}

// The MARC download work bench with a large MARCTEXT, the way its window searches:
//   workbench_bench load N              add stored records to MARCTEXT until it holds N rows (LOAD DATA of
//                                       generated records: Korean and English titles, ISBN-13 and ISBN-10
//                                       keys, a few without ISBN, five offices)
//   workbench_bench isbn                5,000 ISBNs (ISBN-13 and ISBN-10 twins of stored keys, keys stored
//                                       in the other form, ISBNs not stored) through the ISBN list search
//                                       routines, prepared once and re-bound: the window's, one statement
//                                       per 100 ISBNs (two passes), and the one-ISBN lookup (one pass);
//                                       time per ISBN (median, 90th percentile, mean); then the window's
//                                       own search of the same 5,000 lines into its grid
//   workbench_bench detail              the window's detail search (count of all, count of the matches, the
//                                       50 newest) for a common and a rare title word, a title word with a
//                                       date range, and an ISBN
//   workbench_bench grid                a record grid of 50,000 rows: the rows made from their records, then
//                                       given to the grid
// The database is the one bench/private_db.sh made (FOLIOARK_CONFIG points at it); times are wall-clock.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

#include "BenchKit.h"
#include "app/DM.h"
#include "app/Panel.h"
#include "common/Unit4.h"
#include "marc/record/TitleKey.h"
#include "marc/workbench/BenchSearch.h"
#include "marc/workbench/MarcDown.h"
#include "platform/Dialogs.h"
#include "platform/Settings.h"
#include "platform/TextUtil.h"

using namespace Bench;
using BenchKit::CpuSeconds;
using BenchKit::Isbn13;

namespace {

// Key i's ISBN as stored: every 10th key in its ISBN-10 form, every 97th without ISBN.
QString StoredIsbn(qint64 i) {
  if (i % 97 == 0) return QString();
  return i % 10 == 3 ? Isbn13To10(Isbn13(i)) : Isbn13(i);
}

const char* const kWords[] = {"역사", "과학", "소설", "여행", "요리", "철학", "경제", "음악", "미술", "건강",
                              "History", "Science", "Novel", "Travel", "Cooking", "Philosophy"};

QString Title(qint64 i) {
  return QStringLiteral("%1의 %2 이야기 %3")
      .arg(QString::fromUtf8(kWords[i % 16]), QString::fromUtf8(kWords[(i / 16) % 16]))
      .arg(i);
}

QString Record(qint64 i, const QString& isbn, const QString& title) {
  return JoinLines({QStringLiteral("000nam k"), QStringLiteral("001KMO%1%").arg(i, 9, 10, QLatin1Char('0')),
                    QStringLiteral("00520200101123456%"),
                    QStringLiteral("008140519s2014    ulka          000 f kor  %"),
                    QStringLiteral("020  $a%1 :$c%2%").arg(isbn).arg(10000 + i % 30000),
                    QStringLiteral("040  $aHANEUL$cHANEUL%"), QStringLiteral("049  $lEM%1%").arg(i, 7, 10, QLatin1Char('0')),
                    QStringLiteral("056  $a813.%1$26%").arg(i % 10), QStringLiteral("090  $a813.%1$b홍%2ㅎ$cv.%3%").arg(i % 10).arg(i % 90).arg(i % 5 + 1),
                    QStringLiteral("24510$a%1 /$d홍길동 지음%").arg(title),
                    QStringLiteral("260  $a서울 :$b한빛출판사,$c%1.%").arg(1990 + i % 35),
                    QStringLiteral("300  $a%1 p. :$b삽화 ;$c23 cm%").arg(100 + i % 500),
                    QStringLiteral("44000$a총서 %1 ;$v%2%").arg(i % 50).arg(i % 9 + 1),
                    QStringLiteral("653  $a%1$a%2%").arg(QString::fromUtf8(kWords[i % 16]), QString::fromUtf8(kWords[(i + 3) % 16])),
                    QStringLiteral("9500 $b\\%1%").arg(10000 + i % 30000)});
}

// LOAD DATA of the file on a connection of its own.
bool LoadFile(const QString& tsv) {
  QSqlDatabase load = BenchKit::LoadConnection(DbParams::fromSettings(), QStringLiteral("load"));
  if (!load.isOpen()) return false;
  QSqlQuery q(load);
  if (!q.exec(QStringLiteral("load data local infile '%1' into table MARCTEXT character set utf8mb4 "
                             "(NO, ISBN, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE, GUBUN, MARCFILE, COMPANY)")
                  .arg(tsv))) {
    std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    return false;
  }
  return true;
}

int Load(qint64 total) {
  SqlConnection& db = Db();
  const qint64 have = db.scalar(QStringLiteral("select count(*) from MARCTEXT")).toLongLong();
  if (have >= total) {
    std::printf("MARCTEXT holds %lld rows\n", have);
    return 0;
  }
  QTemporaryDir dir;
  const QString tsv = dir.filePath(QStringLiteral("marctext.tsv"));
  QElapsedTimer t;
  t.start();
  {
    QFile out(tsv);
    if (!out.open(QIODevice::WriteOnly)) return 1;
    for (qint64 i = have + 1; i <= total; ++i) {
      const QString isbn = StoredIsbn(i);
      const QString title = Title(i);
      const QString regdate = QStringLiteral("20%1%2%3")
                                  .arg(10 + i % 15)
                                  .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                  .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
      const QByteArray cols[] = {QByteArray::number(i),
                                 isbn.toUtf8(),
                                 title.toUtf8(),
                                 MarcTitleKey(title).toUtf8(),
                                 QByteArrayLiteral("홍길동 지음"),
                                 QByteArrayLiteral("한빛출판사"),
                                 QByteArray::number(1990 + i % 35),
                                 regdate.toUtf8(),
                                 IsbnCountryCode(isbn).toUtf8(),
                                 Record(i, isbn, title).toUtf8(),
                                 QStringLiteral("ofc%1").arg(i % 5).toUtf8()};
      QByteArray line;
      for (int c = 0; c < 11; ++c) {
        if (c) line += '\t';
        line += BenchKit::TsvField(cols[c]);
      }
      out.write(line + '\n');
    }
  }
  const double made = t.nsecsElapsed() / 1e9;
  t.restart();
  const bool loaded = LoadFile(tsv);
  QSqlDatabase::removeDatabase(QStringLiteral("load"));
  if (!loaded) return 1;
  db.exec(QStringLiteral("analyze table MARCTEXT"));
  std::printf("MARCTEXT: %lld rows added (made in %.1f s, loaded in %.1f s), %lld rows in all\n", total - have, made,
              t.nsecsElapsed() / 1e9, db.scalar(QStringLiteral("select count(*) from MARCTEXT")).toLongLong());
  return 0;
}

// 5,000 ISBNs: a third ISBN-13 of keys stored as ISBN-13, a third ISBN-10 of such keys (found by the
// twin), a sixth ISBN-13 of keys stored as ISBN-10, a sixth not stored at all.
QStringList Isbns(qint64 rows) {
  QStringList out;
  quint64 x = 88172645463325252ull;
  auto next = [&] {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  };
  while (out.size() < 5000) {
    qint64 i = static_cast<qint64>(next() % static_cast<quint64>(rows)) + 1;
    if (i % 97 == 0) continue;
    switch (out.size() % 6) {
      case 0: case 1: if (i % 10 == 3) ++i; out << Isbn13(i); break;
      case 2: case 3: if (i % 10 == 3) ++i; out << Isbn13To10(Isbn13(i)); break;
      case 4: i = i - i % 10 + 3; out << Isbn13(i); break;
      default: out << Isbn13(rows + 1 + i); break;
    }
  }
  return out;
}

void Report(const char* what, std::vector<double>& us) {
  std::sort(us.begin(), us.end());
  const double mean = std::accumulate(us.begin(), us.end(), 0.0) / static_cast<double>(us.size());
  std::printf("%-40s median %.3f ms, 90th %.3f ms, 99th %.3f ms, mean %.3f ms per ISBN\n", what,
              us[us.size() / 2] / 1000, us[us.size() * 9 / 10] / 1000, us[us.size() * 99 / 100] / 1000, mean / 1000);
}

int IsbnSearch() {
  const qint64 rows = Db().scalar(QStringLiteral("select count(*) from MARCTEXT")).toLongLong();
  const QStringList isbns = Isbns(rows);
  std::printf("MARCTEXT: %lld rows; %lld ISBNs\n", rows, static_cast<long long>(isbns.size()));
  // The window's search: one statement per chunk. An ISBN's time is its chunk's time (the rows made
  // from the records included) divided by the chunk's ISBNs; the median and percentiles are over the
  // ISBNs, each counted with its chunk's figure.
  QList<QStringList> chunked;
  for (int pass = 1; pass <= 2; ++pass) {
    IsbnChunkSearch search(Db(), false);
    std::vector<double> us;
    us.reserve(static_cast<size_t>(isbns.size()));
    int found = 0;
    chunked.clear();
    QElapsedTimer all;
    all.start();
    const double cpu = CpuSeconds();
    for (qsizetype at = 0; at < isbns.size(); at += IsbnChunkSearch::kChunk) {
      const QStringList chunk = isbns.mid(at, IsbnChunkSearch::kChunk);
      QElapsedTimer t;
      t.start();
      QList<bool> ok;
      chunked += search.rows(chunk, &ok);
      const double each = t.nsecsElapsed() / 1000.0 / static_cast<double>(chunk.size());
      for (qsizetype i = 0; i < chunk.size(); ++i) us.push_back(each);
      found += static_cast<int>(ok.count(true));
    }
    char what[80];
    std::snprintf(what, sizeof what, "ISBN list search by %d, pass %d:", IsbnChunkSearch::kChunk, pass);
    Report(what, us);
    std::printf("  (an ISBN's time: its chunk's time / the chunk's ISBNs)\n");
    std::printf("  %d found; %.2f s in all, of which the program's CPU %.2f s\n", found, all.nsecsElapsed() / 1e9,
                CpuSeconds() - cpu);
  }
  // The one-ISBN lookup, one statement per ISBN, for comparison; the rows must be the same.
  for (int pass = 1; pass <= 1; ++pass) {
    IsbnListSearch search(Db(), false);
    std::vector<double> us;
    us.reserve(static_cast<size_t>(isbns.size()));
    int found = 0;
    QElapsedTimer all;
    all.start();
    const double cpu = CpuSeconds();
    int differ = 0;
    for (qsizetype i = 0; i < isbns.size(); ++i) {
      QElapsedTimer t;
      t.start();
      bool ok = false;
      const QStringList row = search.row(isbns[i], &ok);
      us.push_back(t.nsecsElapsed() / 1000.0);
      found += ok ? 1 : 0;
      differ += row == chunked.value(i) ? 0 : 1;
    }
    char what[64];
    std::snprintf(what, sizeof what, "ISBN by ISBN, pass %d:", pass);
    Report(what, us);
    std::printf("  rows differing from the search by %d: %d\n", IsbnChunkSearch::kChunk, differ);
    std::printf("  %d found; %.2f s in all, of which the program's CPU %.2f s\n", found, all.nsecsElapsed() / 1e9,
                CpuSeconds() - cpu);
  }
  // The window's own search of the same lines, into its grid.
  TfrmMarcDown w;
  SetMemoText(w.Memo1, isbns.join(QStringLiteral("\r\n")));
  QElapsedTimer t;
  t.start();
  w.AdvSearchEXEClick();
  std::printf("the window's ISBN list search of %lld lines: %d rows in %.2f s\n", static_cast<long long>(isbns.size()),
              w.AdvStringGrid1->rowCount(), t.nsecsElapsed() / 1e9);
  return 0;
}

int Detail() {
  const qint64 rows = Db().scalar(QStringLiteral("select count(*) from MARCTEXT")).toLongLong();
  std::printf("MARCTEXT: %lld rows\n", rows);
  TfrmMarcDown w;
  struct Case {
    const char* name;
    QString isbn, title, dateFrom, dateTo;
  } cases[] = {
      {"title word (1 in 16 match)", {}, QStringLiteral("과학"), {}, {}},
      {"title words of a few records", {}, QStringLiteral("이야기 12345"), {}, {}},
      {"title word and date range", {}, QStringLiteral("과학"), QStringLiteral("20150101"), QStringLiteral("20151231")},
      {"ISBN-10 of a stored ISBN-13", Isbn13To10(Isbn13(rows / 2 + 1)), {}, {}, {}},
  };
  for (const Case& c : cases) {
    w.Edit1->setText(c.isbn);
    w.Edit2->setText(c.title);
    w.Edit7->setText(c.dateFrom);
    w.Edit8->setText(c.dateTo);
    for (int pass = 1; pass <= 2; ++pass) {
      QElapsedTimer t;
      t.start();
      w.AdvSearch2EXEClick();
      std::printf("detail search, %-30s pass %d: %.3f s  (%s; %d rows shown)\n", c.name, pass, t.nsecsElapsed() / 1e9,
                  qPrintable(w.Label50->text()), w.AdvStringGrid2->rowCount());
    }
    // Where the time goes: the counts (one statement, or two where the matches are found through an
    // index), then the rows.
    const DetailQuery q = DetailQuery::trimmed({c.isbn, c.title, {}, {}, {}, c.dateFrom, c.dateTo});
    QElapsedTimer t;
    t.start();
    const DetailCounts n = CountRecords(Db(), q);
    const double counts = t.nsecsElapsed() / 1e9;
    t.restart();
    DetailRows(Db(), q, n.matches);
    std::printf("  the counts %.3f s, the 50 newest %.3f s\n", counts, t.nsecsElapsed() / 1e9);
  }
  return 0;
}

int GridFill() {
  constexpr int kRows = 50000;
  std::vector<StoredRecord> stored;
  stored.reserve(kRows);
  for (int i = 1; i <= kRows; ++i) {
    const QString isbn = StoredIsbn(i);
    const QString title = Title(i);
    stored.push_back({QString::number(i), QStringLiteral("1"), isbn, title, QStringLiteral("홍길동 지음"),
                      QStringLiteral("한빛출판사"), QStringLiteral("2015"), Record(i, isbn, title)});
  }
  TfrmMarcDown w;
  w.resize(1270, 750);
  w.show();
  QApplication::processEvents();
  for (int pass = 1; pass <= 2; ++pass) {
    QElapsedTimer t;
    t.start();
    Rows rows;
    rows.reserve(kRows);
    for (const StoredRecord& s : stored) rows << FoundRow(s, s.isbn, true);
    const double made = t.nsecsElapsed() / 1e9;
    t.restart();
    TRecordGrid* g = w.AdvStringGrid1;
    g->clearRows();
    g->appendRecordRows(rows);
    g->numberRows(kNo);
    const double filled = t.nsecsElapsed() / 1e9;
    t.restart();
    g->viewport()->repaint();
    QApplication::processEvents();
    const double painted = t.nsecsElapsed() / 1e9;
    std::printf("grid of %d rows, pass %d: rows made from their records %.3f s; grid filled %.3f s; painted %.3f s\n",
                g->rowCount(), pass, made, filled, painted);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s load N | isbn | detail | grid\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Whatever the window would show goes to standard error.
  BenchKit::QuietDialogs dialogs(BenchKit::QuietDialogs::Cancel, true);
  Dialogs::install(&dialogs);
  const QByteArray mode = argv[1];
  if (mode == "grid") return GridFill();
  const BenchKit::Session session(QStringLiteral("ofc1"));
  if (mode == "load" && argc > 2) return Load(QByteArray(argv[2]).toLongLong());
  if (mode == "isbn") return IsbnSearch();
  if (mode == "detail") return Detail();
  return 2;
}

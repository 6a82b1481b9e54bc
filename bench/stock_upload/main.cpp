// The stock upload of a large sheet against a plain LOAD DATA of the same rows into the same table,
// side by side in one run on one server. The upload runs as the stock window runs it: one
// transaction, progress shown and the window repainted between rows. Each contender takes turns
// RUNS times; reported are its fastest run by wall time, its least CPU time (this program's user and
// system time plus the server's), for the upload the longest pause between two repaints, and the worst
// and the median turn of the upload's rate against LOAD DATA's (LOAD DATA's time over the upload's).
//   bench_stock_upload [--rows N] [--runs R]
// The database comes from the settings file ([database]) and the server's process from
// FOLIOARK_BENCH_SERVER_PID; bench/stock_upload/run.sh starts a private server, writes that file and
// calls this.
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "BenchKit.h"
#include "app/GlobalVar.h"
#include "app/ProgressPacer.h"
#include "platform/AppError.h"
#include "platform/SqlConnection.h"
#include "stock/VorevAroLogic.h"

using namespace StockBook;
using BenchKit::Cpu;

namespace {
struct Run {
  double wall = 0;
  Cpu self, server;
  double maxPauseMs = 0;
  int repaints = 0;
  double cpu() const { return self.total() + server.total(); }
};

// Sheet-like rows: stock number, copies, grade, field, age, title, author, publisher, ISBN, cover,
// year, unit, foreign price, won price, rate, purchase rate, purchase price, remark.
Rows MakeRows(int n) {
  Rows rows;
  rows.reserve(n);
  for (int i = 0; i < n; ++i) {
    Row r(kColumnCount);
    r[kNo] = QString::number(i + 1);
    r[kMngcode] = QStringLiteral("S-%1").arg(i + 1, 6, 10, QChar(u'0'));
    r[kStock] = QString::number(1 + i % 9);
    r[kGrade] = i % 2 ? QStringLiteral("아동") : QStringLiteral("유아");
    r[kCategory] = QStringLiteral("그림책");
    r[kAge] = QStringLiteral("5~7");
    r[kTitle] = QStringLiteral("재고 도서 제목 %1 — 긴 제목의 그림책").arg(i);
    r[kAuthor] = QStringLiteral("저자 %1").arg(i % 500);
    r[kPublisher] = QStringLiteral("출판사 %1").arg(i % 80);
    r[kIsbn] = QString::number(9790000000000LL + i * 7LL);
    r[kCover] = QStringLiteral("HC");
    r[kPubdate] = QStringLiteral("2019%1").arg(1 + i % 12, 2, 10, QChar(u'0'));
    r[kPriceUnit] = i % 5 ? QString() : QStringLiteral("USD");
    r[kPrice] = i % 5 ? QString() : QStringLiteral("12.50");
    r[kPriceKrw] = QString::number(9000 + (i % 40) * 500);
    r[kKrwRatio] = i % 5 ? QString() : QStringLiteral("1300");
    r[kMaeipRate] = QStringLiteral("70");
    r[kMaeipPrice] = QString::number((9000 + (i % 40) * 500) * 7 / 10);
    r[kMemo] = QString();
    rows << r;
  }
  return rows;
}

// The same rows as LOAD DATA reads them, in the insert's column order and with its values.
void WriteTsv(const QString& file, const Rows& rows) {
  QFile f(file);
  if (!f.open(QIODevice::WriteOnly)) throw AppError(QStringLiteral("cannot write ") + file);
  QTextStream out(&f);
  auto num = [](const QString& s) { return s.isEmpty() ? QStringLiteral("0") : s; };
  for (const Row& r : rows) {
    const QStringList cells{r[kMngcode], r[kGrade], r[kCategory], r[kAge], r[kIsbn], r[kTitle], r[kAuthor],
                            r[kPublisher], r[kPubdate], num(r[kPriceKrw]), num(r[kPrice]), r[kStock], num(r[kKrwRatio]),
                            r[kMemo], r[kCover], r[kPriceUnit], num(r[kMaeipRate]), num(r[kMaeipPrice])};
    out << cells.join(u'\t') << '\n';
  }
}

template <class F>
Run Timed(F&& work) {
  Run run;
  BenchKit::Lap lap;
  work(run);
  const BenchKit::Times t = lap.take();
  run.wall = t.wall;
  run.self = {t.user, t.sys};
  run.server = t.server;
  return run;
}
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QCommandLineParser cli;
  cli.addOptions({{"rows", "rows per upload", "n", "20000"},
                  {"runs", "turns of each contender", "n", "3"}});
  cli.process(app);
  const int n = cli.value("rows").toInt();
  const int runs = cli.value("runs").toInt();

  const DbParams p = DbParams::fromSettings();
  SqlConnection db(QStringLiteral("bench"), p);
  // LOAD DATA goes over a connection of its own, as a loading tool would.
  QSqlDatabase load = BenchKit::LoadConnection(p, QStringLiteral("load"));
  if (!load.isOpen()) return 1;

  TLoginContext login;
  login.UserId = QStringLiteral("bench");
  login.OfficeCode = QStringLiteral("ofcA");
  const Rows rows = MakeRows(n);
  QTemporaryDir dir;
  const QString tsv = dir.filePath(QStringLiteral("rows.tsv"));
  WriteTsv(tsv, rows);

  // The stock window's progress: a label and a bar, repainted as the upload goes.
  QWidget window;
  auto* label = new QLabel(&window);
  auto* bar = new QProgressBar(&window);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(label);
  layout->addWidget(bar);
  window.resize(600, 80);
  window.show();
  QApplication::processEvents();

  auto upload = [&](UploadMode mode) {
    return Timed([&](Run& run) {
      bar->setRange(0, static_cast<int>(rows.size()));
      ProgressPacer pace;
      QElapsedTimer gap;
      gap.start();
      Upload(db, login, rows, mode, QDateTime::currentDateTime(), [&](int i, const UploadCounts& c) {
        if (!pace.due() && i + 1 < rows.size()) return;
        label->setText(CountsText(c));
        bar->setValue(i + 1);
        ProgressPacer::pump();
        run.maxPauseMs = std::max(run.maxPauseMs, gap.nsecsElapsed() / 1e6);
        gap.restart();
        ++run.repaints;
      });
    });
  };
  auto loadData = [&] {
    return Timed([&](Run&) {
      QSqlQuery q(load);
      const QString sql = QStringLiteral(
          "load data local infile '%1' into table VorevAro character set utf8mb4 "
          " fields terminated by '\\t' lines terminated by '\\n' "
          " (mngcode, grade, category, age, isbn, title, author, publisher, pubdate, pricekrw, price, stock, krwratio, "
          " memo1, cover, price_unit, maeip_rate, maeip_price) "
          " set mngid = 'bench', officecode = 'ofcA', regdate = now()").arg(tsv);
      if (!q.exec(sql)) throw AppError(q.lastError().text());
      if (q.numRowsAffected() != rows.size()) throw AppError(QStringLiteral("LOAD DATA stored %1 rows").arg(q.numRowsAffected()));
    });
  };
  auto count = [&] { return db.scalar(QStringLiteral("select count(*) from VorevAro")).toInt(); };
  auto empty = [&] { db.exec(QStringLiteral("truncate table VorevAro")); };

  std::map<std::string, std::vector<Run>> results;
  const char* kUpload = "stock upload, new ISBNs (inserts)";
  const char* kUpdate = "stock upload, ISBNs in stock (mode 1)";
  const char* kLoad = "LOAD DATA LOCAL INFILE";
  try {
    for (int r = 0; r < runs; ++r) {
      empty();
      results[kLoad].push_back(loadData());
      if (count() != n) throw AppError(QStringLiteral("LOAD DATA left %1 rows").arg(count()));
      empty();
      results[kUpload].push_back(upload(UploadMode::Replace));
      if (count() != n) throw AppError(QStringLiteral("upload left %1 rows").arg(count()));
      results[kUpdate].push_back(upload(UploadMode::Add));
    }
  } catch (const AppError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    return 1;
  }

  std::printf("%d rows, %d runs each\n", n, runs);
  std::printf("%-40s %-34s %-40s %s\n", "", "fastest run: wall (self u+s, server u+s)", "least CPU: self u+s + server u+s",
              "longest repaint pause");
  for (const char* name : {kLoad, kUpload, kUpdate}) {
    const auto& v = results[name];
    const Run& w = *std::min_element(v.begin(), v.end(), [](const Run& a, const Run& b) { return a.wall < b.wall; });
    const Run& c = *std::min_element(v.begin(), v.end(), [](const Run& a, const Run& b) { return a.cpu() < b.cpu(); });
    double pause = 0;
    for (const Run& x : v) pause = std::max(pause, x.maxPauseMs);
    std::printf("%-40s %7.3f s (%5.2f+%5.2f, %5.2f+%5.2f)  %5.2f+%5.2f + %5.2f+%5.2f = %6.3f s  %8.0f rows/s",
                name, w.wall, w.self.user, w.self.sys, w.server.user, w.server.sys, c.self.user, c.self.sys, c.server.user,
                c.server.sys, c.cpu(), n / w.wall);
    if (name != kLoad) std::printf("   %6.1f ms (%d repaints)", pause, w.repaints);
    std::printf("\n");
  }
  // Each turn's upload against the LOAD DATA of the same turn, as rates: below 1 the upload is slower.
  BenchKit::TurnRatios wallRatios, cpuRatios;
  for (size_t r = 0; r < results[kLoad].size() && r < results[kUpload].size(); ++r) {
    wallRatios.add(results[kLoad][r].wall / results[kUpload][r].wall);
    cpuRatios.add(results[kLoad][r].cpu() / results[kUpload][r].cpu());
  }
  std::printf("upload (inserts)'s rate against LOAD DATA's in the same turn: by wall time %s; by CPU time (self + "
              "server) %s\n",
              qPrintable(wallRatios.text()), qPrintable(cpuRatios.text()));
  return 0;
}

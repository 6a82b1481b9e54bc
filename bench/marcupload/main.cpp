// The MARC import with a large file, the way its window runs it:
//   marcupload_bench parse FILE              read the file and fill the window's grid with every record's
//                                            row (all columns) as the window does, twice: first on fresh
//                                            memory, then again on the memory the first pass gave back,
//                                            which leaves the work without what this host charges for new
//                                            pages; then the text of every record as the grid shows it
//   marcupload_bench grid FILE               fill the window's grid with 25,000, 50,000 and 100,000 rows
//                                            of the loaded records, painting between chunks
//   marcupload_bench upload FILE SOCKET DB   read, parse and fill the grid, upload every row into MARCTEXT
//                                            with the duplicate check and LOAD DATA the same rows into
//                                            the same emptied table, taking turns (RUNS, default 3), with
//                                            the least and the median of the turns' ratios, first under the
//                                            upkeep of the search tables, then on the plain table, then the
//                                            look-up of every row's stored ISBN that an upload without
//                                            overwrite makes first; the account is the
//                                            one bench/private_db.sh makes: DB, with the password in
//                                            FOLIOARK_BENCH_DB_PASSWORD
// FILE is UTF-8 (bench/marc/gen_records.py). Times are wall-clock; peak memory is the process's.
#include <malloc.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "BenchKit.h"
#include "app/GlobalVar.h"
#include "marc/import/MarcUploadGrid.h"
#include "marc/import/MarcUploadStore.h"
#include "marc/record/MarcFile.h"
#include "platform/Application.h"
#include "platform/Grid.h"
#include "platform/SqlConnection.h"

using namespace MarcUpload;
using BenchKit::CpuSeconds;

namespace {

double PeakMb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss / 1024.0;
}

// As the window loads a file: the records read into compact rows, the grid given them 2,000 at a time.
void LoadIntoGrid(const QString& path, Grid& grid) {
  grid.clearRows();
  auto records = std::make_shared<RecordRows>(LoadMarcFile(path, true), ParseOptions{});
  grid.reserveRows(static_cast<int>(records->count()));
  qsizetype shown = 0;
  while (records->parseNext()) {
    if (records->size() - shown >= 2000) {
      grid.appendRows(records, shown, records->size() - shown, true);
      shown = records->size();
    }
  }
  grid.appendRows(records, shown, records->size() - shown, true);
}

// How much of the process's memory the system gave in large pages.
QString HugePages() {
  QFile f(QStringLiteral("/proc/self/smaps_rollup"));
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("large pages unknown");
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("AnonHugePages:"))
      return QStringLiteral("%1 MB of it in large pages").arg(line.mid(14).trimmed().split(' ').value(0).toLongLong() / 1024.0, 0, 'f', 1);
  return QStringLiteral("no large pages");
}

// As the window fills its grid: the rows of the loaded records 2,000 at a time, the window painting between.
double FillGrid(Grid& g, const std::shared_ptr<RecordRows>& records, int count) {
  QElapsedTimer t;
  t.start();
  g.clearRows();
  g.reserveRows(count);
  constexpr int kChunk = 2000;
  for (int from = 0; from < count; from += kChunk) {
    g.appendRows(records, from, std::min(kChunk, count - from));
    QCoreApplication::processEvents();
  }
  return t.nsecsElapsed() / 1e6;
}

int Upload(const QString& path, const QString& socket, const QString& database) {
  // The allocator's rules the program sets at start-up.
  KeepLargeBlocks();
  const double fileMb = QFileInfo(path).size() / 1048576.0;
  QElapsedTimer read;
  read.start();
  Grid grid;
  grid.setColumns(Titles());
  grid.setCheckColumn(true);
  LoadIntoGrid(path, grid);
  std::printf("read and parse: %d records in %.2f s\n", grid.rowCount(), read.nsecsElapsed() / 1e9);

  const DbParams p = BenchKit::PrivateDb(socket, database);
  SqlConnection db(QStringLiteral("bench"), p);
  TLoginContext login;
  login.OfficeCode = QStringLiteral("ofcA");
  login.UserId = QStringLiteral("bench");

  // The upload and LOAD DATA of the same rows take turns on the emptied table; each turn's ratio of the
  // two rates counts, so that neither pays alone for what the host happens to do meanwhile (file growth,
  // writeback). Both run first under the upkeep of the work bench's search tables (the table's triggers),
  // then on the plain table.
  const int runs = std::max(1, qEnvironmentVariableIntValue("RUNS") > 0 ? qEnvironmentVariableIntValue("RUNS") : 3);
  QTemporaryDir dir;
  const QString tsv = dir.filePath(QStringLiteral("marctext.tsv"));
  double peak = 0;
  UploadResult r;
  qint64 loaded = 0;
  BenchKit::TurnRatios ratios[2];
  double bestUpload[2] = {0, 0};
  const bool done = BenchKit::ForEachUpkeep(db, [&](int upkeep) {
    for (int run = 0; run < runs; ++run) {
      BenchKit::EmptyRecords(db);
      BenchKit::Lap lap;
      // As the window uploads: the ticked rows' texts taken from the grid a batch at a time.
      r = UploadRecords(
          db, login, grid.rowCount(), [&grid](int row) { return UploadRowOf(grid, row); }, true, QDate(2024, 3, 5));
      BenchKit::Times t = lap.take();
      if (!r.complete()) {
        std::fprintf(stderr, "upload failed: %s\n", qPrintable(r.error));
        return false;
      }
      BenchKit::ReportWithServer("upload with duplicate check", t, r.done, "row");
      const double uploadRate = r.done / t.wall;
      bestUpload[upkeep] = std::max(bestUpload[upkeep], uploadRate);
      // The process's peak only grows: taken before the export below.
      if (peak == 0) peak = PeakMb();
      if (!QFile::exists(tsv)) {
        // The same rows as the upload stored them, for LOAD DATA.
        QFile out(tsv);
        out.open(QIODevice::WriteOnly);
        QSqlQuery q = db.query(QStringLiteral("select NO, ISBN, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE, GUBUN, "
                                              "MARCFILE, COMPANY from MARCTEXT order by NO"));
        while (q.next()) {
          QByteArray line;
          for (int c = 0; c < 11; ++c) {
            if (c) line += '\t';
            line += BenchKit::TsvField(c == 9 ? q.value(c).toByteArray() : q.value(c).toString().toUtf8());
          }
          out.write(line + '\n');
        }
      }
      BenchKit::EmptyRecords(db);
      {
        QSqlDatabase load = BenchKit::LoadConnection(p, QStringLiteral("load"));
        if (!load.isOpen()) return false;
        QSqlQuery(load).exec(QStringLiteral("set names utf8mb4"));
        lap.restart();
        loaded = BenchKit::LoadData(load, QStringLiteral("load data local infile '%1' into table MARCTEXT character set utf8mb4 "
                                                         "(NO, ISBN, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE, GUBUN, MARCFILE, COMPANY)")
                                              .arg(tsv));
        t = lap.take();
        if (loaded < 0) return false;
      }
      QSqlDatabase::removeDatabase(QStringLiteral("load"));
      BenchKit::ReportWithServer("LOAD DATA of the same rows", t, loaded, "row");
      ratios[upkeep].add(uploadRate / (loaded / t.wall));
    }
    return true;
  });
  if (!done) return 1;
  {
    // The look-up an upload without overwrite makes before storing: every row against the table that holds
    // them all (as after an upload stopped halfway and started again).
    BenchKit::Lap lap;
    const SameRow::Found stored =
        StoredRecords(db, grid.rowCount(), [&grid](int row) { return RowKeysOf(grid, row); });
    const BenchKit::Times t = lap.take();
    BenchKit::ReportWithServer("look-up of stored records before storing", t, static_cast<double>(stored.match.size()),
                               "row");
  }
  std::printf("upload: %d rows (%d inserted, %d overwritten); LOAD DATA: %lld rows\n", r.done, r.inserted, r.updated,
              static_cast<long long>(loaded));
  for (int upkeep : {0, 1})
    std::printf("upload's rate against LOAD DATA's in the same turn, %s: %s; fastest upload %.0f rows/s\n",
                BenchKit::kUpkeeps[upkeep], qPrintable(ratios[upkeep].text()), bestUpload[upkeep]);
  std::printf("(goals: >= 25000 rows/s, and >= 0.5 of LOAD DATA's rate under the pair upkeep)\n");
  std::printf("peak memory through the upload: %.1f MB for a file of %.1f MB (%.2fx)\n", peak, fileMb, peak / fileMb);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s parse|grid|upload FILE [SOCKET DB]\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const QByteArray mode = argv[1];
  const QString path = QString::fromLocal8Bit(argv[2]);
  if (mode == "parse") {
    // The reading and the grid's rows, without painting, for the comparison with yaz-marcdump. Memory
    // given back stays with the process, so that the second pass finds its pages in place.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    QApplication app(argc, argv);
    Grid grid;
    grid.setColumns(Titles());
    grid.setCheckColumn(true);
    int n = 0;
    for (const char* pass : {"fresh memory", "memory in place"}) {
      QElapsedTimer t;
      t.start();
      const double cpu = CpuSeconds();
      LoadIntoGrid(path, grid);
      n = grid.rowCount();
      std::printf("read and parse on %-15s %d records in %.3f s (cpu %.3f s, %.2f us a record)\n", pass, n,
                  t.nsecsElapsed() / 1e9, CpuSeconds() - cpu, t.nsecsElapsed() / 1e3 / std::max(1, n));
    }
    // What showing every record costs beside: its text made again from the file.
    QElapsedTimer t;
    t.start();
    const double cpu = CpuSeconds();
    qsizetype units = 0;
    for (int r = 0; r < n; ++r) units += grid.cell(r, kRawMarc).size();
    std::printf("every record's text as the grid shows it: %lld units in %.3f s (cpu %.3f s)\n",
                static_cast<long long>(units), t.nsecsElapsed() / 1e9, CpuSeconds() - cpu);
    std::printf("peak memory: %.1f MB (%s)\n", PeakMb(), qPrintable(HugePages()));
    return n == 0 ? 1 : 0;
  }
  QApplication app(argc, argv);
  if (mode == "grid") {
    auto records = std::make_shared<RecordRows>(LoadMarcFile(path, true), ParseOptions{});
    while (records->parseNext()) {
    }
    Grid grid;
    grid.setColumns(Titles());
    grid.setCheckColumn(true);
    grid.resize(1200, 700);
    grid.show();
    for (int n : {25000, 50000, 100000}) {
      if (n > records->size()) break;
      const double ms = FillGrid(grid, records, n);
      std::printf("grid fill %6d rows: %8.1f ms  (%.3f ms per 1,000 rows)\n", n, ms, ms / (n / 1000.0));
    }
    return 0;
  }
  if (mode == "upload" && argc >= 5) return Upload(path, QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
  std::fprintf(stderr, "unknown mode\n");
  return 2;
}

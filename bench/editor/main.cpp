// How the record edit form fares with records up to the largest an ISO record can hold (99,999 units):
// opening the record, composing it from the boxes and the memo, the check, and the memo refresh of a save,
// both as pure routines and through the window (offscreen). Sizes of 10,000 to 99,999 UTF-8 bytes show
// that the time grows with the record, not with its square.
//   build/bench/bench_editor [repeats]
#include <QApplication>
#include <QElapsedTimer>
#include <QObject>
#include <cstdio>

#include "marc/editor/MakeMarc.h"
#include "marc/editor/MarcEditLogic.h"
#include "marc/editor/MarcErrorCheck.h"
#include "marc/record/marcP.h"
#include "platform/TextUtil.h"

namespace {

// A record of about `bytes` UTF-8 bytes: the usual fields, then many notes and subjects.
QString Record(qsizetype bytes) {
  QStringList lines = {"000nam k", "001KMO202400001%", "00520240305101500%", "007ta%",
                       "008140519s2014    ulk           000 f kor  %", "020  $a9788936434120 :$c13000%",
                       "24500$a소년이 온다 :$b한강 장편소설 /$d한강 지음%", "260  $a파주 :$b창비,$c2014.%"};
  qsizetype size = 0;
  for (const QString& l : lines) size += l.toUtf8().size() + 2;
  for (int i = 0; size < bytes - 60; ++i) {
    const QString l = i % 2 ? QStringLiteral("650 8$a한국 현대 소설 %1%").arg(i)
                            : QStringLiteral("500  $aNote %1 on the edition and its printing%").arg(i);
    size += l.toUtf8().size() + 2;
    lines << l;
  }
  return JoinLines(lines);
}

class Host : public QObject, public TMarcRowHost {
 public:
  QString record;
  QObject* rowHostObject() override { return this; }
  bool currentMarcRow(MarcBenchRow& row) override {
    row = {QStringLiteral("1"), record, QStringLiteral("1"), 0};
    return true;
  }
  bool writeMarcRow(const MarcBenchRow&, const QString&) override { return true; }
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int repeats = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
  const QDateTime now(QDate(2024, 3, 5), QTime(7, 8, 9));
  std::printf("%10s %7s %12s %12s %12s %12s %12s\n", "bytes", "lines", "read ms", "compose ms", "check ms",
              "window ms", "per line us");
  for (qsizetype bytes : {10000, 25000, 50000, 99999}) {
    const QString raw = Record(bytes);
    const qsizetype lines = SplitLines(raw).size();
    QElapsedTimer t;

    t.start();
    MarcEdit::RecordView view;
    for (int i = 0; i < repeats; ++i) view = MarcEdit::ReadRecord(raw);
    const double readMs = t.nsecsElapsed() / 1e6 / repeats;

    t.restart();
    QString composed;
    for (int i = 0; i < repeats; ++i) {
      MarcEdit::FixedBoxes boxes = view.boxes;
      QStringList memo = view.memo.lines;
      composed = MarcEdit::ComposeRecord(boxes, memo, view.memo.hidden, now, {}).record;
      MarcEdit::MemoOf(composed);
      const TMARC m(composed);
    }
    const double composeMs = t.nsecsElapsed() / 1e6 / repeats;

    t.restart();
    for (int i = 0; i < repeats; ++i) MarcErrorCheck(RawMarcToDisplay(composed));
    const double checkMs = t.nsecsElapsed() / 1e6 / repeats;

    // Through the window: open on the record, then compose and refresh the memo as the save does.
    Host host;
    host.record = raw;
    t.restart();
    for (int i = 0; i < repeats; ++i) {
      TfrmMakeMarc form(&host);
      const QString r = form.composeRecord({});
      form.showRecord(r);
    }
    const double windowMs = t.nsecsElapsed() / 1e6 / repeats;
    std::printf("%10lld %7lld %12.2f %12.2f %12.2f %12.2f %12.2f\n", static_cast<long long>(raw.toUtf8().size()),
                static_cast<long long>(lines), readMs, composeMs, checkMs, windowMs,
                windowMs * 1000.0 / double(lines));
    std::fflush(stdout);
  }
  return 0;
}

// Reads a file of ISO 2709 records in UTF-8, builds every record and writes each one's other form:
//   marc_bench FILE [text|iso] [OUT]
// "text" (the default) writes each record's tagged text form; "iso" builds the ISO form again from the
// tagged text and writes that. Reports records per second and peak memory.
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "marc/record/MarcFile.h"
#include "marc/record/marcPR.h"

namespace {

// Buffered output.
class Out {
 public:
  explicit Out(QFile& f) : f_(f) { buf_.reserve(kChunk + 4096); }
  ~Out() { flush(); }
  void bytes(QByteArrayView b) {
    room(b.size());
    memcpy(buf_.data() + used_, b.data(), b.size());
    used_ += b.size();
  }

 private:
  static constexpr qsizetype kChunk = 1 << 20;
  void room(qsizetype n) {
    if (used_ + n > kChunk) flush();
    if (buf_.size() < used_ + n) buf_.resize(std::max(used_ + n, kChunk + 4096));
  }
  void flush() {
    if (used_) f_.write(buf_.constData(), used_);
    used_ = 0;
  }
  QFile& f_;
  QByteArray buf_;
  qsizetype used_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s FILE [text|iso] [OUT]\n", argv[0]);
    return 2;
  }
  const QString path = QString::fromLocal8Bit(argv[1]);
  const bool toIso = argc > 2 && QByteArray(argv[2]) == "iso";
  QFile outFile(argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("/dev/null"));
  if (!outFile.open(QIODevice::WriteOnly)) {
    fprintf(stderr, "cannot write %s\n", qPrintable(outFile.fileName()));
    return 1;
  }
  QElapsedTimer timer;
  timer.start();
  const MarcFileBuffer buf = LoadMarcFile(path, true);
  qsizetype built = 0, failed = 0;
  {
    Out out(outFile);
    const QByteArrayView all = buf.bytes;
    qsizetype pos = 0;
    for (qsizetype i = 0; i < buf.count; ++i) {
      const qsizetype len = std::min(MarcRecordLengthAt(all, pos), all.size() - pos);
      // Each record is copied out of the file's buffer, as the import does.
      const RTMARC r(all.sliced(pos, len).toByteArray(), buf.codePage);
      pos += len;
      if (r.RawMarc().isEmpty()) {
        ++failed;
        continue;
      }
      if (toIso) {
        const RTMARC again(r.RawMarc(), r.CodePage());
        out.bytes(again.MarcStr());
      } else {
        out.bytes(r.RawMarc());
      }
      ++built;
    }
  }
  outFile.close();
  const double secs = timer.nsecsElapsed() / 1e9;
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  const double fileMb = QFileInfo(path).size() / 1048576.0;
  const double peakMb = ru.ru_maxrss / 1024.0;
  printf("%s: %lld records (%lld unreadable) in %.3f s: %.0f records/s; file %.1f MB, peak memory %.1f MB (%.2fx)\n",
         toIso ? "iso->text->iso" : "iso->text", (long long)built, (long long)failed, secs, built / secs, fileMb,
         peakMb, peakMb / fileMb);
  return 0;
}

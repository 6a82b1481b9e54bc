// The book-search answers at the body cap: a generated answer of about 64 MB, read as the Naver or the
// Aladin window reads it, with the peak memory of the whole process.
//   booksearch_bench naver|aladin items|fields [MB]
//     items: as many small items as fit (the reader refuses more than its limit)
//     fields: one item of as many small elements nobody reads as fit
#include <sys/resource.h>

#include <QByteArray>
#include <QCoreApplication>
#include <cstdio>
#include <cstring>

#include "platform/AppError.h"
#include "webextract/AladinSearchLogic.h"
#include "webextract/NaverSearchLogic.h"

namespace {
QByteArray answer(bool naver, bool manyItems, qint64 bytes) {
  QByteArray xml = naver ? "<rss><channel><total>1</total>" : "<object><totalResults>1</totalResults>";
  xml.reserve(bytes + 4096);
  if (manyItems) {
    while (xml.size() < bytes) xml += "<item><title>t</title><isbn>8932917248</isbn><author>a</author></item>";
  } else {
    xml += "<item><title>t</title>";
    for (qint64 i = 0; xml.size() < bytes; ++i) xml += "<x" + QByteArray::number(i % 100000) + "/>";
    xml += "</item>";
  }
  xml += naver ? "</channel></rss>" : "</object>";
  return xml;
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: booksearch_bench naver|aladin items|fields [MB]\n");
    return 2;
  }
  const bool naver = std::strcmp(argv[1], "naver") == 0;
  const bool items = std::strcmp(argv[2], "items") == 0;
  const qint64 mb = argc > 3 ? std::atoll(argv[3]) : 64;
  const QByteArray xml = answer(naver, items, mb << 20);
  QString outcome;
  try {
    const qsizetype n = naver ? NaverSearch::ReadChannel(xml).items.size() : AladinSearch::ReadAnswer(xml).items.size();
    outcome = QStringLiteral("%1 items read").arg(n);
  } catch (const AppError& e) {
    outcome = QStringLiteral("refused: ") + e.message();
  }
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::printf("%s %s, answer %.1f MB: %s; peak %.1f MB\n", argv[1], argv[2], xml.size() / 1048576.0,
              qPrintable(outcome), u.ru_maxrss / 1024.0);
  return 0;
}

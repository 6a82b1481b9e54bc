// libFuzzer target: records built from arbitrary bytes, in every form and code page, must neither crash
// nor read out of range, and a record built from text must carry its own length in its leader.
#include <cstdint>
#include <cstdlib>

#include "marc/record/MarcFile.h"
#include "marc/record/marcP.h"
#include "marc/record/marcPA.h"
#include "marc/record/marcPR.h"

namespace {

void check(bool ok) {
  if (!ok) abort();
}

template <class Record>
void lookUps(const Record& r) {
  (void)r.GetTagItem("245", "a", false);
  (void)r.GetTagItem("020", "a", false);
  (void)r.GetTagItem("260", "c", false);
  (void)r.GetTagItem("300", "a", true);
  (void)r.GetTagItem("245", true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  for (auto cp : {TextCodec::Encoding::Utf8, TextCodec::Encoding::Ansi}) {
    const RTMARC r(bytes, cp);
    (void)r.RawMarcText();
    lookUps(r);
    if (!r.MarcStr().isEmpty() && r.MarcStr() != bytes) check(r.MarcStr().left(5).toInt() == r.MarcStr().size());
    lookUps(RTMARC::CreateInsertTag(bytes, cp));
  }
  for (const QString& text : {QString::fromUtf8(bytes), QString::fromLatin1(bytes)}) {
    const TMARC t(text);
    lookUps(t);
    if (!t.MarcStr().isEmpty() && t.MarcStr() != text) check(t.MarcStr().left(5).toInt() == t.MarcStr().size());
    lookUps(ATMARC(text));
    lookUps(TMARC::CreateInsertTag(text));
    (void)CountMarcRecords(QStringView(text));
    (void)DisplayToRawMarc(RawMarcToDisplay(text));
  }
  const qsizetype n = CountMarcRecords(QByteArrayView(bytes));
  check(n * 24 <= bytes.size() + 24);
  return 0;
}

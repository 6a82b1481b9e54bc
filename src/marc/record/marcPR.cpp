#include "marcPR.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include "TextUtil.h"
#include "marcCore.h"
#include "marcP.h"

namespace {

using TextCodec::Encoding;

bool isUtf8(Encoding e) { return e == Encoding::Utf8 || e == Encoding::Utf8Bom; }

// Appends the text of a piece of the record's bytes, decoded on its own from the code page.
struct PieceDecoder {
  bool utf8;
  QStringDecoder dec{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};

  void operator()(MarcCore::TextOut& out, MarcCore::Span<char> piece) {
    bool ascii = true;
    for (qsizetype i = 0; i < piece.n; ++i)
      if (uchar(piece.p[i]) >= 0x80) {
        ascii = false;
        break;
      }
    if (ascii) {
      out.put(piece.p, piece.n);
    } else if (utf8) {
      QChar* p = out.room(dec.requiredSpace(piece.n));
      out.done(dec.appendToBuffer(p, QByteArrayView(piece.p, piece.n)));
      dec.resetState();
    } else {
      const QString s = TextCodec::fromAnsi(QByteArrayView(piece.p, piece.n));
      QChar* p = out.room(s.size());
      std::copy(s.cbegin(), s.cend(), p);
      out.done(p + s.size());
    }
  }
};

QString decodeText(QByteArrayView bytes, Encoding cp) {
  return isUtf8(cp) ? QString::fromUtf8(bytes) : TextCodec::fromAnsi(bytes);
}

// The ISO form of a text in the record's code page: every field encoded on its own, so that the directory
// counts exactly the bytes that follow.
QByteArray textToIsoBytes(QStringView text, Encoding cp, QString& error) {
  thread_local MarcCore::TextLayout lay;
  QByteArray data;
  auto measure = [&](QStringView field) {
    const QByteArray b = isUtf8(cp) ? field.toUtf8() : TextCodec::toAnsi(field);
    data += b;
    return b.size();
  };
  if (!MarcCore::layoutText(text, measure, lay, error)) return {};
  const QString header = MarcCore::isoHeader(lay);
  if (!MarcCore::headerIsAscii(lay, header, error)) return {};
  QByteArray iso = header.toLatin1();
  iso.reserve(iso.size() + data.size() + 1);
  iso += data;
  MarcCore::textToCtrl(iso.data(), iso.size());
  iso += char(0x1D);
  return iso;
}

bool readIso(const QByteArray& bytes, Encoding cp, QString& raw, std::vector<qsizetype>* starts = nullptr) {
  PieceDecoder decode{isUtf8(cp)};
  return MarcCore::isoToText(MarcCore::span(QByteArrayView(bytes)), decode, raw, starts);
}

}  // namespace

RTMARC::RTMARC(const QByteArray& cStr, TextCodec::Encoding codePage) : FCodePage(codePage) {
  try {
    if (cStr.isEmpty()) return;
    if (MarcCore::looksIso(MarcCore::span(QByteArrayView(cStr)))) {
      FMarcStr = cStr;
      readIso(cStr, codePage, FRawMarc);
    } else {
      const QString text = decodeText(cStr, codePage);
      FRawMarc = MarcCtrlToText(text);
      FMarcStr = textToIsoBytes(text, codePage, FIsoError);
    }
  } catch (...) {
  }
}

RTMARC RTMARC::CreateInsertTag(const QByteArray& cStr, TextCodec::Encoding codePage) {
  RTMARC r;
  r.FCodePage = codePage;
  try {
    const QList<QByteArray> parts = cStr.split('|');
    QList<QByteArray> kept;
    for (const QByteArray& p : parts)
      if (!p.isEmpty()) kept.append(p);
    if (kept.isEmpty()) return r;
    r.FMarcStr = kept[0];
    if (kept.size() < 5) return r;
    QString raw;
    std::vector<qsizetype> starts;
    if (!readIso(kept[0], codePage, raw, &starts)) return r;
    MarcCore::insertTag(raw, starts, Trim(decodeText(kept[1], codePage)), decodeText(kept[2], codePage),
                        decodeText(kept[3], codePage), Trim(decodeText(kept[4], codePage)), r.FRawMarc);
  } catch (...) {
  }
  return r;
}

QString RTMARC::GetTagItem(const QString& Tag, bool lOffSub) const {
  return MarcCore::tagLine(FRawMarc, Tag, lOffSub);
}

QString RTMARC::GetTagItem(const QString& Tag, const QString& sSub, bool lStdSub) const {
  return MarcCore::tagValue(FRawMarc, Tag, sSub, lStdSub);
}

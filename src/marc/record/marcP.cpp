#include "marcP.h"

#include <cstring>

#include "AppError.h"
#include "TextUtil.h"
#include "marcCore.h"

namespace {

QString replaceEach(QString text, std::initializer_list<std::pair<char16_t, char16_t>> pairs) {
  for (auto [from, to] : pairs) text.replace(QChar(from), QChar(to));
  return text;
}

}  // namespace

QString MarcCtrlToText(QString text) {
  MarcCore::ctrlToText(text.data(), text.size());
  return text;
}

QString ZeroPad(qint64 number, int width) {
  const QString digits = QString::number(number);
  return QStringLiteral("00000").left(std::max<qsizetype>(0, width - digits.size())) + digits;
}

QString RawMarcToDisplay(QString text) {
  using namespace MarcMark;
  return replaceEach(std::move(text),
                     {{SubfieldText, SubfieldDisplay}, {FieldText, FieldDisplay}, {RecordText, RecordDisplay}});
}

QString DisplayToRawMarc(QString text) {
  using namespace MarcMark;
  return replaceEach(std::move(text),
                     {{SubfieldDisplay, SubfieldText}, {FieldDisplay, FieldText}, {RecordDisplay, RecordText}});
}

QString MarcRecordText::GetTagItem(const QString& Tag, bool lOffSub) const {
  return MarcCore::tagLine(FRawMarc, Tag, lOffSub);
}

QString MarcRecordText::GetTagItem(const QString& Tag, const QString& sSub, bool lStdSub) const {
  return MarcCore::tagValue(FRawMarc, Tag, sSub, lStdSub);
}

TMARC::TMARC(const QString& cStr) {
  MarcCore::buildRecord(cStr, [](QStringView data) { return data.size(); }, FMarcStr, FRawMarc, FIsoError);
}

TMARC TMARC::CreateInsertTag(const QString& cStr) {
  TMARC r;
  MarcCore::buildInsertTag(cStr, r.FMarcStr, r.FRawMarc);
  return r;
}

namespace MarcCore {

bool isoTextToRaw(QStringView v, QString& raw, std::vector<qsizetype>* lineStarts) {
  auto copy = [](TextOut& out, Span<char16_t> piece) {
    QChar* p = out.room(piece.n);
    std::memcpy(static_cast<void*>(p), piece.p, piece.n * sizeof(char16_t));
    out.done(p + piece.n);
  };
  return isoToText(span(v), copy, raw, lineStarts);
}

void buildInsertTag(const QString& text, QString& marcStr, QString& raw) {
  try {
    const QStringList parts = text.split(u'|', Qt::SkipEmptyParts);
    if (parts.isEmpty()) return;
    marcStr = parts[0];
    if (parts.size() < 5) return;
    QString r;
    std::vector<qsizetype> starts;
    if (!isoTextToRaw(parts[0], r, &starts)) return;
    insertTag(r, starts, Trim(parts[1]), parts[2], parts[3], Trim(parts[4]), raw);
  } catch (...) {
  }
}

void ctrlToText(QChar* p, qsizetype n) {
  for (qsizetype i = 0; i < n; ++i) {
    switch (p[i].unicode()) {
      case 0x1F: p[i] = u'$'; break;
      case 0x1E: p[i] = u'%'; break;
      case 0x1D: p[i] = u'&'; break;
      default: break;
    }
  }
}

QString isoHeader(const TextLayout& lay) {
  QString h(lay.base, Qt::Uninitialized);
  QChar* p = h.data();
  auto digits = [&](qint64 v, int width) {
    for (int i = width - 1; i >= 0; --i) {
      p[i] = QChar(u'0' + char16_t(v % 10));
      v /= 10;
    }
    p += width;
  };
  auto put = [&](QStringView s) {
    for (QChar c : s) *p++ = c;
  };
  auto leaderPart = [&](qsizetype from, qsizetype count) {
    for (qsizetype i = from; i < from + count; ++i) *p++ = i < lay.leader.size() ? lay.leader[i] : QChar(u' ');
  };
  digits(lay.recordLength, 5);
  leaderPart(0, 3);
  put(u"  22");
  digits(lay.base, 5);
  leaderPart(3, 2);
  put(u" 4500");
  qint64 pos = 0;
  for (const TextField& f : lay.fields) {
    for (qsizetype i = 0; i < 3; ++i) *p++ = i < f.tag.size() ? f.tag[i] : QChar(u' ');
    digits(f.length, 4);
    digits(pos, 5);
    pos += f.length;
  }
  *p++ = QChar(0x1E);
  return h;
}

bool headerIsAscii(const TextLayout& lay, const QString& header, QString& error) {
  for (qsizetype i = 0; i < header.size(); ++i) {
    if (header[i].unicode() < 0x80) continue;
    if (i < 24)
      error = QStringLiteral("리더 \"%1\"에 ASCII가 아닌 문자가 있어 ISO 2709 레코드를 만들 수 없습니다.")
                  .arg(lay.leader.toString());
    else
      error = QStringLiteral("태그 \"%1\"에 ASCII가 아닌 문자가 있어 ISO 2709 레코드를 만들 수 없습니다.")
                  .arg(lay.fields[(i - 24) / 12].tag.toString());
    return false;
  }
  return true;
}

QString tagLine(QStringView raw, QStringView tag, bool offSub) {
  QStringView found;
  bool any = false;
  forEachLine(raw, [&](QStringView line) {
    if (line.first(std::min<qsizetype>(3, line.size())) == tag) {
      found = line;
      any = true;
      return false;
    }
    return true;
  });
  if (!any) return {};
  if (!offSub) return found.toString();
  const bool iso = found.contains(QChar(0x1F));
  const QChar sub = iso ? QChar(0x1F) : QChar(u'$');
  const QChar end = iso ? QChar(0x1E) : QChar(u'%');
  QString out;
  for (qsizetype i = 5; i < found.size(); ++i) {
    const QChar c = found[i];
    if (c == end) break;
    if (c == sub) {
      out += u' ';
      ++i;  // the code goes with its mark
    } else {
      out += c;
    }
  }
  return out;
}

QString tagValue(QStringView raw, QStringView tag, QStringView sub, bool stdSub) {
  const QChar sm = stdSub ? QChar(0x1F) : QChar(u'$');
  const QChar fm = stdSub ? QChar(0x1E) : QChar(u'%');
  const QChar rm = stdSub ? QChar(0x1D) : QChar(u'&');
  const QString line = tagLine(raw, tag, false);
  if (line.isEmpty()) return {};
  QString start(sm);
  start += sub;
  qsizetype i = line.indexOf(start);
  if (i < 0) return {};
  const bool keepComma = tag == u"300" && (sub == u"a" || sub == u"b");
  const bool yearOnly = tag == u"260" && sub == u"c";
  const bool isbn = tag == u"020" && (sub == u"a" || sub == u"z");
  const bool title = tag == u"245";
  QString out;
  out.reserve(line.size() - i);
  const qsizetype n = line.size();
  while (i < n) {
    const QChar c = line[i];
    const char16_t u = c.unicode();
    if (c == fm) {
      ++i;
      continue;
    }
    if (c == sm) {
      const QStringView rest = QStringView(line).sliced(i + 1);
      if (rest.startsWith(sub)) {
        i += 1 + std::max<qsizetype>(1, sub.size());
        continue;
      }
      if (title && !rest.isEmpty() && (rest[0] == u'b' || rest[0] == u'x')) {
        i += 2;
        continue;
      }
      break;
    }
    ++i;
    if (yearOnly) {
      if ((u >= '0' && u <= '9') || u == '-') out += c;
    } else if (isbn) {
      if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
        out += c;
      else
        break;
    } else if (u > 255 || !(u == '/' || u == ':' || u == ';' || (u == ',' && !keepComma))) {
      out += c;
    }
  }
  if (!out.isEmpty() && out.back() == rm) out.chop(1);
  return out;
}

bool insertTag(const QString& raw, const std::vector<qsizetype>& lineStarts, const QString& tag,
               const QString& ind1, const QString& ind2, const QString& data, QString& out) {
  int newTag = 0;
  if (!TryStrToInt(tag, newTag)) return false;
  QStringList lines;
  for (size_t i = 0; i < lineStarts.size(); ++i) {
    const qsizetype end = (i + 1 < lineStarts.size() ? lineStarts[i + 1] : raw.size()) - 2;
    lines.append(raw.mid(lineStarts[i], end - lineStarts[i]));
  }
  const QString line = tag + (ind1.isEmpty() ? QStringLiteral(" ") : ind1) +
                       (ind2.isEmpty() ? QStringLiteral(" ") : ind2) + data + u'%';
  qsizetype at = lines.size();  // no greater tag: the new field goes last
  for (qsizetype i = 1; i < lines.size(); ++i) {
    int t = 0;
    if (!TryStrToInt(lines[i].left(3), t)) return false;
    if (t > newTag) {
      at = i;
      break;
    }
  }
  lines.insert(at, line);
  out = MarcCtrlToText(JoinLines(lines));
  return true;
}

}  // namespace MarcCore

/*
 * Converts records between three notations: the ISO control marks, the tagged text form with "$",
 * "%", "&", and the editors' on-screen form with "▼", "▲", "↔". It also fills record objects from
 * either ISO or text input. Data bound for the text form passes through MarcDataToText, which
 * moves data copies of the three signs to the units from MarcCore::kWideFirst so they cannot act
 * as marks; the line readers and writers undo and redo that swap alongside the on-screen "\"
 * escapes. Typed text is normalised in a fixed order: on-screen lines are read first, then pieces
 * are cleaned, then field ends are joined. MarcRecordText::build fills FMarcStr and FRawMarc, and
 * the GetTagItem look-ups read FRawMarc.
 */
#include "marc/record/marcP.h"

#include "platform/AppError.h"
#include "platform/TextUtil.h"
#include "marc/record/marcCore.h"

namespace {

// Pairs are applied one after another over the whole text; no target here is a later source, so
// the order does not matter in either caller.
QString replaceEach(QString text, std::initializer_list<std::pair<char16_t, char16_t>> pairs) {
  for (auto [from, to] : pairs) text.replace(QChar(from), QChar(to));
  return text;
}

QString unitsText(MarcCore::Span<char16_t> s) { return MarcCore::view(s).toString(); }

}  // namespace

QString MarcCtrlToText(QString text) {
  // Writing through data() detaches the shared buffer; ctrlToText then rewrites the marks in
  // place, so the length stays the same.
  if (MarcCore::hasCtrlMarks(text.utf16(), text.size()))  // else the text is shared, not copied
    MarcCore::ctrlToText(reinterpret_cast<char16_t*>(text.data()), text.size());
  return text;
}

QString ZeroPad(qint64 number, int width) {
  const QString digits = QString::number(number);
  // The pad is a prefix of the five-zero literal, with its length clamped at zero: ZeroPad(42, 5)
  // takes left(3) and gives "00042", and ZeroPad(12345, 3) adds nothing.
  return QStringLiteral("00000").left(std::max<qsizetype>(0, width - digits.size())) + digits;
}

QString MarcDataToText(QStringView value) {
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const char16_t c = value[i].unicode();
    // The unsigned subtraction makes one test cover "$", "%" and "&": "%" (0x25) gives k = 1 and
    // becomes kWideFirst + 1, while "#" (0x23) wraps to a huge value and fails.
    if (const unsigned k = unsigned(c) - u'$'; k <= 2) {
      out += QChar(char16_t(MarcCore::kWideFirst + k));
    } else if (c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
      out += u'|';
      // A CR LF pair yields a single bar, so "a\r\nb" becomes "a|b".
      if (c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n') ++i;
    } else if (c < 0x20 || c == 0x7F || c == 0xFEFF) {
      // A control character is no data (the ISO form's marks among them: kept, they would end a field or
      // start a subfield there); a reader of the file stops at a NUL.
    } else if (QChar::isHighSurrogate(c) && i + 1 < value.size() && QChar::isLowSurrogate(value[i + 1].unicode())) {
      // A whole surrogate pair is copied as two units; the next branch drops a lone half.
      out += QChar(c);
      out += value[++i];
    } else if (QChar::isSurrogate(c)) {
      // Half a character: UTF-8 has no form for it.
    } else {
      out += QChar(c);
    }
  }
  return out;
}

QString MarcTypedPieceToText(QStringView text) {
  QString out;
  out.reserve(text.size());
  qsizetype from = 0;
  // Running to i == size flushes the last stretch; each kept sign or break ends a stretch and is
  // copied unchanged, so "$a1\x01%" becomes "$a1%".
  for (qsizetype i = 0; i <= text.size(); ++i) {
    const bool kept = i < text.size() && (text[i] == u'$' || text[i] == u'%' || text[i] == u'&' || text[i] == u'\r' ||
                                          text[i] == u'\n');
    if (!kept && i < text.size()) continue;
    out += MarcDataToText(text.sliced(from, i - from));
    if (kept) out += text[i];
    from = i + 1;
  }
  return out;
}

QString MarcTypedToText(QStringView text) {
  // On-screen "▲" ends must become "%" first, or JoinFieldEnds would not see them as field ends.
  return JoinFieldEnds(MarcTypedPieceToText(DisplayLinesToRawMarc(text.toString())));
}

QString JoinFieldEnds(const QString& text) {
  // The layout is reused per thread to keep its buffers; splitFields refills it on each call, and
  // its spans point into text, so they are valid only within this call.
  thread_local MarcCore::TextLayout<char16_t> lay;
  const MarcCore::Span<char16_t> v = MarcCore::span(text);
  MarcCore::splitFields(v, lay);
  QString out;
  qsizetype from = 0;
  bool joined = false;
  for (size_t k = 0; k < lay.fields.size(); ++k) {
    const MarcCore::TextField<char16_t>& f = lay.fields[k];
    // Fields without inner ends are not copied here; they are part of the untouched stretch from
    // `from` that is copied before the next joined field or at the end.
    if (!f.inner) continue;
    if (!joined) out.reserve(text.size());
    joined = true;
    // The tag span points into text, so pointer difference gives the field's offset in it.
    const qsizetype start = f.tag.p - v.p;
    out += QStringView(text).sliced(from, start - from);
    out += MarcCore::view(f.tag);
    // The buffer is sized as the data's length less f.inner, and putWithoutInnerMarks writes the
    // field data into it without the inner marks.
    QString field(f.data.n - f.inner, Qt::Uninitialized);
    MarcCore::putWithoutInnerMarks(reinterpret_cast<char16_t*>(field.data()), f);
    out += field;
    if (f.addMark) out += MarcMark::FieldText;
    // The record's end stays the record's end.
    if (f.endTaken || (f.innerRecordEnd && k + 1 == lay.fields.size())) out += MarcMark::RecordText;
    // The next untouched stretch resumes after the tag and the f.lineData units of this field's
    // line.
    from = start + f.tag.n + f.lineData;
  }
  // When nothing was joined, the input itself is returned, keeping its shared buffer.
  if (!joined) return text;
  out += QStringView(text).sliced(from);
  return out;
}

QList<qsizetype> LinesWithFieldEndInside(QStringView text) {
  thread_local MarcCore::TextLayout<char16_t> lay;
  MarcCore::splitFields(MarcCore::span(text), lay);
  QList<qsizetype> lines;
  for (const MarcCore::TextField<char16_t>& f : lay.fields)
    if (f.inner) lines << f.line;
  return lines;
}

QString RawMarcToDisplay(QString text) {
  using namespace MarcMark;
  // This is a plain swap of all three signs, with no escapes and no record-end test;
  // RawMarcLineToDisplay is the escaping form for single lines.
  return replaceEach(std::move(text),
                     {{SubfieldText, SubfieldDisplay}, {FieldText, FieldDisplay}, {RecordText, RecordDisplay}});
}

QString DisplayToRawMarc(QString text) {
  using namespace MarcMark;
  return replaceEach(std::move(text),
                     {{SubfieldDisplay, SubfieldText}, {FieldDisplay, FieldText}, {RecordDisplay, RecordText}});
}

namespace {

constexpr char16_t kEscape = u'\\';
// These are the units MarcDataToText gives a data "$" and "%".
constexpr char16_t kWideDollar = MarcCore::kWideFirst, kWidePercent = MarcCore::kWideFirst + 1;

bool IsDisplaySign(char16_t c) {
  using namespace MarcMark;
  return c == SubfieldDisplay || c == FieldDisplay || c == RecordDisplay;
}

// The line without the blanks around it (units up to U+0020).
QStringView Trimmed(QStringView line) {
  qsizetype from = 0, to = line.size();
  while (from < to && line[from].unicode() <= 0x20) ++from;
  while (to > from && line[to - 1].unicode() <= 0x20) --to;
  return line.sliced(from, to - from);
}

// Three ASCII letters or digits begin the line.
bool StartsWithTag(QStringView line) {
  if (line.size() < 3) return false;
  for (qsizetype i = 0; i < 3; ++i) {
    const char16_t c = line[i].unicode();
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) return false;
  }
  return true;
}

bool IsControlTag(QStringView line) {
  // Three units are read without a size check, so callers test StartsWithTag first.
  return line[0] == u'0' && line[1] == u'0' && line[2] >= u'0' && line[2] <= u'9';
}

// Where the first of the two units stands after the tag, -1 when neither does; an escaped "▼" is data.
qsizetype FirstOf(QStringView line, char16_t a, char16_t b) {
  // Scanning starts after the tag, and an escaped "\" is skipped as a pair too, so in "\\▼" the
  // "▼" is found.
  for (qsizetype i = 3; i < line.size(); ++i) {
    const char16_t c = line[i].unicode();
    if (c == kEscape && i + 1 < line.size() && (IsDisplaySign(line[i + 1].unicode()) || line[i + 1] == kEscape)) {
      ++i;
      continue;
    }
    if (c == a || c == b) return i;
  }
  return -1;
}

// Each line of the text (line breaks as they are) mapped by f.
template <class F>
QString MapLines(const QString& text, F&& f) {
  QString out;
  out.reserve(text.size());
  qsizetype from = 0;
  // For a CR LF pair, f also gets the empty view between CR and LF; every f passed here maps an
  // empty view to empty, so both breaks survive.
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != u'\r' && text[i] != u'\n') continue;
    out += f(QStringView(text).sliced(from, i - from));
    if (i < text.size()) out += text[i];
    from = i + 1;
  }
  return out;
}

}  // namespace

QString RawMarcLineToDisplay(QString line, bool withRecordEnd) {
  using namespace MarcMark;
  const qsizetype n = line.size();
  // Only the final "&" can be the record's end: with the flag, "650 8$a소설%&" shows "▲↔", and any
  // earlier "&" stays "&".
  const qsizetype recordEnd = withRecordEnd && line.endsWith(RecordText) ? n - 1 : -1;
  // Whether what a unit shows as begins with a sign the reading takes apart: a mark, an escaped sign or "\".
  auto marked = [&](qsizetype i) {
    const char16_t c = line[i].unicode();
    return c == SubfieldText || c == FieldText || i == recordEnd || IsDisplaySign(c) || c == kEscape;
  };
  QString out;
  out.reserve(n + 4);
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = line[i].unicode();
    if (c == SubfieldText) {
      out += SubfieldDisplay;
    } else if (c == FieldText) {
      out += FieldDisplay;
    } else if (i == recordEnd) {
      out += RecordDisplay;
    } else if (c == kWideDollar) {
      out += SubfieldText;
    } else if (c == kWidePercent) {
      out += FieldText;
    } else if (IsDisplaySign(c)) {
      out += kEscape;
      out += QChar(c);
    } else if (c == kEscape && i + 1 < n && marked(i + 1)) {
      out += kEscape;
      out += kEscape;
    } else {
      out += QChar(c);
    }
  }
  return out;
}

QString DisplayLineToRawMarc(QStringView line) {
  using namespace MarcMark;
  QString out;
  out.reserve(line.size());
  for (qsizetype i = 0; i < line.size(); ++i) {
    const char16_t c = line[i].unicode();
    // Escape pairs are checked first, so "\▲" yields a data "▲" rather than a field end.
    if (c == kEscape && i + 1 < line.size() && (IsDisplaySign(line[i + 1].unicode()) || line[i + 1] == kEscape)) {
      out += line[++i];
    } else if (c == SubfieldDisplay) {
      out += SubfieldText;
    } else if (c == FieldDisplay) {
      out += FieldText;
    } else if (c == RecordDisplay) {
      out += RecordText;
    } else if (c == SubfieldText) {
      // An on-screen "$" is data, so it takes the wide unit and cannot act as a mark in the text
      // form; "&" falls through unchanged.
      out += QChar(kWideDollar);
    } else if (c == FieldText) {
      out += QChar(kWidePercent);
    } else {
      out += QChar(c);
    }
  }
  return out;
}

namespace {
// The "%"s of a line that more of its field follows up to the "%" closing the line (PercentInsideField), in
// order; none when the line is no field or does not close with a "%".
QList<qsizetype> PercentsInside(QStringView line) {
  using namespace MarcMark;
  // The "000" leader line is never a field here.
  if (!StartsWithTag(line) || line.startsWith(u"000")) return {};
  // The closing "%": after it only blanks and a record end.
  qsizetype end = line.size();
  while (end > 0 && (line[end - 1].unicode() <= 0x20 || line[end - 1] == RecordText)) --end;
  // The closing "%" must stand after the tag.
  if (end <= 3 || line[end - 1] != FieldText) return {};
  --end;
  QList<qsizetype> inside;
  // Walked from the closing end back: a "%" is inside when a character of the field, not a blank, another
  // end or a record end, stands between it and the closing one.
  bool more = false;
  // For "500  $a50% 할인%" the closing sign is at 13; walking back, "인" sets more, so the "%" at 9
  // is inside. In "500  $a주기%%" nothing stands between them, so no "%" is inside.
  for (qsizetype i = end - 1; i >= 3; --i) {
    const QChar c = line[i];
    if (c == FieldText) {
      // Prepending keeps the positions in line order while walking backwards.
      if (more) inside.prepend(i);
    } else if (c.unicode() > 0x20 && c != RecordText) {
      more = true;
    }
  }
  return inside;
}
}  // namespace

qsizetype PercentInsideField(QStringView line) {
  const QList<qsizetype> inside = PercentsInside(line);
  return inside.isEmpty() ? -1 : inside.first();
}

QString PercentInsideAsData(QStringView line) {
  QString out = line.toString();
  // The copy has the line's length, so the positions found in line index it directly.
  for (qsizetype at : PercentsInside(line)) out[at] = QChar(kWidePercent);
  return out;
}

QStringList LinesWithPercentInside(const QString& text) {
  QStringList lines;
  for (const QString& line : SplitLines(text))
    if (PercentInsideField(line) >= 0) lines << Trim(line);
  return lines;
}

QString WithPercentInsideAsData(const QString& text) {
  // MapLines keeps every line break, so only the affected "%"s change.
  return MapLines(text, [](QStringView line) { return PercentInsideAsData(line); });
}

bool SpellsRawMarcLine(QStringView line) {
  using namespace MarcMark;
  line = Trimmed(line);
  if (!StartsWithTag(line) || line.startsWith(u"000")) return false;
  // A "%" that more of the field follows could be data or the field's end: such a line is no line of the
  // text form here, and the editors read its "%" as data and ask about the field it makes.
  if (PercentInsideField(line) >= 0) return false;
  QStringView body = line;
  if (body.endsWith(RecordText)) body.chop(1);
  // After one trailing "&" is dropped, the line must end in "%" and hold no other "%".
  if (!body.endsWith(FieldText) || body.count(FieldText) != 1) return false;
  // Control fields carry no subfield, so the tag and the closing "%" are enough.
  if (IsControlTag(line)) return true;
  const qsizetype sub = FirstOf(line, SubfieldText, SubfieldDisplay);
  // The first mark must be "$" at 3 to 5 (the tag plus at most two indicators) and be followed by
  // a code before the closing "%": "650 8$a소설%" passes, "245  $%" fails.
  return sub >= 3 && sub <= 5 && line[sub] == SubfieldText && sub + 1 < body.size() - 1;
}

bool SpellsDisplayLine(QStringView line) {
  using namespace MarcMark;
  line = Trimmed(line);
  if (!StartsWithTag(line) || line.startsWith(u"000")) return false;
  // Lines ending as text-form lines do belong to the text form, so they are not read as on-screen
  // lines.
  if (line.endsWith(FieldText) || line.endsWith(u"%&")) return false;
  if (IsControlTag(line)) {
    QStringView body = line;
    // An escaped "\↔" or "\▲" is data, so it neither counts as the record end nor closes the
    // control field.
    if (body.endsWith(RecordDisplay) && !(body.size() > 1 && body[body.size() - 2] == kEscape)) body.chop(1);
    return body.endsWith(FieldDisplay) && !(body.size() > 1 && body[body.size() - 2] == kEscape);
  }
  const qsizetype sub = FirstOf(line, SubfieldText, SubfieldDisplay);
  // A "$" found first means the line is text form; only an unescaped "▼" at 3 to 5 qualifies.
  return sub >= 3 && sub <= 5 && line[sub] == SubfieldDisplay;
}

QString DisplayTypedToRawMarc(QString text) {
  return MapLines(text, [](QStringView line) {
    return SpellsRawMarcLine(line) ? line.toString() : DisplayLineToRawMarc(line);
  });
}

QString DisplayLinesToRawMarc(const QString& text) {
  // Most texts hold no on-screen mark at all.
  if (!text.contains(MarcMark::SubfieldDisplay) && !text.contains(MarcMark::FieldDisplay)) return text;
  return MapLines(text, [](QStringView line) {
    return SpellsDisplayLine(line) ? DisplayLineToRawMarc(line) : line.toString();
  });
}

QString RawMarcLinesToDisplay(const QString& text) {
  return MapLines(text, [](QStringView line) {
    if (!SpellsRawMarcLine(line)) return line.toString();
    const QString field = Trimmed(line).toString();
    // The blanks around the field are dropped, and a trailing "&" shows as "↔".
    return RawMarcLineToDisplay(field, field.endsWith(MarcMark::RecordText));
  });
}

QString MarcRecordText::GetTagItem(const QString& Tag, bool lOffSub) const {
  MarcCore::Span<char16_t> line;
  // Only the first line of the tag is used; an absent tag gives an empty string.
  if (!MarcCore::findLine(MarcCore::span(FRawMarc), MarcCore::span(Tag), line)) return {};
  return lOffSub ? MarcCore::lineWithoutSubfieldMarks(MarcCore::view(line)) : unitsText(line);
}

QString MarcRecordText::GetTagItem(const QString& Tag, const QString& sSub, bool lStdSub) const {
  MarcCore::Span<char16_t> line;
  if (!MarcCore::findLine(MarcCore::span(FRawMarc), MarcCore::span(Tag), line)) return {};
  return MarcCore::subfieldValue(MarcCore::view(line), Tag, sSub, lStdSub);
}

// Empty text leaves every member empty. Exceptions are swallowed, which keeps the constructors
// non-throwing, but it can leave the members partly filled.
void MarcRecordText::build(const QString& text, qsizetype (*measure)(QStringView), bool asciiHeader) {
  try {
    if (text.isEmpty()) return;
    const auto v = MarcCore::span(text);
    if (MarcCore::isIso(v)) {
      FMarcStr = text;
      MarcCore::isoToText(v, FRawMarc);
    } else {
      // FRawMarc gets the mark-converted text, while textToIso still reads the span of the text as
      // given.
      FRawMarc = MarcCtrlToText(text);
      // The callback adapts measure to spans, so the ISO lengths count what the caller's measure
      // counts.
      auto units = [&](MarcCore::Span<char16_t> s) { return measure(MarcCore::view(s)); };
      FMarcStr = MarcCore::textToIso(v, units, unitsText, FIsoError, asciiHeader, MarcCore::Units::Utf16, &FIsoNotes);
    }
  } catch (...) {
  }
}

void MarcRecordText::buildInsertTag(const QString& text) {
  try {
    QString iso, tag, ind1, ind2, data;
    // The first piece becomes FMarcStr even when fewer than five pieces come, and then nothing
    // else changes.
    const bool complete = MarcCore::insertTagParts(text, iso, tag, ind1, ind2, data);
    FMarcStr = iso;
    if (!complete) return;
    QString raw;
    std::vector<qsizetype> starts;
    // starts receives where each text line begins, so linesAt can cut raw into its lines.
    if (!MarcCore::isoToText(MarcCore::span(iso), raw, &starts)) return;
    MarcCore::insertTag(MarcCore::linesAt<char16_t>(raw, starts, unitsText), tag, ind1, ind2, data, FRawMarc);
  } catch (...) {
  }
}

TMARC::TMARC(const QString& cStr) {
  // Lengths count UTF-16 units, and the header is not forced to ASCII.
  build(cStr, [](QStringView data) { return data.size(); }, false);
}

TMARC TMARC::CreateInsertTag(const QString& cStr) {
  TMARC r;
  r.buildInsertTag(cStr);
  return r;
}

namespace MarcCore {

QString FieldNoteText(FieldNote note, const QString& tag, const QString& what) {
  // Each note kind maps to one user message with the tag and text filled in; any other value gives
  // an empty string.
  switch (note) {
    case FieldNote::BadTag:
      return QStringLiteral("「%1%2」: 태그가 세 자리 숫자나 영문자가 아니어서 이 필드를 넣지 않았습니다.").arg(tag, what);
    case FieldNote::NoSubfield:
      return QStringLiteral("%1 필드 「%1%2」: 서브필드가 없어 이 필드를 넣지 않았습니다.").arg(tag, what);
    case FieldNote::OutsideSubfields:
      return QStringLiteral("%1 필드: 지시기호와 첫 서브필드 사이의 「%2」를 넣지 않았습니다.").arg(tag, what);
    case FieldNote::Indicators:
      return QStringLiteral("%1 필드: 지시기호 「%2」 가운데 숫자, 영문자, 공백이 아닌 것은 공백으로 썼습니다.").arg(tag, what);
  }
  return {};
}

QString lineWithoutSubfieldMarks(QStringView line) {
  // The marks are chosen by whether an ISO subfield mark appears anywhere in the line.
  const bool iso = line.contains(QChar(0x1F));
  const QChar sub = iso ? QChar(0x1F) : QChar(u'$');
  const QChar end = iso ? QChar(0x1E) : QChar(u'%');
  QString out;
  // Scanning starts at 5, past the tag and two indicators: "650 8$a소설%" gives " 소설".
  for (qsizetype i = 5; i < line.size(); ++i) {
    const QChar c = line[i];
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

QString subfieldValue(QStringView line, QStringView tag, QStringView sub, bool stdSub) {
  const QChar sm = stdSub ? QChar(0x1F) : QChar(u'$');
  const QChar fm = stdSub ? QChar(0x1E) : QChar(u'%');
  const QChar rm = stdSub ? QChar(0x1D) : QChar(u'&');
  // The first mark followed by the code.
  qsizetype i = -1;
  // The value starts at the first mark followed by the code; absent, the result is empty.
  for (qsizetype at = line.indexOf(sm); at >= 0; at = line.indexOf(sm, at + 1)) {
    if (line.sliced(at + 1).startsWith(sub)) {
      i = at;
      break;
    }
  }
  if (i < 0) return {};
  const bool keepComma = tag == u"300" && (sub == u"a" || sub == u"b");
  const bool yearOnly = tag == u"260" && sub == u"c";
  const bool isbn = tag == u"020" && (sub == u"a" || sub == u"z");
  const bool title = tag == u"245";
  bool endsWithMark = false;  // the last unit taken is the record-end sign itself, not a data "＆"
  const qsizetype n = line.size();
  // The value is never longer than the rest of the line, so the buffer is filled once and
  // truncated at the end.
  QString out(n - i, Qt::Uninitialized);
  QChar* const first = out.data();
  QChar* d = first;
  while (i < n) {
    const QChar c = line[i];
    const char16_t u = c.unicode();
    // Field marks are skipped rather than ending the value.
    if (c == fm) {
      ++i;
      continue;
    }
    if (c == sm) {
      const QStringView rest = line.sliced(i + 1);
      if (rest.startsWith(sub)) {
        // A repeat of the same code continues the value, skipping the mark and at least one code
        // unit.
        i += 1 + std::max<qsizetype>(1, sub.size());
        continue;
      }
      // In 245, "$b" and "$x" are joined into the value too; any other mark ends it.
      if (title && !rest.isEmpty() && (rest[0] == u'b' || rest[0] == u'x')) {
        i += 2;
        continue;
      }
      break;
    }
    ++i;
    // Only digits and "-" are kept, so "$c2000." gives "2000".
    if (yearOnly) {
      if ((u >= '0' && u <= '9') || u == '-') *d++ = c;
    } else if (isbn) {
      // The ISBN stops at its first unit that is not a letter or digit: "$a8912345678 (pbk.)"
      // gives "8912345678".
      if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
        *d++ = c;
      else
        break;
    } else if (u > 255 || !(u == '/' || u == ':' || u == ';' || (u == ',' && !keepComma))) {
      // The value leaves the text form: a sign of the data is the ASCII one again.
      const unsigned k = u - kWideFirst;
      *d++ = k <= 2 ? QChar(char16_t(u'$' + k)) : c;
      endsWithMark = c == rm;
    }
  }
  // Only a plain record-end sign at the very end is trimmed; a data "＆" mapped to "&" is kept.
  if (endsWithMark && d != first && d[-1] == rm) --d;
  out.truncate(d - first);
  return out;
}

bool insertTagParts(const QString& text, QString& iso, QString& tag, QString& ind1, QString& ind2, QString& data) {
  // Empty pieces are dropped before the count, so an empty piece shifts the ones after it.
  const QStringList parts = text.split(u'|', Qt::SkipEmptyParts);
  if (!parts.isEmpty()) iso = parts[0];
  if (parts.size() < 5) return false;
  tag = Trim(parts[1]);
  ind1 = parts[2];
  ind2 = parts[3];
  data = Trim(parts[4]);
  return true;
}

bool insertTag(QStringList lines, const QString& tag, const QString& ind1, const QString& ind2,
               const QString& data, QString& out) {
  int newTag = 0;
  // A tag that is not an integer fails, and out is left unchanged.
  if (!TryStrToInt(tag, newTag)) return false;
  // A missing indicator is written as a blank.
  const QString line = tag + (ind1.isEmpty() ? QStringLiteral(" ") : ind1) +
                       (ind2.isEmpty() ? QStringLiteral(" ") : ind2) + data + u'%';
  qsizetype at = lines.size();  // no greater tag: the new field goes last
  for (qsizetype i = 1; i < lines.size(); ++i) {
    int t = 0;
    if (!TryStrToInt(lines[i].left(3), t)) return false;
    // The field goes before the first greater tag, after any equal ones: with 020, 245 and 650, a
    // 500 lands before 650.
    if (t > newTag) {
      at = i;
      break;
    }
  }
  lines.insert(at, line);
  // The lines are joined and any ISO marks are turned into text-form signs.
  out = MarcCtrlToText(JoinLines(lines));
  return true;
}

}  // namespace MarcCore

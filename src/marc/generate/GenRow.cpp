#include "marc/generate/GenRow.h"

#include "platform/AppError.h"
#include "platform/TextUtil.h"

ColumnIndex::ColumnIndex(const QStringList& names) : names_(names) {
  for (int i = 0; i < names.size(); ++i) byName_.insert(names[i].toUpper(), i);
}

int ColumnIndex::at(const char* name) const {
  if (const auto it = byLiteral_.constFind(name); it != byLiteral_.cend()) return *it;
  const int i = byName_.value(QString::fromLatin1(name).toUpper(), -1);
  if (i < 0) throw AppError(QStringLiteral("%1: 열 %2 이(가) 없습니다.").arg(table_, QString::fromLatin1(name)));
  byLiteral_.insert(name, i);
  return i;
}

BookRow::BookRow(std::shared_ptr<const ColumnIndex> index, QStringList values)
    : index_(std::move(index)), values_(std::move(values)) {
  if (values_.size() < index_->names().size())
    throw AppError(QStringLiteral("%1: 열 %2개에 값 %3개").arg(index_->table()).arg(index_->names().size()).arg(values_.size()));
}

const QString& BookRow::stored(const char* column) const { return values_.at(index_->at(column)); }

QString BookRow::value(const char* column) const { return Trim(stored(column)); }

namespace GenText {

QStringList SplitPieces(const QString& text, QChar separator) {
  QStringList out;
  QString piece;
  const auto flush = [&] {
    if (!piece.isEmpty()) out << piece;
    piece.clear();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == separator || c == u'\r' || c == u'\n') {
      flush();
    } else if (c == u'\'' || c == u'"') {
      // A quoted stretch runs to its closing quote (or the end) and stays whole, quotes included.
      const qsizetype close = text.indexOf(c, i + 1);
      const qsizetype end = close < 0 ? text.size() : close + 1;
      piece += QStringView(text).mid(i, end - i);
      i = end - 1;
    } else {
      piece += c;
    }
  }
  flush();
  return out;
}

QString Field008(const QDate& today, const QString& date1, const QString& place, QChar illustration,
                 const QString& positions29to34, const QString& language) {
  QString s = QStringLiteral("008");
  s += today.toString(QStringLiteral("yyMMdd"));
  s += u's';
  s += date1;
  s += QStringLiteral("    ");
  s += place.leftJustified(3, u' ', true);
  s += illustration;
  s += QString(10, u' ');
  s += positions29to34;
  s += language.leftJustified(3, u' ', true);
  s += QStringLiteral("  %");
  return s;
}

QString Korean29to34(bool index) { return QStringLiteral("00") + (index ? u'1' : u'0') + QStringLiteral("   "); }

QString Other29to34() { return QStringLiteral("000 0 "); }

QString Field005(const QDateTime& now) {
  return QStringLiteral("005") + now.toString(QStringLiteral("yyyyMMddHHmmss")) + u'%';
}

void JoinCellBreaks(QStringList& lines) {
  for (QString& l : lines)
    if (l.contains(QStringLiteral("\r\n"))) l.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
}

qint64 RoundHalfEven(qint64 numerator, qint64 denominator) {
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  qint64 q = numerator / denominator;
  qint64 r = numerator % denominator;
  if (r < 0) {  // floor division
    --q;
    r += denominator;
  }
  if (2 * r > denominator || (2 * r == denominator && q % 2 != 0)) ++q;
  return q;
}

}  // namespace GenText

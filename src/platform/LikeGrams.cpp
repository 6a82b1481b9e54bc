#include "platform/LikeGrams.h"

namespace {
// More pairs narrow the candidates little and cost the server a join each.
constexpr qsizetype kMaxGrams = 6;

bool IsWildcard(char32_t c) { return c == U'%' || c == U'_'; }
}  // namespace

QStringList LikeGrams(const QString& pattern) {
  // Code points, as the server counts characters.
  const QList<uint> text = pattern.toUcs4();
  QStringList all;
  qsizetype runStart = 0;
  auto takeRun = [&](qsizetype end) {
    for (qsizetype i = runStart; i + 1 < end; ++i) {
      if (text[i] == U' ' || text[i + 1] == U' ') continue;
      const char32_t pair[2] = {text[i], text[i + 1]};
      const QString g = QString::fromUcs4(pair, 2);
      if (!all.contains(g)) all << g;
    }
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (IsWildcard(text[i])) {
      takeRun(i);
      runStart = i + 1;
    } else if (text[i] == U'\\') {
      // An escaped character is plain under the server's default escape and a wildcard without one:
      // it belongs to no pair either way.
      takeRun(i);
      runStart = i + 2;
      ++i;
    }
  }
  takeRun(text.size());
  if (all.size() <= kMaxGrams) return all;
  QStringList spread;
  for (qsizetype k = 0; k < kMaxGrams; ++k) spread << all[k * (all.size() - 1) / (kMaxGrams - 1)];
  return spread;
}

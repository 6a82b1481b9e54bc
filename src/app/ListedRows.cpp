#include "app/ListedRows.h"

#include <QRegularExpression>
#include <algorithm>

#include "app/FormEditShared.h"

namespace FormEdit {

namespace {
// The name a select expression gives its column: the word that ends it, without a table's alias.
QString SelectedName(const QString& expression) {
  QString name = expression.trimmed();
  name = name.mid(name.lastIndexOf(QRegularExpression(QStringLiteral("\\s"))) + 1);
  return name.mid(name.lastIndexOf(u'.') + 1);
}

int IndexOfName(const QStringList& names, const QString& name) {
  for (int i = 0; i < names.size(); ++i)
    if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}
}  // namespace

ListedColumns::ListedColumns(Table table, const QStringList& selected, const QString& alias)
    : table_(table), selected_(selected) {
  const Rule& r = Of(table);
  QStringList names;
  for (const QString& e : selected) names << SelectedName(e);
  // Read after the list's own columns: each, once, where the list lacks it; as the server writes it out (a
  // time as "yyyy-mm-dd hh:nn:ss"), the text its state is made of, which costs no conversion on the way.
  auto place = [&](const QString& column) {
    int at = IndexOfName(names, column);
    if (at < 0) {
      at = static_cast<int>(names.size());
      names << column;
      added_ << QStringLiteral("cast(%1 as char) %2").arg(Qualified(alias, column), column);
    }
    return at;
  };
  for (const Column& c : r.columns) at_ << place(c.name);
  keyAt_ = place(r.key);
  nameAt_ = place(r.nameColumn);
}

QString ListedColumns::select() const { return (selected_ + added_).join(QStringLiteral(", ")); }

ListedRows ListedColumns::take(Rows& rows) const {
  ListedRows listed(table_);
  const qsizetype own = selected_.size(), added = added_.size();
  listed.own_ = own;
  listed.addedPerRow_ = added;
  listed.at_ = at_;
  listed.keyAt_ = keyAt_;
  listed.nameAt_ = nameAt_;
  listed.added_.reserve(rows.size() * added);
  for (Row& row : rows) {
    // Moved out, last first: the values of a row's added columns stand in added_ in reverse.
    for (qsizetype i = 0; i < added; ++i) listed.added_ << (row.size() > own ? row.takeLast() : QString());
    if (row.size() > own) row.resize(own);
  }
  // Shared, not copied: the rows stay as the list reads them.
  listed.rows_ = rows;
  return listed;
}

const QString& ListedRows::readValue(qsizetype r, int column) const {
  static const QString none;
  if (column < own_) return r < rows_.size() && column < rows_.at(r).size() ? rows_.at(r).at(column) : none;
  const qsizetype at = r * addedPerRow_ + (addedPerRow_ - 1 - (column - own_));
  return column - own_ < addedPerRow_ && at < added_.size() ? added_.at(at) : none;
}

qsizetype ListedRows::rowOf(const QString& key) const {
  if (index_.isEmpty() && !rows_.isEmpty()) {
    index_.reserve(rows_.size());
    for (qsizetype r = 0; r < rows_.size(); ++r) {
      // The key column as read is its number already; anything else is made one as a form's key is.
      const QString& read = readValue(r, keyAt_);
      const bool number = !read.isEmpty() && read.size() < 19 && read.front() != u'0' &&
                          std::all_of(read.cbegin(), read.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
      const QString k = number ? read : KeyText(read);
      if (!k.isEmpty()) index_.insert(k, r);
    }
  }
  return index_.value(key, -1);
}

bool ListedRows::contains(const QString& key) const {
  if (const auto it = written_.constFind(key); it != written_.constEnd()) return !it->isEmpty();
  return rowOf(key) >= 0;
}

QStringList ListedRows::keys() const {
  rowOf(QString());
  QStringList out;
  out.reserve(index_.size());
  for (auto it = index_.constBegin(); it != index_.constEnd(); ++it) {
    const auto w = written_.constFind(it.key());
    if (w == written_.constEnd() || !w->isEmpty()) out << it.key();
  }
  for (auto it = written_.constBegin(); it != written_.constEnd(); ++it)
    if (!it->isEmpty() && !index_.contains(it.key())) out << it.key();
  return out;
}

qsizetype ListedRows::size() const {
  rowOf(QString());
  qsizetype n = index_.size();
  for (auto it = written_.constBegin(); it != written_.constEnd(); ++it) {
    const bool read = index_.contains(it.key());
    if (read && it->isEmpty()) --n;
    if (!read && !it->isEmpty()) ++n;
  }
  return n;
}

Loaded ListedRows::value(const QString& key) const {
  if (const auto it = written_.constFind(key); it != written_.constEnd()) return *it;
  const qsizetype r = rowOf(key);
  if (r < 0) return {};
  QStringList states;
  states.reserve(at_.size());
  for (int at : at_) states << Md5Of(readValue(r, at));
  return {key, readValue(r, nameAt_), states.join(u',')};
}

void ListedRows::insert(const QString& key, const Loaded& shown) {
  written_.insert(key, shown.isEmpty() ? Loaded{} : shown);
}

void ListedRows::adopt(const QString& key, const Loaded& now, const QStringList& columns) {
  if (!contains(key)) return;
  insert(key, Adopt(table_, value(key), now, columns));
}

void ListedRows::unite(const ListedRows& other) {
  if (rows_.isEmpty() && written_.isEmpty()) {
    *this = other;
    return;
  }
  // A row read again stands as read now.
  other.rowOf(QString());
  for (auto it = other.index_.constBegin(); it != other.index_.constEnd(); ++it) written_.remove(it.key());
  if (other.at_ == at_ && other.own_ == own_ && other.addedPerRow_ == addedPerRow_ && other.keyAt_ == keyAt_ &&
      other.nameAt_ == nameAt_) {
    rows_ << other.rows_;
    added_ << other.added_;
    index_.clear();
  } else {
    // Read otherwise: its rows are kept as their states.
    other.rowOf(QString());
    for (auto it = other.index_.constBegin(); it != other.index_.constEnd(); ++it)
      written_.insert(it.key(), other.value(it.key()));
  }
  for (auto it = other.written_.constBegin(); it != other.written_.constEnd(); ++it) written_.insert(it.key(), it.value());
}

}  // namespace FormEdit

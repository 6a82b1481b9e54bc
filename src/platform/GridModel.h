#pragma once
// The model: each row's cells in the text store, columns described once. A row appended from a row
// source asks it for its texts; a text set on such a row is kept in the store and marked as its own.
// Inside the grid only: windows use platform/Grid.h.
#include <QAbstractTableModel>
#include <QByteArray>
#include <QColor>
#include <QModelIndex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

#include "platform/Grid.h"
#include "platform/GridTextStore.h"

class GridModel : public QAbstractTableModel {
 public:
  static constexpr quint32 kNoSlots = 0xFFFFFFFF;
  struct Row {
    quint32 firstSlot = kNoSlots;  // the row's first slot in the pool
    quint16 width = 0;         // the row's slots
    bool checked = false;
    bool blank = false;  // stands for "no rows" (an empty listing): no check box until it gets a text
    QColor color;
    quint32 source = 0;  // 1 + index into sources; 0: the row holds its texts itself
    quint32 key = 0;     // the row's number in its source
    quint64 own = 0;     // of a source's row: the columns whose text is in the store
    quint32 tag = 0;     // the window's own note of the row (Grid::setRowTag)
  };
  struct Column {
    QString title;
    bool editable = false;
    bool numeric = false;
    Grid::Editor editor = Grid::Editor::Text;  // how an editable cell is edited
    QStringList items;
    bool filter = false;      // a filter drop-down in the title cell
    QStringList filterValues;  // offered there, when handed in
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Grid::SortMode sortMode = Grid::SortMode::Auto;
  };

  explicit GridModel(QObject* parent) : QAbstractTableModel(parent) {}

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count(); }

  // Rows as the view sees them: every stored row, or while a filter holds those it lets through.
  int count() const { return static_cast<int>(filtered ? shown.size() : rows.size()); }
  int stored(int r) const { return filtered ? shown[static_cast<size_t>(r)] : r; }
  Row& at(int r) { return rows[static_cast<size_t>(stored(r))]; }
  const Row& at(int r) const { return rows[static_cast<size_t>(stored(r))]; }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(cols.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const Row& row = at(index.row());
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        return text(row, index.column());
      case Qt::CheckStateRole:
        if (checkColumn && index.column() == 0 && !row.blank) return row.checked ? Qt::Checked : Qt::Unchecked;
        return {};
      case Qt::TextAlignmentRole:
        return QVariant::fromValue(cols[index.column()].alignment);
      case Qt::BackgroundRole:
        return row.color.isValid() ? QVariant(row.color) : QVariant();
      default:
        return {};
    }
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (!index.isValid()) return false;
    if (role == Qt::CheckStateRole && checkColumn && index.column() == 0) {
      const bool on = value.toInt() == Qt::Checked;
      setChecked(index.row(), on);
      if (userToggled) userToggled(index.row(), on);
      return true;
    }
    if (role == Qt::EditRole) {
      const QString t = value.toString();
      if (textEquals(at(index.row()), index.column(), t)) return true;
      const QString before = text(at(index.row()), index.column());
      setText(index.row(), index.column(), t);
      if (userEdited) userEdited(index.row(), index.column(), before);
      return true;
    }
    return false;
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!index.isValid()) return f;
    if (checkColumn && index.column() == 0 && !at(index.row()).blank) f |= Qt::ItemIsUserCheckable;
    if (cols[index.column()].editable) f |= Qt::ItemIsEditable;
    return f;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < static_cast<int>(cols.size()))
      return cols[section].title;
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
    return {};
  }

  // Whether the text of col is its source's, not one kept in the store.
  static bool fromSource(const Row& row, int col) { return row.source && col < kSourceCols && !(row.own >> col & 1); }

  QString text(const Row& row, int col) const {
    if (col < 0) return QString();
    if (fromSource(row, col))
      return col < static_cast<int>(cols.size()) ? sources[row.source - 1]->text(row.key, col) : QString();
    if (col >= row.width) return QString();
    return store.text(pool[row.firstSlot + static_cast<quint32>(col)]);
  }

  // Whether the text of col is empty or blanks alone, without making the text where the row holds it.
  bool blank(const Row& row, int col) const {
    if (fromSource(row, col)) {
      const QString t = text(row, col);
      return std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.unicode() <= 0x20; });
    }
    if (col < 0 || col >= row.width) return true;
    const Slot s = pool[row.firstSlot + static_cast<quint32>(col)];
    const qsizetype n = TextStore::length(s);
    const char* p = n ? store.bytes(s) : nullptr;
    for (qsizetype i = 0; i < n; ++i) {
      const char16_t c = TextStore::wide(s) ? reinterpret_cast<const char16_t*>(p)[i] : static_cast<uchar>(p[i]);
      if (c > 0x20) return false;
    }
    return true;
  }

  // Whether the row's own text of col equals t, without making the text.
  bool textEquals(const Row& row, int col, const QString& t) const {
    if (fromSource(row, col)) return text(row, col) == t;
    if (col < 0 || col >= row.width) return t.isEmpty();
    return store.equals(pool[row.firstSlot + static_cast<quint32>(col)], t);
  }

  // Puts a text into the row itself.
  void putText(Row& row, int c, QStringView t) {
    if (!t.isEmpty()) unblank(row);
    if (c >= row.width) {
      // The row's slots move to the end of the pool, room for every column.
      const int width = std::max(static_cast<int>(cols.size()), c + 1);
      const auto at = static_cast<quint32>(pool.size());
      pool.resize(pool.size() + static_cast<size_t>(width));
      if (row.width) {
        std::copy_n(pool.begin() + row.firstSlot, row.width, pool.begin() + at);
        idleSlots += row.width;
      }
      row.firstSlot = at;
      row.width = static_cast<quint16>(width);
    }
    Slot& s = pool[row.firstSlot + static_cast<quint32>(c)];
    store.drop(s);
    s = store.put(t);
    if (row.source && c < kSourceCols) row.own |= quint64(1) << c;
  }

  // Sweeps when what was written over outweighs what is live. Only between changes of the model's own
  // rows: rows still being made hold slots the sweep does not see.
  void maybeCompact() {
    if (store.wasteful() || (idleSlots > (size_t(1) << 20) && idleSlots > pool.size() / 2)) compact();
  }

  // Gives up a row's texts.
  void dropRow(const Row& row) {
    for (quint32 c = 0; c < row.width; ++c) store.drop(pool[row.firstSlot + c]);
    idleSlots += row.width;
  }

  // Copies the live texts and slots, row by row, into fresh room.
  void compact() {
    TextStore fresh;
    std::vector<Slot, LargePages<Slot>> kept;
    kept.reserve(pool.size() - idleSlots);
    for (Row& r : rows) {
      if (!r.width) continue;
      const auto at = static_cast<quint32>(kept.size());
      for (quint32 c = 0; c < r.width; ++c) kept.push_back(store.copyTo(fresh, pool[r.firstSlot + c]));
      r.firstSlot = at;
    }
    store.swap(fresh);
    pool.swap(kept);
    idleSlots = 0;
  }

  void setText(int r, int c, const QString& t) {
    putText(at(r), c, t);
    maybeCompact();
    if (quiet) return;
    const QModelIndex i = index(r, c);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
  }

  // A row given a box of its own (a blank row that is ticked, or that a listing fills).
  void unblank(Row& row) {
    if (!row.blank) return;
    row.blank = false;
    --blanks;
  }

  void setChecked(int r, bool on) {
    Row& row = at(r);
    const bool wasBlank = row.blank;
    unblank(row);
    if (row.checked == on && !wasBlank) return;
    if (row.checked != on) checked += on ? 1 : -1;
    row.checked = on;
    const QModelIndex i = index(r, 0);
    emit dataChanged(i, i, {Qt::CheckStateRole});
  }

  // Every row shown that has a box; a blank row stays without one.
  void setAllChecked(bool on) {
    if (count() == 0) return;
    for (int r = 0; r < count(); ++r) {
      Row& row = at(r);
      if (row.blank || row.checked == on) continue;
      row.checked = on;
      checked += on ? 1 : -1;
    }
    emit dataChanged(index(0, 0), index(count() - 1, 0), {Qt::CheckStateRole});
  }

  // Ticked rows among those shown, and rows shown with a box.
  int shownChecked() const {
    if (!filtered) return checked;
    int n = 0;
    for (int s : shown) n += rows[static_cast<size_t>(s)].checked;
    return n;
  }
  int shownBoxes() const {
    if (!filtered) return static_cast<int>(rows.size()) - blanks;
    int n = 0;
    for (int s : shown) n += !rows[static_cast<size_t>(s)].blank;
    return n;
  }

  // New rows are shown whatever a filter says.
  void insertEmpty(int at, int n) {
    if (n <= 0) return;
    beginInsertRows({}, at, at + n - 1);
    const int s = filtered ? (at < count() ? stored(at) : static_cast<int>(rows.size())) : at;
    rows.insert(rows.begin() + s, static_cast<size_t>(n), Row{});
    if (filtered) {
      for (int& x : shown)
        if (x >= s) x += n;
      std::vector<int> fresh(static_cast<size_t>(n));
      std::iota(fresh.begin(), fresh.end(), s);
      shown.insert(shown.begin() + at, fresh.begin(), fresh.end());
    }
    endInsertRows();
  }

  void append(std::vector<Row>&& more) {
    if (more.empty()) return;
    const int at = count();
    beginInsertRows({}, at, at + static_cast<int>(more.size()) - 1);
    for (const Row& r : more) checked += r.checked ? 1 : 0;
    const int s = static_cast<int>(rows.size());
    rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    if (filtered)
      for (int i = s; i < static_cast<int>(rows.size()); ++i) shown.push_back(i);
    endInsertRows();
  }

  void remove(int at, int n) {
    if (n <= 0) return;
    beginRemoveRows({}, at, at + n - 1);
    auto drop = [this](Row& row) {
      if (row.checked) --checked;
      if (row.blank) --blanks;
      dropRow(row);
    };
    if (!filtered) {
      for (int i = at; i < at + n; ++i) drop(rows[static_cast<size_t>(i)]);
      rows.erase(rows.begin() + at, rows.begin() + at + n);
    } else {
      // The rows shown there need not lie side by side among the stored ones.
      std::vector<char> gone(rows.size(), 0);
      for (int i = at; i < at + n; ++i) {
        gone[static_cast<size_t>(shown[static_cast<size_t>(i)])] = 1;
        drop(rows[static_cast<size_t>(shown[static_cast<size_t>(i)])]);
      }
      std::vector<int> newIndex(rows.size(), -1);
      size_t w = 0;
      for (size_t i = 0; i < rows.size(); ++i) {
        if (gone[i]) continue;
        newIndex[i] = static_cast<int>(w);
        if (w != i) rows[w] = std::move(rows[i]);
        ++w;
      }
      rows.resize(w);
      shown.erase(shown.begin() + at, shown.begin() + at + n);
      for (int& x : shown) x = newIndex[static_cast<size_t>(x)];
    }
    if (rows.empty()) {
      sources.clear();
      store.clear();
      pool.clear();
      idleSlots = 0;
    }
    endRemoveRows();
  }

  void setColCount(int n) {
    const int old = static_cast<int>(cols.size());
    if (n == old) return;
    if (n > old) {
      beginInsertColumns({}, old, n - 1);
      cols.resize(n);
      endInsertColumns();
    } else {
      beginRemoveColumns({}, n, old - 1);
      cols.resize(n);
      for (auto& r : rows) {
        for (int c = n; c < r.width; ++c) {
          Slot& slot = pool[r.firstSlot + static_cast<quint32>(c)];
          store.drop(slot);
          slot = Slot{};
        }
        if (r.source && n < kSourceCols) r.own |= ~quint64(0) << n;  // the dropped columns stay empty
      }
      endRemoveColumns();
    }
  }

  void sortBy(int col, Qt::SortOrder order) {
    // Each text is looked at once; comparing keys is then cheap.
    struct Key {
      int kind;  // 0 number, 1 date, 2 text
      double value;
      QString text;
    };
    const bool auto_ = cols[col].sortMode == Grid::SortMode::Auto;
    std::vector<Key> keys(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      QString t = text(rows[i], col);
      bool ok = false;
      double v = 0;
      int kind = 2;
      if (auto_) {
        if (v = Grid::numberKey(t, &ok); ok)
          kind = 0;
        else if (v = Grid::dateKey(t, &ok); ok)
          kind = 1;
      }
      keys[i] = {kind, v, std::move(t)};
    }
    std::vector<int> perm(rows.size());
    std::iota(perm.begin(), perm.end(), 0);
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
      const Key& x = order == Qt::AscendingOrder ? keys[a] : keys[b];
      const Key& y = order == Qt::AscendingOrder ? keys[b] : keys[a];
      if (x.kind != y.kind) return x.kind < y.kind;
      if (x.kind < 2) return x.value < y.value;
      return x.text.compare(y.text, Qt::CaseInsensitive) < 0;
    });
    reorder(perm);
  }

  // Puts the stored rows into a new order (perm[i]: the row that becomes row i); the rows shown keep
  // being those a filter lets through, and every index a view holds follows its row.
  void reorder(const std::vector<int>& perm) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList old = persistentIndexList();
    std::vector<int> oldStored;
    oldStored.reserve(static_cast<size_t>(old.size()));
    for (const QModelIndex& i : old) oldStored.push_back(i.isValid() ? stored(i.row()) : -1);
    std::vector<Row, LargePages<Row>> sorted;
    sorted.reserve(rows.size());
    std::vector<int> newPos(rows.size());
    for (size_t i = 0; i < perm.size(); ++i) {
      sorted.push_back(std::move(rows[static_cast<size_t>(perm[i])]));
      newPos[static_cast<size_t>(perm[i])] = static_cast<int>(i);
    }
    rows.swap(sorted);
    std::vector<int> viewOf;  // stored row -> shown row, while filtered
    if (filtered) {
      for (int& x : shown) x = newPos[static_cast<size_t>(x)];
      std::sort(shown.begin(), shown.end());
      viewOf.assign(rows.size(), -1);
      for (size_t v = 0; v < shown.size(); ++v) viewOf[static_cast<size_t>(shown[v])] = static_cast<int>(v);
    }
    QModelIndexList now;
    now.reserve(old.size());
    for (qsizetype k = 0; k < old.size(); ++k) {
      const int s = oldStored[static_cast<size_t>(k)];
      if (s < 0) {
        now << QModelIndex();
        continue;
      }
      const int n = newPos[static_cast<size_t>(s)];
      now << index(filtered ? viewOf[static_cast<size_t>(n)] : n, old[k].column());
    }
    changePersistentIndexList(old, now);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  }

  // Moves shown row from so that it becomes shown row to.
  void moveRow(int from, int to) {
    const int s = stored(from), t = stored(to);
    std::vector<int> perm;
    perm.reserve(rows.size());
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
      if (i == s) continue;
      if (i == t && to < from) perm.push_back(s);
      perm.push_back(i);
      if (i == t && to > from) perm.push_back(s);
    }
    reorder(perm);
  }

  void resetTo(int n) {
    beginResetModel();
    rows.assign(static_cast<size_t>(n), Row{});
    for (Row& r : rows) r.blank = true;
    blanks = n;
    filtered = false;
    shown.clear();
    filters.clear();
    sources.clear();
    store.clear();
    pool.clear();
    idleSlots = 0;
    checked = 0;
    endResetModel();
  }

  // What the search bar looks for, made ready once for every cell it looks at.
  struct Needle {
    QString text;
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    bool whole = false;
    bool narrow = false;  // a Latin-1 text can hold it; then folded holds its bytes
    QByteArray folded;
  };
  static const std::array<uchar, 256>& latin1Fold() {
    static const auto table = [] {
      std::array<uchar, 256> t{};
      for (int i = 0; i < 256; ++i) {
        const char16_t l = QChar(char16_t(i)).toLower().unicode();
        t[static_cast<size_t>(i)] = static_cast<uchar>(l <= 0xFF ? l : i);
      }
      return t;
    }();
    return table;
  }
  static uchar foldLatin1(uchar c) { return latin1Fold()[c]; }
  static Needle needle(const QString& text, bool matchCase, bool whole) {
    Needle n;
    n.text = text;
    n.cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    n.whole = whole;
    n.narrow = true;
    for (QChar c : text) {
      char16_t u = c.unicode();
      if (u > 0xFF && !matchCase) u = c.toLower().unicode();
      if (u > 0xFF) {
        n.narrow = false;  // Hangul, say: no Latin-1 text holds it
        break;
      }
      n.folded.append(static_cast<char>(matchCase ? u : foldLatin1(static_cast<uchar>(u))));
    }
    return n;
  }
  bool matches(const Row& row, int col, const Needle& n) const {
    if (fromSource(row, col)) {
      const QString t = text(row, col);
      return n.whole ? t.compare(n.text, n.cs) == 0 : t.contains(n.text, n.cs);
    }
    if (col < 0 || col >= row.width) return false;
    const Slot slot = pool[row.firstSlot + static_cast<quint32>(col)];
    const qsizetype len = TextStore::length(slot);
    const qsizetype m = n.text.size();
    if (len < m || (n.whole && TextStore::wide(slot) && len != m)) return false;
    const char* p = store.bytes(slot);
    if (TextStore::wide(slot)) {
      const QStringView v(reinterpret_cast<const QChar*>(p), len);
      return n.whole ? v.compare(n.text, n.cs) == 0 : v.contains(n.text, n.cs);
    }
    if (!n.narrow) return false;
    if (n.whole && len != m) return false;
    const auto* b = reinterpret_cast<const uchar*>(p);
    const auto* f = reinterpret_cast<const uchar*>(n.folded.constData());
    if (n.cs == Qt::CaseSensitive) return std::search(b, b + len, f, f + m) != b + len;
    const auto& fold = latin1Fold();
    for (qsizetype i = 0; i + m <= len; ++i) {
      if (fold[b[i]] != f[0]) continue;
      qsizetype k = 1;
      while (k < m && fold[b[i + k]] == f[k]) ++k;
      if (k == m) return true;
    }
    return false;
  }

  // Whether a stored row passes every column's filter. A few values are compared where the texts lie,
  // without making a text of every row.
  bool passes(const Row& row) const {
    for (const auto& [col, values] : filters) {
      if (values.size() > 16) {
        if (!values.contains(text(row, col))) return false;
        continue;
      }
      bool any = false;
      for (const QString& v : values)
        if (textEquals(row, col, v)) {
          any = true;
          break;
        }
      if (!any) return false;
    }
    return true;
  }

  // Shows the rows the filters let through, or every row when none holds.
  void applyFilters() {
    beginResetModel();
    shown.clear();
    filtered = !filters.empty();
    if (filtered)
      for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        if (passes(rows[static_cast<size_t>(i)])) shown.push_back(i);
    endResetModel();
  }

  // A source gives the texts of its rows' first kSourceCols columns.
  static constexpr int kSourceCols = 64;
  std::vector<Row, LargePages<Row>> rows;
  int blanks = 0;  // rows without a box
  // While a filter holds, the view sees only the stored rows listed in shown, in their order.
  bool filtered = false;
  std::vector<int> shown;
  std::map<int, QSet<QString>> filters;  // column -> the texts it lets through
  TextStore store;
  std::vector<Slot, LargePages<Slot>> pool;
  size_t idleSlots = 0;  // slots of the pool no row uses any more
  // While a listing fills the grid, cells change without a word; its end tells the view once.
  bool quiet = false;
  std::vector<Column> cols;
  std::vector<std::shared_ptr<const GridRowSource>> sources;
  bool checkColumn = false;
  bool titleBox = false;    // ticks every row
  bool aloneBox = false;    // ticked by itself
  bool aloneChecked = false;
  int checked = 0;
  std::function<void(int, bool)> userToggled;
  std::function<void(int, int, const QString&)> userEdited;
};

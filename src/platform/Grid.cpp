#include "platform/Grid.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QValidator>
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Printing.h"
#include "platform/SheetFormat.h"
#include "platform/TextUtil.h"
#include "platform/XlsWriter.h"

// ---------------------------------------------------------------------------------------------
// Room for long lists of rows in large pages where the system has them: some hosts charge dearly for
// every small page first written, and a list of 100,000 rows takes thousands of them.

namespace {
template <class T>
struct LargePages {
  using value_type = T;
  LargePages() = default;
  template <class U>
  LargePages(const LargePages<U>&) {}
  static constexpr size_t kHuge = size_t(2) << 20;
  static size_t mappedBytes(size_t n) {
#ifdef __linux__
    const size_t bytes = n * sizeof(T);
    if (bytes >= 2 * kHuge) return (bytes + kHuge - 1) & ~(kHuge - 1);
#endif
    Q_UNUSED(n);
    return 0;
  }
  T* allocate(size_t n) {
#ifdef __linux__
    if (const size_t bytes = mappedBytes(n)) {
      void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p == MAP_FAILED) throw std::bad_alloc();
      madvise(p, bytes, MADV_HUGEPAGE);
      return static_cast<T*>(p);
    }
#endif
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) {
#ifdef __linux__
    if (const size_t bytes = mappedBytes(n)) {
      munmap(p, bytes);
      return;
    }
#endif
    std::allocator<T>().deallocate(p, n);
  }
  template <class U>
  bool operator==(const LargePages<U>&) const { return true; }
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// The texts of the cells, kept compact: the characters of every text in a few large blocks, each cell
// a slot (where its characters are and how many), a row's slots side by side in one pool. A text is
// made when it is asked for (painted, read). A text written over leaves its old characters behind;
// they are swept out when they outweigh the live ones.

namespace {
struct Slot {
  quint32 at = 0;    // block << kOffsetBits | byte offset
  quint32 size = 0;  // characters; kWide set: two bytes a character, else one (Latin-1). 0: empty
};

class TextStore {
 public:
  static constexpr int kOffsetBits = 21;
  static constexpr qsizetype kBlockBytes = qsizetype(1) << kOffsetBits;  // 2 MB
  static constexpr quint32 kWide = 0x80000000u;

  // Texts of Latin-1 alone (digits, codes, most keys) take one byte a character.
  Slot put(QStringView t) {
    if (t.isEmpty()) return {};
    const qsizetype n = t.size();
    bool narrow = true;
    for (QChar c : t)
      if (c.unicode() > 0xFF) {
        narrow = false;
        break;
      }
    char* p = room(narrow ? n : 2 * n, narrow ? 1 : 2);
    if (narrow) {
      for (qsizetype i = 0; i < n; ++i) p[i] = static_cast<char>(t[i].unicode());
    } else {
      std::memcpy(p, t.utf16(), static_cast<size_t>(2 * n));
    }
    live_ += n;
    return {last_, static_cast<quint32>(n) | (narrow ? 0 : kWide)};
  }
  QString text(Slot s) const {
    if (!s.size) return QString();
    const char* p = at(s);
    const qsizetype n = s.size & ~kWide;
    return s.size & kWide ? QString(reinterpret_cast<const QChar*>(p), n) : QString::fromLatin1(p, n);
  }
  bool equals(Slot s, QStringView t) const {
    const qsizetype n = s.size & ~kWide;
    if (n != t.size()) return false;
    if (!n) return true;
    const char* p = at(s);
    return s.size & kWide ? QStringView(reinterpret_cast<const QChar*>(p), n) == t : QLatin1StringView(p, n) == t;
  }
  // The same text in another store, copied as it lies.
  Slot copyTo(TextStore& other, Slot s) const {
    if (!s.size) return {};
    const bool wide = s.size & kWide;
    const qsizetype bytes = (s.size & ~kWide) * (wide ? 2 : 1);
    std::memcpy(other.room(bytes, wide ? 2 : 1), at(s), static_cast<size_t>(bytes));
    other.live_ += s.size & ~kWide;
    return {other.last_, s.size};
  }
  void drop(Slot s) {
    live_ -= s.size & ~kWide;
    garbage_ += s.size & ~kWide;
  }
  bool wasteful() const { return garbage_ > (qint64(4) << 20) && garbage_ > live_; }
  // A text's characters where they lie: Latin-1 bytes, or UTF-16 when wide.
  static bool wide(Slot s) { return s.size & kWide; }
  static qsizetype length(Slot s) { return s.size & ~kWide; }
  const char* bytes(Slot s) const { return at(s); }
  void clear() {
    blocks_.clear();
    used_ = 0;
    live_ = garbage_ = 0;
  }
  void swap(TextStore& o) noexcept {
    blocks_.swap(o.blocks_);
    std::swap(used_, o.used_);
    std::swap(last_, o.last_);
    std::swap(live_, o.live_);
    std::swap(garbage_, o.garbage_);
  }

 private:
  const char* at(Slot s) const { return blocks_[s.at >> kOffsetBits].get() + (s.at & (kBlockBytes - 1)); }
  // Room for bytes at the given alignment; last_ tells where.
  char* room(qsizetype bytes, qsizetype align) {
    used_ = (used_ + align - 1) & ~(align - 1);
    if (bytes > kBlockBytes) {
      // A text longer than a block gets a block of its own; the next text starts a new block.
      blocks_.push_back(std::unique_ptr<char[]>(new char[static_cast<size_t>(bytes)]));
      used_ = kBlockBytes;
      last_ = static_cast<quint32>(blocks_.size() - 1) << kOffsetBits;
      return blocks_.back().get();
    }
    if (blocks_.empty() || used_ + bytes > kBlockBytes) {
      // Not zeroed: only the pages written are ever taken from the system.
      blocks_.push_back(std::unique_ptr<char[]>(new char[kBlockBytes]));
      used_ = 0;
    }
    last_ = static_cast<quint32>(blocks_.size() - 1) << kOffsetBits | static_cast<quint32>(used_);
    char* p = blocks_.back().get() + used_;
    used_ += bytes;
    return p;
  }

  std::vector<std::unique_ptr<char[]>> blocks_;
  qsizetype used_ = 0;
  quint32 last_ = 0;
  qint64 live_ = 0, garbage_ = 0;
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// The model: each row's cells in the text store, columns described once. A row appended from a row
// source asks it for its texts; a text set on such a row is kept in the store and marked as its own.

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

// ---------------------------------------------------------------------------------------------
// The title row: a check box in column 0's title cell, and the arrows of the filter drop-downs.

namespace {
class GridHeader : public QHeaderView {
 public:
  GridHeader(GridModel* model, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), model_(model) {}

  std::function<void(int)> filterClicked;  // the arrow of a column's filter drop-down

  QRect boxRect(const QRect& section) const {
    const int w = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    const int h = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    return QRect(section.left() + 4, section.top() + (section.height() - h) / 2, w, h);
  }
  // The drop-down's arrow at the right end of a title cell.
  QRect arrowRect(const QRect& section) const {
    const int w = std::min(section.width() / 2, fontMetrics().height() + 4);
    return QRect(section.right() - w + 1, section.top(), w, section.height());
  }
  QRect sectionRect(int logical) const { return QRect(sectionViewportPosition(logical), 0, sectionSize(logical), height()); }
  bool hasFilter(int logical) const {
    return logical >= 0 && logical < static_cast<int>(model_->cols.size()) && model_->cols[logical].filter;
  }
  int arrowAt(const QPoint& pos) const {
    const int logical = logicalIndexAt(pos);
    return hasFilter(logical) && arrowRect(sectionRect(logical)).contains(pos) ? logical : -1;
  }

 protected:
  // A press on an arrow neither sorts nor drags its column; the release opens the drop-down.
  void mousePressEvent(QMouseEvent* e) override {
    arrowPressed_ = e->button() == Qt::LeftButton ? arrowAt(e->position().toPoint()) : -1;
    if (arrowPressed_ >= 0) {
      e->accept();
      return;
    }
    QHeaderView::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (arrowPressed_ >= 0) {
      const int col = arrowPressed_;
      arrowPressed_ = -1;
      e->accept();
      if (arrowAt(e->position().toPoint()) == col && filterClicked) filterClicked(col);
      return;
    }
    QHeaderView::mouseReleaseEvent(e);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (arrowAt(e->position().toPoint()) >= 0) {
      e->accept();
      return;
    }
    QHeaderView::mouseDoubleClickEvent(e);
  }

  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
    const bool box = logicalIndex == 0 && model_->checkColumn && (model_->titleBox || model_->aloneBox);
    const bool filter = hasFilter(logicalIndex);
    if (!box && !filter) {
      QHeaderView::paintSection(painter, rect, logicalIndex);
      return;
    }
    // The style leaves the painter clipped after drawing a section, hence the saves and restores.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = rect;
    QRect body = rect;
    if (filter) {
      // The whole cell behind the arrow, then the title in what is left of it.
      painter->save();
      style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
      painter->restore();
      body.setRight(arrowRect(rect).left() - 1);
    }
    if (!box) {
      painter->save();
      QHeaderView::paintSection(painter, body, logicalIndex);
      painter->restore();
    } else {
      // The section without its title, then the box and the title beside it.
      opt.rect = body;
      opt.text.clear();
      painter->save();
      style()->drawControl(QStyle::CE_Header, &opt, painter, this);
      painter->restore();
      painter->save();
      painter->setClipRect(body);
      QStyleOptionButton b;
      b.initFrom(this);
      b.rect = boxRect(body);
      bool on = model_->aloneChecked;
      if (model_->titleBox) {
        const int boxes = model_->shownBoxes();
        on = boxes > 0 && model_->shownChecked() == boxes;
      }
      b.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
      style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &b, painter, this);
      const QString title = model_->cols.empty() ? QString() : model_->cols[0].title;
      if (!title.isEmpty())
        painter->drawText(body.adjusted(b.rect.right() - body.left() + 4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          title);
      painter->restore();
    }
    if (filter) {
      // A filter in force shows in its arrow's colours.
      painter->save();
      const QRect a = arrowRect(rect).adjusted(1, 2, -1, -2);
      const bool active = model_->filters.count(logicalIndex) > 0;
      QStyleOption arrow;
      arrow.initFrom(this);
      arrow.rect = a.adjusted(2, 2, -2, -2);
      if (active) {
        painter->fillRect(a, palette().color(QPalette::Highlight));
        arrow.palette.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
        arrow.palette.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
      } else {
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawRect(a.adjusted(0, 0, -1, -1));
      }
      style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, this);
      painter->restore();
    }
  }

 private:
  GridModel* model_;
  int arrowPressed_ = -1;
};

// A column's filter drop-down: "(All)" and the values, each with a box; every click filters at once.
class FilterPopup : public QFrame {
 public:
  FilterPopup(Grid* grid, int col) : QFrame(grid, Qt::Popup), grid_(grid), col_(col) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("gridFilterPopup"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("gridFilterList"));
    list_->setFrameStyle(QFrame::NoFrame);
    list_->setUniformItemSizes(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(list_);
    const QStringList chosen = grid->filterValues(col);
    const QSet<QString> on(chosen.begin(), chosen.end());
    all_ = new QListWidgetItem(Grid::allValuesText(), list_);
    all_->setData(Qt::CheckStateRole, on.isEmpty() ? Qt::Checked : Qt::Unchecked);
    for (const QString& v : grid->filterChoices(col)) {
      auto* item = new QListWidgetItem(v.isEmpty() ? QStringLiteral("(빈 칸)") : v, list_);
      item->setData(Qt::UserRole, v);
      item->setData(Qt::CheckStateRole, on.contains(v) ? Qt::Checked : Qt::Unchecked);
    }
    // Rows tall enough for their boxes.
    const QSize row(0, std::max(list_->fontMetrics().height(), style()->pixelMetric(QStyle::PM_IndicatorHeight)) + 6);
    for (int i = 0; i < list_->count(); ++i) list_->item(i)->setSizeHint(row);
    list_->setCurrentRow(0);
    connect(list_, &QListWidget::itemClicked, this, &FilterPopup::toggle);
    list_->installEventFilter(this);
  }

  void toggle(QListWidgetItem* item) {
    if (!item) return;
    auto ticked = [](QListWidgetItem* i) { return i->data(Qt::CheckStateRole).toInt() == Qt::Checked; };
    if (item == all_) {
      for (int i = 1; i < list_->count(); ++i) list_->item(i)->setData(Qt::CheckStateRole, Qt::Unchecked);
    } else {
      item->setData(Qt::CheckStateRole, ticked(item) ? Qt::Unchecked : Qt::Checked);
    }
    QStringList values;
    for (int i = 1; i < list_->count(); ++i)
      if (ticked(list_->item(i))) values << list_->item(i)->data(Qt::UserRole).toString();
    all_->setData(Qt::CheckStateRole, values.isEmpty() ? Qt::Checked : Qt::Unchecked);
    grid_->setFilter(col_, values);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        toggle(list_->currentItem());
        return true;
      }
      if (key == Qt::Key_Escape) {
        close();
        return true;
      }
    }
    return QFrame::eventFilter(watched, event);
  }

 private:
  Grid* grid_;
  int col_;
  QListWidget* list_;
  QListWidgetItem* all_;
};

// The search bar under the rows.
class SearchFooter : public QFrame {
 public:
  explicit SearchFooter(Grid* grid) : QFrame(grid), grid_(grid) {
    setObjectName(QStringLiteral("gridSearchFooter"));
    setAutoFillBackground(true);
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(6);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("gridSearchText"));
    text_->setClearButtonEnabled(true);
    text_->setMinimumWidth(160);
    text_->setMaximumWidth(260);
    auto arrowButton = [this](const QString& caption, Qt::ArrowType arrow, const char* name) {
      auto* b = new QToolButton(this);
      b->setObjectName(QString::fromLatin1(name));
      b->setText(caption);
      b->setArrowType(arrow);
      b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
      b->setAutoRaise(true);
      return b;
    };
    next_ = arrowButton(QStringLiteral("다음"), Qt::DownArrow, "gridSearchNext");
    previous_ = arrowButton(QStringLiteral("이전"), Qt::UpArrow, "gridSearchPrevious");
    matchCase_ = new QCheckBox(QStringLiteral("대소문자 구분"), this);
    matchCase_->setObjectName(QStringLiteral("gridSearchMatchCase"));
    wholeCell_ = new QCheckBox(QStringLiteral("셀 전체 일치"), this);
    wholeCell_->setObjectName(QStringLiteral("gridSearchWholeCell"));
    notFound_ = new QLabel(QStringLiteral("찾는 글자가 없습니다."), this);
    notFound_->setObjectName(QStringLiteral("gridSearchNotFound"));
    notFound_->setVisible(false);
    layout->addWidget(new QLabel(QStringLiteral("찾기"), this));
    layout->addWidget(text_);
    layout->addWidget(next_);
    layout->addWidget(previous_);
    layout->addWidget(matchCase_);
    layout->addWidget(wholeCell_);
    layout->addWidget(notFound_);
    layout->addStretch();
    connect(text_, &QLineEdit::textEdited, this, [this] { find(true, false); });
    connect(text_, &QLineEdit::returnPressed, this, [this] { find(false, false); });
    connect(next_, &QToolButton::clicked, this, [this] { find(false, false); });
    connect(previous_, &QToolButton::clicked, this, [this] { find(false, true); });
  }

  void find(bool fromCurrent, bool backwards) {
    if (text_->text().isEmpty()) {
      notFound_->setVisible(false);
      return;
    }
    Grid::FindOptions o;
    o.matchCase = matchCase_->isChecked();
    o.wholeCell = wholeCell_->isChecked();
    o.backwards = backwards;
    o.fromCurrent = fromCurrent;
    notFound_->setVisible(!grid_->findText(text_->text(), o));
  }

 private:
  Grid* grid_;
  QLineEdit* text_;
  QToolButton* next_;
  QToolButton* previous_;
  QCheckBox* matchCase_;
  QCheckBox* wholeCell_;
  QLabel* notFound_;
};

// A number cell's editor: digits, signs, a decimal point and thousands commas; a spin cell's: a whole
// number, maybe with a sign. Other characters the cell held before may stay or go, but none is added.
class NumberCellValidator : public QValidator {
 public:
  NumberCellValidator(bool whole, QObject* parent) : QValidator(parent), whole_(whole) {}
  QString allowedJunk;  // what the cell held besides a number's characters
  QString junk(const QString& t) const {
    QString out;
    for (QChar c : t)
      if (!(c.isDigit() || c == u'-' || c == u'+' || c == u' ' || (!whole_ && (c == u',' || c == u'.')))) out += c;
    return out;
  }
  State validate(QString& text, int&) const override {
    QString left = allowedJunk;
    for (QChar c : junk(text)) {
      const qsizetype at = left.indexOf(c);
      if (at < 0) return Invalid;  // not one of those the cell held
      left.remove(at, 1);
    }
    const QString t = Trim(text);
    if (t.isEmpty()) return Acceptable;
    if (whole_) {
      static const QRegularExpression whole(QStringLiteral("^[-+]?[0-9]+$"));
      return whole.match(t).hasMatch() ? Acceptable : Intermediate;
    }
    try {
      GroupedFloat(text);
      return Acceptable;
    } catch (const AppError&) {
      return Intermediate;
    }
  }

 private:
  bool whole_;
};

// Counts a spin cell's number up or down; a text that is no whole number is left as it is.
void StepSpin(QLineEdit* line, int steps) {
  bool ok = false;
  const qlonglong v = Trim(line->text()).isEmpty() ? 0 : Trim(line->text()).toLongLong(&ok);
  if (!ok && !Trim(line->text()).isEmpty()) return;
  line->setText(QString::number(v + steps));
  line->selectAll();
}

class GridDelegate : public QStyledItemDelegate {
 public:
  GridDelegate(GridModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

  QPointer<QWidget> open;  // the editor in use, if any

  QWidget* createEditor(QWidget* parentWidget, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* parent = parentWidget;
    const GridModel::Column& col = model_->cols[index.column()];
    QWidget* editor = nullptr;
    const bool spin = col.editor == Grid::Editor::Spin;
    if (col.editor == Grid::Editor::Memo) {
      auto* memo = new QPlainTextEdit(parent);
      memo->setObjectName(QStringLiteral("gridMemoEditor"));
      memo->setTabChangesFocus(true);
      editor = memo;
    } else if ((col.items.isEmpty() && col.editor != Grid::Editor::List) || spin || col.numeric) {
      editor = QStyledItemDelegate::createEditor(parent, option, index);
      if (auto* line = qobject_cast<QLineEdit*>(editor); line && spin) {
        // The arrows count as the Up and Down keys do.
        line->setObjectName(QStringLiteral("gridSpinEditor"));
        line->setProperty("gridSpin", true);
        const QStyle* st = line->style();
        line->addAction(st->standardIcon(QStyle::SP_ArrowUp), QLineEdit::TrailingPosition)->setObjectName(QStringLiteral("up"));
        line->addAction(st->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition)->setObjectName(QStringLiteral("down"));
        for (QAction* a : line->actions())
          QObject::connect(a, &QAction::triggered, line, [line, a] { StepSpin(line, a->objectName() == u"up" ? 1 : -1); });
      }
      if (auto* line = qobject_cast<QLineEdit*>(editor); line && (col.numeric || spin)) {
        line->setValidator(new NumberCellValidator(spin, line));
        const QString title = col.title;
        line->setProperty("gridColumnTitle", title);
        QObject::connect(line, &QLineEdit::inputRejected, line, [title] {
          // One message at a time: the box takes the focus, which ends the edit.
          static bool showing = false;
          if (showing) return;
          showing = true;
          Dialogs::message(NumbersOnlyText(title));
          showing = false;
        });
      }
    } else {
      auto* combo = new QComboBox(parent);
      // A drop-down list takes only its items, and what is picked goes in at once.
      const bool fixed = col.editor == Grid::Editor::List;
      combo->setEditable(!fixed);
      combo->addItems(col.items);
      if (fixed) {
        auto* self = const_cast<GridDelegate*>(this);
        QObject::connect(combo, &QComboBox::activated, self, [self, combo] {
          emit self->commitData(combo);
          emit self->closeEditor(combo);
        });
      }
      editor = combo;
    }
    const_cast<GridDelegate*>(this)->open = editor;
    // While it is open the grid sees clicks anywhere in the program (see Grid::eventFilter).
    QObject* grid = QObject::parent();
    qApp->installEventFilter(grid);
    QObject::connect(editor, &QObject::destroyed, grid, [grid] { qApp->removeEventFilter(grid); });
    return editor;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      // A text not among a list's items leaves nothing picked.
      if (!combo->isEditable()) combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
      combo->setCurrentText(index.data(Qt::EditRole).toString());
      return;
    }
    // What the cell holds is valid to begin with, so that the editor refuses what is typed after it.
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      if (auto* v = const_cast<NumberCellValidator*>(dynamic_cast<const NumberCellValidator*>(line->validator())))
        v->allowedJunk = v->junk(index.data(Qt::EditRole).toString());
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }
  // A number cell's editor holding no number stays open when the focus leaves it; Enter says why.
  // (Grid::commitEdit, and with it a click elsewhere in the window, says so too.)
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* line = qobject_cast<QLineEdit*>(object);
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Up and Down count a spin cell instead of leaving it.
      if (line && line->property("gridSpin").toBool() && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        StepSpin(line, key->key() == Qt::Key_Up ? 1 : -1);
        return true;
      }
      // Enter puts a memo in; Ctrl or Shift with Enter starts a new line in it.
      auto* memo = qobject_cast<QPlainTextEdit*>(object);
      if (memo && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        if (key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
          memo->insertPlainText(QStringLiteral("\n"));
          return true;
        }
        emit commitData(memo);
        emit closeEditor(memo, QAbstractItemDelegate::NoHint);
        return true;
      }
    }
    if (line && line->validator() && !line->hasAcceptableInput()) {
      if (event->type() == QEvent::FocusOut) return true;
      if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
          refuse(line);
          return true;
        }
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }
  static void refuse(QLineEdit* line) {
    Dialogs::message(NumberNeededText(line->property("gridColumnTitle").toString(), line->text()));
    line->setFocus();
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      if (!combo->isEditable() && combo->currentIndex() < 0) return;  // nothing picked
      model->setData(index, combo->currentText(), Qt::EditRole);
      return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && line->validator() && !line->hasAcceptableInput()) return;
    QStyledItemDelegate::setModelData(editor, model, index);
  }

  // A memo drops down over the cells below its own, as wide as it needs, inside the rows' area.
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!qobject_cast<QPlainTextEdit*>(editor)) {
      QStyledItemDelegate::updateEditorGeometry(editor, option, index);
      return;
    }
    QRect r = option.rect;
    r.setHeight(std::max(r.height(), editor->fontMetrics().lineSpacing() * 5 + 10));
    r.setWidth(std::max(r.width(), 260));
    if (const QWidget* area = editor->parentWidget()) {
      if (r.right() > area->width()) r.moveRight(area->width() - 1);
      if (r.bottom() > area->height()) r.moveBottom(area->height() - 1);
      r.moveLeft(std::max(0, r.left()));
      r.moveTop(std::max(0, r.top()));
    }
    editor->setGeometry(r);
  }

 private:
  GridModel* model_;
};
}  // namespace

// ---------------------------------------------------------------------------------------------

Grid::Grid(QWidget* parent) : QTableView(parent), model_(new GridModel(this)) {
  setModel(model_);
  auto* header = new GridHeader(model_, this);
  setHorizontalHeader(header);
  header->setSectionsClickable(true);
  header->setHighlightSections(false);
  verticalHeader()->hide();
  // Fixed row heights keep a grid of 100,000 rows as cheap as one of ten.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  setItemDelegate(new GridDelegate(model_, this));
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setWordWrap(false);
  setContextMenuPolicy(Qt::DefaultContextMenu);

  model_->userToggled = [this](int row, bool on) {
    emit checkToggled(row, on);
    horizontalHeader()->viewport()->update();
  };
  model_->userEdited = [this](int row, int col, const QString& before) {
    const QString outer = std::exchange(textBeforeEdit_, before);
    emit cellEdited(row, col);
    textBeforeEdit_ = outer;
  };
  header->filterClicked = [this](int col) { openFilter(col); };
  connect(header, &QHeaderView::sectionClicked, this, &Grid::headerClicked);
  connect(this, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& i) { emit cellClicked(i.row(), i.column()); });
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& now, const QModelIndex&) {
            emit currentCellChanged(now.isValid() ? now.row() : -1, now.isValid() ? now.column() : -1);
          });
}

Grid::~Grid() = default;

// ---- shape ----

void Grid::setColumns(const QStringList& titles) {
  setColCount(static_cast<int>(titles.size()));
  for (int c = 0; c < titles.size(); ++c) model_->cols[c].title = titles[c];
  emit model_->headerDataChanged(Qt::Horizontal, 0, static_cast<int>(titles.size()) - 1);
}

void Grid::setColCount(int count) {
  count = std::max(0, count);
  model_->setColCount(count);
  // A filter of a column that went filters nothing more.
  auto& f = model_->filters;
  if (!f.empty() && f.rbegin()->first >= count) {
    f.erase(f.lower_bound(count), f.end());
    model_->applyFilters();
    emit filterChanged();
  }
}
int Grid::colCount() const { return model_->columnCount(); }

void Grid::setTitle(int col, const QString& text) {
  if (col < 0 || col >= colCount()) return;
  model_->cols[col].title = text;
  emit model_->headerDataChanged(Qt::Horizontal, col, col);
}

QString Grid::title(int col) const { return col >= 0 && col < colCount() ? model_->cols[col].title : QString(); }

QStringList Grid::titles() const {
  QStringList out;
  for (const auto& c : model_->cols) out << c.title;
  return out;
}

int Grid::rowCount() const { return model_->rowCount(); }

void Grid::setRowCount(int count) {
  count = std::max(0, count);
  const int now = rowCount();
  if (count > now)
    model_->insertEmpty(now, count - now);
  else
    model_->remove(count, now - count);
  horizontalHeader()->viewport()->update();
}

void Grid::reserveRows(int count) { model_->rows.reserve(static_cast<size_t>(std::max(0, count))); }

int Grid::addRow() {
  model_->insertEmpty(rowCount(), 1);
  return rowCount() - 1;
}

int Grid::addRow(const QStringList& texts) {
  const int r = addRow();
  setCells(r, 0, texts);
  return r;
}

void Grid::insertRow(int row) { model_->insertEmpty(std::clamp(row, 0, rowCount()), 1); }
void Grid::removeRow(int row) { removeRows(row, 1); }

void Grid::removeRows(int row, int count) {
  if (row < 0 || row >= rowCount() || count <= 0) return;
  model_->remove(row, std::min(count, rowCount() - row));
  horizontalHeader()->viewport()->update();
}

void Grid::clearRows() {
  const bool wasFiltered = isFiltered();
  model_->quiet = false;
  model_->resetTo(0);
  listed_ = 0;
  if (wasFiltered) emit filterChanged();
}

void Grid::resetRows() {
  const bool wasFiltered = isFiltered();
  model_->quiet = false;
  model_->resetTo(1);
  listed_ = 0;
  horizontalHeader()->viewport()->update();
  if (wasFiltered) emit filterChanged();
}

// ---- cells ----

QString Grid::cell(int row, int col) const {
  if (row < 0 || row >= rowCount()) return QString();
  return model_->text(model_->at(row), col);
}

void Grid::setCell(int row, int col, const QString& text) {
  if (row < 0 || row >= rowCount() || col < 0 || col >= colCount()) return;
  model_->setText(row, col, text);
}

void Grid::setCells(int row, int firstCol, const QStringList& texts) {
  for (int i = 0; i < texts.size(); ++i) setCell(row, firstCol + i, texts[i]);
}

int Grid::appendRows(const Rows& rows, int firstCol, bool checked) {
  const int first = rowCount();
  const int width = colCount();
  firstCol = std::max(0, firstCol);
  std::vector<GridModel::Row> more(static_cast<size_t>(rows.size()));
  for (qsizetype i = 0; i < rows.size(); ++i) {
    GridModel::Row& row = more[static_cast<size_t>(i)];
    row.checked = checked;
    const int n = std::min<int>(static_cast<int>(rows[i].size()), std::max(0, width - firstCol));
    for (int c = 0; c < n; ++c) model_->putText(row, firstCol + c, rows[i][c]);
  }
  model_->append(std::move(more));
  horizontalHeader()->viewport()->update();
  return first;
}

int Grid::appendRows(std::shared_ptr<const GridRowSource> source, qsizetype from, qsizetype count, bool checked) {
  const int first = rowCount();
  if (!source || count <= 0) return first;
  auto& sources = model_->sources;
  if (sources.empty() || sources.back() != source) sources.push_back(std::move(source));
  const auto index = static_cast<quint32>(sources.size());
  std::vector<GridModel::Row> more(static_cast<size_t>(count));
  for (qsizetype i = 0; i < count; ++i) {
    GridModel::Row& r = more[static_cast<size_t>(i)];
    r.checked = checked;
    r.source = index;
    r.key = static_cast<quint32>(from + i);
  }
  model_->append(std::move(more));
  horizontalHeader()->viewport()->update();
  return first;
}

void Grid::setRowColor(int row, const QColor& color) {
  if (row < 0 || row >= rowCount()) return;
  model_->at(row).color = color;
  if (colCount() > 0) emit model_->dataChanged(model_->index(row, 0), model_->index(row, colCount() - 1), {Qt::BackgroundRole});
}

QColor Grid::rowColor(int row) const { return row >= 0 && row < rowCount() ? model_->at(row).color : QColor(); }

QStringList Grid::rowTexts(int row) const {
  const int n = colCount();
  QStringList out;
  out.reserve(n);
  if (row < 0 || row >= rowCount()) {
    out.resize(n);
    return out;
  }
  const auto& at = model_->at(row);
  for (int c = 0; c < n; ++c) out << model_->text(at, c);
  return out;
}

bool Grid::rowIsBlank(int row) const {
  if (row < 0 || row >= rowCount()) return true;
  const auto& at = model_->at(row);
  for (int c = 0; c < colCount(); ++c)
    if (!model_->blank(at, c)) return false;
  return true;
}

int Grid::findRow(int col, const QString& text, int from) const {
  for (int r = std::max(0, from); r < rowCount(); ++r)
    if (model_->textEquals(model_->at(r), col, text)) return r;
  return -1;
}

// ---- check boxes ----

void Grid::setCheckColumn(bool on, bool titleBox) {
  setCheckColumn(on, titleBox ? TitleBox::TicksAll : TitleBox::None);
}

bool Grid::isTitleBoxChecked() const { return model_->aloneChecked; }

void Grid::setCheckColumn(bool on, TitleBox titleBox) {
  model_->checkColumn = on;
  model_->titleBox = on && titleBox == TitleBox::TicksAll;
  model_->aloneBox = on && titleBox == TitleBox::Alone;
  if (rowCount() > 0) emit model_->dataChanged(model_->index(0, 0), model_->index(rowCount() - 1, 0));
  horizontalHeader()->viewport()->update();
}

bool Grid::hasCheckColumn() const { return model_->checkColumn; }
bool Grid::isChecked(int row) const { return row >= 0 && row < rowCount() && model_->at(row).checked; }

void Grid::setChecked(int row, bool checked) {
  if (row < 0 || row >= rowCount()) return;
  model_->setChecked(row, checked);
  horizontalHeader()->viewport()->update();
}

void Grid::setAllChecked(bool checked) {
  model_->setAllChecked(checked);
  horizontalHeader()->viewport()->update();
}

QList<int> Grid::checkedRows() const {
  QList<int> out;
  for (int r = 0; r < rowCount(); ++r)
    if (model_->at(r).checked) out << r;
  return out;
}

int Grid::checkedCount() const { return model_->shownChecked(); }

bool Grid::allChecked() const {
  const int boxes = model_->shownBoxes();
  return boxes > 0 && model_->shownChecked() == boxes;
}

void Grid::toggleAllChecked() {
  const bool on = !allChecked();
  setAllChecked(on);
  emit allCheckedToggled(on);
}

void Grid::headerClicked(int section) {
  if (section == 0 && model_->titleBox) {
    toggleAllChecked();
    return;
  }
  if (section == 0 && model_->aloneBox) {
    model_->aloneChecked = !model_->aloneChecked;
    horizontalHeader()->viewport()->update();
    emit titleBoxToggled(model_->aloneChecked);
    return;
  }
  if (!sortable_) return;
  auto turned = [](Qt::SortOrder o) { return o == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder; };
  if (QApplication::keyboardModifiers() & Qt::ShiftModifier) {
    auto it = std::find_if(sortKeys_.begin(), sortKeys_.end(), [&](const SortKey& k) { return k.first == section; });
    if (it != sortKeys_.end())
      it->second = turned(it->second);
    else
      sortKeys_ << SortKey(section, Qt::AscendingOrder);
    sortRows(QList<SortKey>(sortKeys_));
    return;
  }
  const bool again = sortKeys_.size() == 1 && sortKeys_.first().first == section;
  sortRows(section, again ? turned(sortKeys_.first().second) : Qt::AscendingOrder);
}

// ---- listing ----

void Grid::beginListing() {
  resetRows();
  model_->quiet = true;
}

int Grid::listingRow() {
  const int r = listed_ < rowCount() ? listed_ : addRow();
  model_->unblank(model_->at(r));  // a listed record has its box, whatever it holds
  ++listed_;
  return r;
}

int Grid::listedCount() const { return listed_; }

int Grid::fill(const Rows& rows, int firstCol, int numberCol, WhenEmpty whenEmpty) {
  beginListing();
  for (const Row& row : rows) {
    const int r = listingRow();
    setCells(r, firstCol, row);
    setChecked(r, false);
  }
  return endListing(numberCol, whenEmpty == WhenEmpty::SayNothingFound);
}

int Grid::endListing(int numberCol, bool showEmptyMessage) {
  const int n = listed_;
  if (model_->quiet) {
    model_->quiet = false;
    if (rowCount() > 0 && colCount() > 0)
      emit model_->dataChanged(model_->index(0, 0), model_->index(rowCount() - 1, colCount() - 1));
  }
  if (n == 0) {
    if (rowCount() != 1) resetRows();
    if (showEmptyMessage) Dialogs::message(emptyResultText());
    return 0;
  }
  setRowCount(n);
  if (numberCol >= 0) numberRows(numberCol);
  return n;
}

void Grid::numberRows(int col) {
  if (col < 0 || col >= colCount()) return;
  numberCol_ = col;
  auto& rows = model_->rows;
  for (size_t r = 0; r < rows.size(); ++r) model_->putText(rows[r], col, QString::number(r + 1));
  model_->maybeCompact();
  if (rowCount() > 0) emit model_->dataChanged(model_->index(0, col), model_->index(rowCount() - 1, col));
}

void Grid::setNumberColumn(int col) { numberCol_ = col >= 0 && col < colCount() ? col : -1; }
int Grid::numberColumn() const { return numberCol_; }

QString Grid::emptyResultText() { return QStringLiteral("검색결과가 없습니다. "); }

// ---- editing ----

void Grid::setEditable(bool editable) {
  for (auto& c : model_->cols) c.editable = editable;
}

void Grid::setColumnEditable(int col, bool editable) {
  if (col >= 0 && col < colCount()) model_->cols[col].editable = editable;
}

bool Grid::isColumnEditable(int col) const { return col >= 0 && col < colCount() && model_->cols[col].editable; }

void Grid::setColumnItems(int col, const QStringList& items) {
  if (col >= 0 && col < colCount()) model_->cols[col].items = items;
}

QStringList Grid::columnItems(int col) const { return col >= 0 && col < colCount() ? model_->cols[col].items : QStringList(); }

void Grid::setColumnNumeric(int col, bool numeric) {
  if (col < 0 || col >= colCount()) return;
  model_->cols[col].numeric = numeric;
  model_->cols[col].editor = numeric ? Editor::Number : Editor::Text;
}

void Grid::setColumnEditor(int col, Editor editor) {
  if (col < 0 || col >= colCount()) return;
  GridModel::Column& c = model_->cols[col];
  c.editable = editor != Editor::ReadOnly;
  c.editor = editor == Editor::ReadOnly ? Editor::Text : editor;
  c.numeric = editor == Editor::Number;
}

Grid::Editor Grid::columnEditor(int col) const {
  if (col < 0 || col >= colCount() || !model_->cols[col].editable) return Editor::ReadOnly;
  return model_->cols[col].editor;
}

void Grid::setColumnEditors(const QList<Editor>& editors) {
  for (int c = 0; c < editors.size(); ++c) setColumnEditor(c, editors[c]);
}

bool Grid::commitEdit() {
  auto* delegate = static_cast<GridDelegate*>(itemDelegate());
  QWidget* editor = delegate->open;
  if (!editor || !editor->isVisible()) return true;
  if (auto* line = qobject_cast<QLineEdit*>(editor); line && line->validator() && !line->hasAcceptableInput()) {
    GridDelegate::refuse(line);
    return false;
  }
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
  return true;
}

bool Grid::eventFilter(QObject* watched, QEvent* event) {
  // A click in this window outside the open editor (on a button, say) first puts the edit in.
  if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    QWidget* editor = static_cast<GridDelegate*>(itemDelegate())->open;
    if (editor && editor->isVisible() && w->window() == window() && w != editor && !editor->isAncestorOf(w) &&
        !commitEdit())
      return true;
  }
  return QTableView::eventFilter(watched, event);
}

void Grid::setColumnAlignment(int col, Qt::Alignment alignment) {
  if (col < 0 || col >= colCount()) return;
  model_->cols[col].alignment = alignment;
  if (rowCount() > 0) emit model_->dataChanged(model_->index(0, col), model_->index(rowCount() - 1, col));
}

// ---- current cell ----

int Grid::currentRowIndex() const { return currentIndex().isValid() ? currentIndex().row() : -1; }
int Grid::currentCol() const { return currentIndex().isValid() ? currentIndex().column() : -1; }

void Grid::setCurrentCell(int row, int col) {
  const QModelIndex i = model_->index(row, col);
  if (i.isValid()) setCurrentIndex(i);
}

// ---- sorting ----

void Grid::setColumnSortMode(int col, SortMode mode) {
  if (col >= 0 && col < colCount()) model_->cols[col].sortMode = mode;
}

Grid::SortMode Grid::columnSortMode(int col) const {
  return col >= 0 && col < colCount() ? model_->cols[col].sortMode : SortMode::Auto;
}

void Grid::setSortable(bool sortable) {
  sortable_ = sortable;
  horizontalHeader()->setSortIndicatorShown(sortable);
}

bool Grid::isSortable() const { return sortable_; }

void Grid::sortRows(int col, Qt::SortOrder order) { sortRows(QList<SortKey>{SortKey(col, order)}); }

void Grid::sortRows(const QList<SortKey>& keys) {
  QList<SortKey> valid;
  for (const SortKey& k : keys)
    if (k.first >= 0 && k.first < colCount()) valid << k;
  if (valid.isEmpty()) return;
  sortKeys_ = valid;
  // Stable sorts from the last key to the first leave the first key deciding first.
  for (qsizetype i = valid.size() - 1; i >= 0; --i) model_->sortBy(valid[i].first, valid[i].second);
  if (sortable_) horizontalHeader()->setSortIndicator(valid.first().first, valid.first().second);
}

double Grid::numberKey(const QString& text, bool* ok) {
  *ok = false;
  if (text.isEmpty()) return 0;
  const QChar c = text.at(0);
  if (!c.isDigit() && c != u'-' && c != u'+' && c != u'.' && c != u' ') return 0;  // cheap refusal of plain text
  return QLocale::c().toDouble(text.trimmed(), ok);
}

double Grid::dateKey(const QString& text, bool* ok) {
  *ok = false;
  if (text.size() < 8 || !text.at(0).isDigit()) return 0;  // cheap refusal of plain text
  static const QRegularExpression re(QStringLiteral(
      "^\\s*(\\d{4})[-./](\\d{1,2})[-./](\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return 0;
  const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
  if (!d.isValid() || !t.isValid()) return 0;
  *ok = true;
  return static_cast<double>(QDateTime(d, t, Qt::UTC).toMSecsSinceEpoch());
}

int Grid::compareTexts(const QString& a, const QString& b, SortMode mode) {
  if (mode == SortMode::Text) return a.compare(b, Qt::CaseInsensitive);
  auto kindOf = [](const QString& t, double& v) {
    bool ok = false;
    if (v = numberKey(t, &ok); ok) return 0;
    if (v = dateKey(t, &ok); ok) return 1;
    return 2;
  };
  double x = 0, y = 0;
  const int kx = kindOf(a, x), ky = kindOf(b, y);
  if (kx != ky) return kx < ky ? -1 : 1;  // numbers, then dates, then texts
  if (kx < 2) return x < y ? -1 : x > y ? 1 : 0;
  return a.compare(b, Qt::CaseInsensitive);
}

// ---- export and print ----

void Grid::setTextColumns(const QSet<int>& cols) { textCols_ = cols; }
QSet<int> Grid::textColumns() const { return textCols_; }

bool Grid::exportXls() {
  QString name = Dialogs::saveFileName(QString(), QString(), QStringLiteral("XLS (*.xls)"));
  if (name.isEmpty()) return false;
  name = XlsWriter::withExtension(name);
  const QString note = SheetFormat::cutCellsNote(writeXls(name));
  Dialogs::message(QStringLiteral("엑셀다운로드 완료") + (note.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + note));
  return true;
}

int Grid::writeXls(const QString& fileName) const {
  // The columns in the order shown, each under its own title and in its own format.
  const QList<int> order = shownColumns(true);
  QSet<int> asText;
  for (int i = 0; i < order.size(); ++i)
    if (textCols_.contains(order[i])) asText << i;
  return XlsWriter::write(fileName, QStringLiteral("ResultSheet"), rowCount() + 1, static_cast<int>(order.size()),
                          [this, &order](int r, int c) { return r == 0 ? title(order[c]) : cell(r - 1, order[c]); },
                          asText);
}

void Grid::setPrintKeyColumns(const QList<int>& cols) { printKeys_ = cols; }

bool Grid::print(const Printing::PageTexts& pageTexts) {
  Printing::Table t;
  t.page = pageTexts;
  const QList<int> order = shownColumns(false);
  for (int c : order) {
    t.columns << c;
    t.widths << columnWidth(c);
    t.titles << title(c);
    t.alignments << model_->cols[c].alignment;
  }
  // What each page repeats when the columns go over several pages.
  QList<int> keys = printKeys_;
  if (hasCheckColumn()) keys.prepend(0);
  if (numberCol_ >= 0) keys << numberCol_;
  for (int i = 0; i < order.size(); ++i)
    if (keys.contains(order[i])) t.keyColumns << i;
  t.rows = rowCount();
  t.checkColumn = hasCheckColumn() && !order.isEmpty() && order.first() == 0;
  t.cell = [this](int r, int c) { return cell(r, c); };
  t.checked = [this](int r) { return isChecked(r); };
  t.boxed = [this](int r) { return !model_->at(r).blank; };
  t.font = font();
  return Printing::printTable(t, this);
}

QList<int> Grid::shownColumns(bool withHidden) const {
  QList<int> out;
  const QHeaderView* h = horizontalHeader();
  for (int v = 0; v < colCount(); ++v) {
    const int c = h->logicalIndex(v);
    if (c >= 0 && (withHidden || !isColumnHidden(c))) out << c;
  }
  return out;
}

// ---- filter drop-downs ----

QString Grid::allValuesText() { return QStringLiteral("(All)"); }

void Grid::setColumnFilter(int col, bool on) {
  if (col < 0 || col >= colCount()) return;
  model_->cols[col].filter = on;
  if (!on && model_->filters.count(col)) setFilter(col, {});
  horizontalHeader()->viewport()->update();
}

bool Grid::hasColumnFilter(int col) const { return col >= 0 && col < colCount() && model_->cols[col].filter; }

void Grid::setColumnFilterValues(int col, const QStringList& values) {
  if (col >= 0 && col < colCount()) model_->cols[col].filterValues = values;
}

QStringList Grid::filterChoices(int col) const {
  if (col < 0 || col >= colCount()) return {};
  const GridModel::Column& c = model_->cols[col];
  if (!c.filterValues.isEmpty()) return c.filterValues;
  if (!c.items.isEmpty()) return c.items;
  // The texts the column holds, every row's, each once.
  QSet<QString> seen;
  QStringList out;
  for (const auto& row : model_->rows) {
    QString t = model_->text(row, col);
    if (!seen.contains(t)) {
      seen.insert(t);
      out << std::move(t);
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return compareTexts(a, b) < 0; });
  return out;
}

void Grid::setFilter(int col, const QStringList& values) {
  if (col < 0 || col >= colCount()) return;
  auto& f = model_->filters;
  if (values.isEmpty()) {
    if (!f.erase(col)) return;
  } else {
    f[col] = QSet<QString>(values.begin(), values.end());
  }
  // The current cell stays where its row is still shown.
  const QModelIndex cur = currentIndex();
  const int storedRow = cur.isValid() ? model_->stored(cur.row()) : -1;
  model_->applyFilters();
  if (storedRow >= 0) {
    int view = storedRow;
    if (model_->filtered) {
      const auto it = std::lower_bound(model_->shown.begin(), model_->shown.end(), storedRow);
      view = it != model_->shown.end() && *it == storedRow ? static_cast<int>(it - model_->shown.begin()) : -1;
    }
    if (view >= 0) setCurrentIndex(model_->index(view, cur.column()));
  }
  horizontalHeader()->viewport()->update();
  emit filterChanged();
}

QStringList Grid::filterValues(int col) const {
  const auto it = model_->filters.find(col);
  if (it == model_->filters.end()) return {};
  QStringList out;
  for (const QString& v : filterChoices(col))
    if (it->second.contains(v)) out << v;
  for (const QString& v : it->second)  // chosen values no longer offered
    if (!out.contains(v)) out << v;
  return out;
}

void Grid::clearFilter() {
  if (model_->filters.empty()) return;
  model_->filters.clear();
  model_->applyFilters();
  horizontalHeader()->viewport()->update();
  emit filterChanged();
}

bool Grid::isFiltered() const { return model_->filtered; }
int Grid::allRowCount() const { return static_cast<int>(model_->rows.size()); }

void Grid::openFilter(int col) {
  if (!hasColumnFilter(col)) return;
  if (auto* old = findChild<QFrame*>(QStringLiteral("gridFilterPopup"))) old->close();
  auto* popup = new FilterPopup(this, col);
  auto* h = static_cast<GridHeader*>(horizontalHeader());
  const QRect title = h->sectionRect(col);
  auto* list = popup->findChild<QListWidget*>();
  const int rowHeight = std::max(list->sizeHintForRow(0), fontMetrics().height() + 4);
  const int width = std::max({title.width(), list->sizeHintForColumn(0) + 48, 140});
  const int height = std::min(list->count() * rowHeight + 6, 20 * rowHeight);
  popup->resize(width, height);
  popup->move(h->viewport()->mapToGlobal(title.bottomLeft() + QPoint(0, 1)));
  popup->show();
  list->setFocus();
}

// ---- search footer ----

void Grid::setSearchFooter(bool shown) {
  if (shown == bool(footer_)) return;
  if (shown) {
    footer_ = new SearchFooter(this);
    footer_->show();
    // By pixels, so that the last row can come to rest above the bar.
    setVerticalScrollMode(ScrollPerPixel);
  } else {
    delete footer_;
    footer_ = nullptr;
  }
  updateGeometries();
}

QWidget* Grid::searchFooter() const { return footer_; }

int Grid::footerHeight() const { return footer_ ? footer_->sizeHint().height() : 0; }

void Grid::updateGeometries() {
  if (inGeometries_) return;
  inGeometries_ = true;
  QTableView::updateGeometries();
  if (footer_) {
    // The bar lies over the bottom of the rows' area; the rows may scroll up from under it.
    const int h = footerHeight();
    const QRect area = viewport()->geometry();
    footer_->setGeometry(area.left(), area.bottom() + 1 - h, area.width(), h);
    footer_->raise();
    QScrollBar* bar = verticalScrollBar();
    if (verticalScrollMode() == ScrollPerPixel && rowCount() > 0 && area.height() > h)
      bar->setMaximum(std::max(0, verticalHeader()->length() - area.height() + h));
  }
  inGeometries_ = false;
}

void Grid::scrollTo(const QModelIndex& index, ScrollHint hint) {
  QTableView::scrollTo(index, hint);
  if (!footer_ || !index.isValid()) return;
  // A cell under the bar is not in sight: scroll on until it clears it.
  const int below = visualRect(index).bottom() - (viewport()->height() - footerHeight());
  if (below <= 0) return;
  if (verticalScrollMode() == ScrollPerPixel) verticalScrollBar()->setValue(verticalScrollBar()->value() + below);
}

bool Grid::findText(const QString& text, const FindOptions& o) {
  const QList<int> cols = shownColumns(false);
  const qint64 nc = cols.size(), nr = rowCount();
  if (text.isEmpty() || nc == 0 || nr == 0) return false;
  const qint64 total = nr * nc;
  const qint64 cur = currentIndex().isValid() && cols.contains(currentCol())
                         ? qint64(currentRowIndex()) * nc + cols.indexOf(currentCol())
                         : -1;
  qint64 at;
  if (cur < 0)
    at = o.backwards ? total - 1 : 0;
  else
    at = o.fromCurrent ? cur : cur + (o.backwards ? -1 : 1);
  at = (at % total + total) % total;
  const GridModel::Needle n = GridModel::needle(text, o.matchCase, o.wholeCell);
  const int step = o.backwards ? -1 : 1;
  int r = static_cast<int>(at / nc), k = static_cast<int>(at % nc);
  for (qint64 left = total; left > 0;) {
    // Row by row, each row's cells in the order shown.
    const auto& row = model_->at(r);
    for (; k >= 0 && k < nc && left > 0; k += step, --left) {
      if (model_->matches(row, cols[k], n)) {
        setCurrentCell(r, cols[k]);
        scrollTo(model_->index(r, cols[k]));
        return true;
      }
    }
    k = step > 0 ? 0 : static_cast<int>(nc) - 1;
    r += step;
    if (r == nr) r = 0;
    if (r < 0) r = static_cast<int>(nr) - 1;
  }
  return false;
}

// ---- moving ----

void Grid::setColumnsMovable(bool movable) { horizontalHeader()->setSectionsMovable(movable); }

void Grid::setRowsMovable(bool movable) {
  rowsMovable_ = movable;
  viewport()->setMouseTracking(movable);
}

bool Grid::rowsMovable() const { return rowsMovable_; }

void Grid::moveRow(int from, int to) {
  const int n = rowCount();
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
  model_->moveRow(from, to);
  if (numberCol_ >= 0) numberRows(numberCol_);
}

// The row a dragged row goes before (rowCount: after the last), from where the pointer is.
int Grid::dropRowAt(const QPoint& pos) const {
  const int row = rowAt(pos.y());
  if (row < 0) return pos.y() < 0 ? 0 : rowCount();
  const QRect r = visualRect(model_->index(row, 0));
  return pos.y() < r.center().y() ? row : row + 1;
}

void Grid::mouseMoveEvent(QMouseEvent* event) {
  if (dragRow_ >= 0 && (event->buttons() & Qt::LeftButton)) {
    const QPoint pos = event->position().toPoint();
    if (!dragging_ && (pos - dragStart_).manhattanLength() >= QApplication::startDragDistance()) dragging_ = true;
    if (dragging_) {
      dropAt_ = dropRowAt(pos);
      viewport()->update();
      event->accept();
      return;
    }
  }
  if (rowsMovable_ && numberCol_ >= 0 && !(event->buttons() & Qt::LeftButton)) {
    // The number cells are where rows are taken to move them.
    const QModelIndex i = indexAt(event->position().toPoint());
    viewport()->setCursor(i.isValid() && i.column() == numberCol_ ? Qt::SizeVerCursor : Qt::ArrowCursor);
  }
  QTableView::mouseMoveEvent(event);
}

void Grid::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  if (!dragging_ || dropAt_ < 0) return;
  // Where the row would go: a line between two rows.
  int y = 0;
  if (dropAt_ < rowCount())
    y = visualRect(model_->index(dropAt_, 0)).top();
  else if (rowCount() > 0)
    y = visualRect(model_->index(rowCount() - 1, 0)).bottom() + 1;
  QPainter p(viewport());
  p.setPen(QPen(palette().color(QPalette::Highlight), 2));
  p.drawLine(0, y, viewport()->width(), y);
}

// ---- popup menu and the right button ----

void Grid::setPopupMenu(QMenu* menu) { popup_ = menu; }
QMenu* Grid::popupMenu() const { return popup_; }

bool Grid::rightButtonRule() const {
  return popup_ || isSignalConnected(QMetaMethod::fromSignal(&Grid::popupRequested));
}

void Grid::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton && rightButtonRule()) {
    const QModelIndex i = indexAt(event->position().toPoint());
    if (i.isValid()) {
      setCurrentIndex(i);
      emit cellClicked(i.row(), i.column());
    }
    rightPressed_ = true;
    event->accept();
    return;
  }
  dragRow_ = -1;
  dragging_ = false;
  if (event->button() == Qt::LeftButton && rowsMovable_ && numberCol_ >= 0) {
    const QModelIndex i = indexAt(event->position().toPoint());
    if (i.isValid() && i.column() == numberCol_) {
      dragRow_ = i.row();
      dragStart_ = event->position().toPoint();
    }
  }
  QTableView::mousePressEvent(event);
}

void Grid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton && rightButtonRule()) {
    event->accept();
    if (!rightPressed_) return;
    rightPressed_ = false;
    const QPoint global = event->globalPosition().toPoint();
    emit popupRequested(global);
    if (popup_) popup_->popup(global);
    return;
  }
  if (event->button() == Qt::LeftButton && dragRow_ >= 0) {
    const int from = dragRow_;
    const bool moved = dragging_;
    const int drop = moved ? dropRowAt(event->position().toPoint()) : -1;
    dragRow_ = dropAt_ = -1;
    dragging_ = false;
    viewport()->update();
    if (moved) {
      event->accept();
      const int to = drop > from ? drop - 1 : drop;
      if (to != from && to >= 0 && to < rowCount()) {
        moveRow(from, to);
        setCurrentCell(to, currentCol() >= 0 ? currentCol() : numberCol_);
        emit rowMoved(from, to);
      }
      return;
    }
  }
  QTableView::mouseReleaseEvent(event);
}

void Grid::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QModelIndex i = indexAt(event->position().toPoint());
  if (i.isValid()) emit cellDoubleClicked(i.row(), i.column());
}

void Grid::contextMenuEvent(QContextMenuEvent* event) {
  // The menu opens on the right button's release (above); the keyboard's menu key opens it at the
  // current cell.
  if (!rightButtonRule() || event->reason() == QContextMenuEvent::Mouse) {
    event->accept();
    return;
  }
  const QRect r = visualRect(currentIndex());
  const QPoint global = viewport()->mapToGlobal(r.isValid() ? r.center() : QPoint(0, 0));
  emit popupRequested(global);
  if (popup_) popup_->popup(global);
  event->accept();
}

#include "platform/Grid.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QValidator>
#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Printing.h"
#include "platform/TextUtil.h"
#include "platform/SheetFormat.h"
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
    QColor color;
    quint32 source = 0;  // 1 + index into sources; 0: the row holds its texts itself
    quint32 key = 0;     // the row's number in its source
    quint64 own = 0;     // of a source's row: the columns whose text is in the store
  };
  struct Column {
    QString title;
    bool editable = false;
    bool numeric = false;
    QStringList items;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Grid::SortMode sortMode = Grid::SortMode::Auto;
  };

  explicit GridModel(QObject* parent) : QAbstractTableModel(parent) {}

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(cols.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const Row& row = rows[index.row()];
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        return text(row, index.column());
      case Qt::CheckStateRole:
        if (checkColumn && index.column() == 0) return row.checked ? Qt::Checked : Qt::Unchecked;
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
      if (textEquals(rows[index.row()], index.column(), t)) return true;
      setText(index.row(), index.column(), t);
      if (userEdited) userEdited(index.row(), index.column());
      return true;
    }
    return false;
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!index.isValid()) return f;
    if (checkColumn && index.column() == 0) f |= Qt::ItemIsUserCheckable;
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

  QString text(const Row& row, int col) const {
    if (col < 0) return QString();
    if (row.source && col < kSourceCols && !(row.own >> col & 1))
      return col < static_cast<int>(cols.size()) ? sources[row.source - 1]->text(row.key, col) : QString();
    if (col >= row.width) return QString();
    return store.text(pool[row.firstSlot + static_cast<quint32>(col)]);
  }

  // Whether the row's own text of col equals t, without making the text.
  bool textEquals(const Row& row, int col, const QString& t) const {
    if (row.source && col < kSourceCols && !(row.own >> col & 1)) return text(row, col) == t;
    if (col < 0 || col >= row.width) return t.isEmpty();
    return store.equals(pool[row.firstSlot + static_cast<quint32>(col)], t);
  }

  // Puts a text into the row itself.
  void putText(Row& row, int c, QStringView t) {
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
    putText(rows[r], c, t);
    maybeCompact();
    if (quiet) return;
    const QModelIndex i = index(r, c);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
  }

  void setChecked(int r, bool on) {
    if (rows[r].checked == on) return;
    rows[r].checked = on;
    checked += on ? 1 : -1;
    const QModelIndex i = index(r, 0);
    emit dataChanged(i, i, {Qt::CheckStateRole});
  }

  void setAllChecked(bool on) {
    if (rows.empty()) return;
    for (auto& r : rows) r.checked = on;
    checked = on ? static_cast<int>(rows.size()) : 0;
    emit dataChanged(index(0, 0), index(static_cast<int>(rows.size()) - 1, 0), {Qt::CheckStateRole});
  }

  void insertEmpty(int at, int count) {
    if (count <= 0) return;
    beginInsertRows({}, at, at + count - 1);
    rows.insert(rows.begin() + at, static_cast<size_t>(count), Row{});
    endInsertRows();
  }

  void append(std::vector<Row>&& more) {
    if (more.empty()) return;
    const int at = static_cast<int>(rows.size());
    beginInsertRows({}, at, at + static_cast<int>(more.size()) - 1);
    for (const Row& r : more) checked += r.checked ? 1 : 0;
    rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    endInsertRows();
  }

  void remove(int at, int count) {
    if (count <= 0) return;
    beginRemoveRows({}, at, at + count - 1);
    for (int i = at; i < at + count; ++i) {
      if (rows[i].checked) --checked;
      dropRow(rows[i]);
    }
    rows.erase(rows.begin() + at, rows.begin() + at + count);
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
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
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
    std::vector<Row, LargePages<Row>> sorted;
    sorted.reserve(rows.size());
    std::vector<int> newPos(rows.size());
    for (size_t i = 0; i < perm.size(); ++i) {
      sorted.push_back(std::move(rows[perm[i]]));
      newPos[perm[i]] = static_cast<int>(i);
    }
    rows.swap(sorted);
    const QModelIndexList old = persistentIndexList();
    QModelIndexList now;
    now.reserve(old.size());
    for (const QModelIndex& i : old) now << index(newPos[i.row()], i.column());
    changePersistentIndexList(old, now);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  }

  void resetTo(int count) {
    beginResetModel();
    rows.assign(static_cast<size_t>(count), Row{});
    sources.clear();
    store.clear();
    pool.clear();
    idleSlots = 0;
    checked = 0;
    endResetModel();
  }

  // A source gives the texts of its rows' first kSourceCols columns.
  static constexpr int kSourceCols = 64;
  std::vector<Row, LargePages<Row>> rows;
  TextStore store;
  std::vector<Slot, LargePages<Slot>> pool;
  size_t idleSlots = 0;  // slots of the pool no row uses any more
  // While a listing fills the grid, cells change without a word; its end tells the view once.
  bool quiet = false;
  std::vector<Column> cols;
  std::vector<std::shared_ptr<const GridRowSource>> sources;
  bool checkColumn = false;
  bool titleBox = false;
  int checked = 0;
  std::function<void(int, bool)> userToggled;
  std::function<void(int, int)> userEdited;
};

// ---------------------------------------------------------------------------------------------
// The title row: a check box in column 0's title cell.

namespace {
class GridHeader : public QHeaderView {
 public:
  GridHeader(GridModel* model, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), model_(model) {}

  QRect boxRect(const QRect& section) const {
    const int w = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    const int h = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    return QRect(section.left() + 4, section.top() + (section.height() - h) / 2, w, h);
  }

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
    if (logicalIndex != 0 || !model_->checkColumn || !model_->titleBox) {
      QHeaderView::paintSection(painter, rect, logicalIndex);
      return;
    }
    // The section without its title, then the box and the title beside it. The style leaves the
    // painter clipped after drawing a section, hence the save and restore around it.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = rect;
    opt.text.clear();
    painter->save();
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
    painter->save();
    painter->setClipRect(rect);
    QStyleOptionButton box;
    box.initFrom(this);
    box.rect = boxRect(rect);
    const bool all = !model_->rows.empty() && model_->checked == static_cast<int>(model_->rows.size());
    box.state = QStyle::State_Enabled | (all ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
    const QString title = model_->cols.empty() ? QString() : model_->cols[0].title;
    if (!title.isEmpty())
      painter->drawText(rect.adjusted(box.rect.right() - rect.left() + 4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                        title);
    painter->restore();
  }

 private:
  GridModel* model_;
};

// A number cell's editor: digits, signs, a decimal point and thousands commas. Other characters the
// cell held before may stay or go, but none is added.
class NumberCellValidator : public QValidator {
 public:
  using QValidator::QValidator;
  QString allowedJunk;  // what the cell held besides a number's characters
  static QString junk(const QString& t) {
    QString out;
    for (QChar c : t)
      if (!(c.isDigit() || c == u',' || c == u'.' || c == u'-' || c == u'+' || c == u' ')) out += c;
    return out;
  }
  State validate(QString& text, int&) const override {
    QString left = allowedJunk;
    for (QChar c : junk(text)) {
      const qsizetype at = left.indexOf(c);
      if (at < 0) return Invalid;  // not one of those the cell held
      left.remove(at, 1);
    }
    if (Trim(text).isEmpty()) return Acceptable;
    try {
      GroupedFloat(text);
      return Acceptable;
    } catch (const AppError&) {
      return Intermediate;
    }
  }
};

class GridDelegate : public QStyledItemDelegate {
 public:
  GridDelegate(GridModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

  QPointer<QWidget> open;  // the editor in use, if any

  QWidget* createEditor(QWidget* parentWidget, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* parent = parentWidget;
    const GridModel::Column& col = model_->cols[index.column()];
    QWidget* editor = nullptr;
    if (col.items.isEmpty()) {
      editor = QStyledItemDelegate::createEditor(parent, option, index);
      if (auto* line = qobject_cast<QLineEdit*>(editor); line && col.numeric) {
        line->setValidator(new NumberCellValidator(line));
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
      combo->setEditable(true);
      combo->addItems(col.items);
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
      combo->setCurrentText(index.data(Qt::EditRole).toString());
      return;
    }
    // What the cell holds is valid to begin with, so that the editor refuses what is typed after it.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
      if (auto* v = const_cast<NumberCellValidator*>(dynamic_cast<const NumberCellValidator*>(line->validator())))
        v->allowedJunk = NumberCellValidator::junk(index.data(Qt::EditRole).toString());
    QStyledItemDelegate::setEditorData(editor, index);
  }
  // A number cell's editor holding no number stays open when the focus leaves it; Enter says why.
  // (Grid::commitEdit, and with it a click elsewhere in the window, says so too.)
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* line = qobject_cast<QLineEdit*>(object);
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
      model->setData(index, combo->currentText(), Qt::EditRole);
      return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && line->validator() && !line->hasAcceptableInput()) return;
    QStyledItemDelegate::setModelData(editor, model, index);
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
  model_->userEdited = [this](int row, int col) { emit cellEdited(row, col); };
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
  model_->setColCount(static_cast<int>(titles.size()));
  for (int c = 0; c < titles.size(); ++c) model_->cols[c].title = titles[c];
  emit model_->headerDataChanged(Qt::Horizontal, 0, static_cast<int>(titles.size()) - 1);
}

void Grid::setColCount(int count) { model_->setColCount(std::max(0, count)); }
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
  model_->quiet = false;
  model_->resetTo(0);
  listed_ = 0;
}

void Grid::resetRows() {
  model_->quiet = false;
  model_->resetTo(1);
  listed_ = 0;
  horizontalHeader()->viewport()->update();
}

// ---- cells ----

QString Grid::cell(int row, int col) const {
  if (row < 0 || row >= rowCount()) return QString();
  return model_->text(model_->rows[row], col);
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
  model_->rows[row].color = color;
  if (colCount() > 0) emit model_->dataChanged(model_->index(row, 0), model_->index(row, colCount() - 1), {Qt::BackgroundRole});
}

QColor Grid::rowColor(int row) const { return row >= 0 && row < rowCount() ? model_->rows[row].color : QColor(); }

QStringList Grid::rowTexts(int row) const {
  QStringList out;
  for (int c = 0; c < colCount(); ++c) out << cell(row, c);
  return out;
}

int Grid::findRow(int col, const QString& text, int from) const {
  for (int r = std::max(0, from); r < rowCount(); ++r)
    if (model_->textEquals(model_->rows[r], col, text)) return r;
  return -1;
}

// ---- check boxes ----

void Grid::setCheckColumn(bool on, bool titleBox) {
  model_->checkColumn = on;
  model_->titleBox = on && titleBox;
  if (rowCount() > 0) emit model_->dataChanged(model_->index(0, 0), model_->index(rowCount() - 1, 0));
  horizontalHeader()->viewport()->update();
}

bool Grid::hasCheckColumn() const { return model_->checkColumn; }
bool Grid::isChecked(int row) const { return row >= 0 && row < rowCount() && model_->rows[row].checked; }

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
    if (model_->rows[r].checked) out << r;
  return out;
}

int Grid::checkedCount() const { return model_->checked; }
bool Grid::allChecked() const { return rowCount() > 0 && model_->checked == rowCount(); }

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
  for (int r = 0; r < rowCount(); ++r) model_->putText(model_->rows[r], col, QString::number(r + 1));
  model_->maybeCompact();
  if (rowCount() > 0) emit model_->dataChanged(model_->index(0, col), model_->index(rowCount() - 1, col));
}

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

void Grid::setColumnNumeric(int col, bool numeric) {
  if (col >= 0 && col < colCount()) model_->cols[col].numeric = numeric;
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
  return XlsWriter::write(fileName, QStringLiteral("ResultSheet"), rowCount() + 1, colCount(),
                   [this](int r, int c) { return r == 0 ? title(c) : cell(r - 1, c); }, textCols_);
}

bool Grid::print(const Printing::PageTexts& pageTexts) {
  Printing::Table t;
  t.page = pageTexts;
  for (int c = 0; c < colCount(); ++c) {
    if (isColumnHidden(c)) continue;
    t.columns << c;
    t.widths << columnWidth(c);
    t.titles << title(c);
    t.alignments << model_->cols[c].alignment;
  }
  t.rows = rowCount();
  t.checkColumn = hasCheckColumn() && !isColumnHidden(0);
  t.cell = [this](int r, int c) { return cell(r, c); };
  t.checked = [this](int r) { return isChecked(r); };
  t.font = font();
  return Printing::printTable(t, this);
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

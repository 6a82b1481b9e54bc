#pragma once
// The compact store of a sheet's cells and texts, and the two paths that fill it.
// Inside the sheet reader only: windows use platform/SheetReader.h.
#ifdef __linux__
#include <sys/mman.h>
#endif

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

#include "platform/AppError.h"
#include "platform/SheetFormat.h"
#include "platform/SheetReader.h"

class QIODevice;

namespace SheetStore {
// A growing array of plain values. It is never copied while an old and a new block both exist
// (realloc, and from 2 MB on its own mapping moved by mremap), and large arrays sit on huge pages:
// a sheet of a million cells needs its cells once, touched in a few pages rather than thousands.
template <typename T>
class PodArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  PodArray() = default;
  PodArray(const PodArray&) = delete;
  PodArray& operator=(const PodArray&) = delete;
  ~PodArray() {
#ifdef __linux__
    if (mapped_) {
      munmap(p_, cap_ * sizeof(T));
      return;
    }
#endif
    std::free(p_);
  }

  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  T* begin() { return p_; }
  T* end() { return p_ + n_; }
  const T* begin() const { return p_; }
  const T* end() const { return p_ + n_; }
  T& operator[](size_t i) { return p_[i]; }
  const T& operator[](size_t i) const { return p_[i]; }
  const T& back() const { return p_[n_ - 1]; }

  void push_back(const T& v) {
    if (n_ == cap_) grow(n_ + 1);
    p_[n_++] = v;
  }
  // Room for k more values after end(); setSize() then keeps those written.
  T* room(size_t k) {
    if (cap_ - n_ < k) grow(n_ + k);
    return p_ + n_;
  }
  void setSize(size_t n) { n_ = n; }
  void swap(PodArray& o) noexcept {
    std::swap(p_, o.p_);
    std::swap(n_, o.n_);
    std::swap(cap_, o.cap_);
    std::swap(mapped_, o.mapped_);
  }
  void assign(size_t n, const T& v) {
    n_ = 0;
    room(n);
    std::fill(p_, p_ + n, v);
    n_ = n;
  }

 private:
  void grow(size_t need) {
    if (need > std::numeric_limits<size_t>::max() / sizeof(T) / 2) throw std::bad_alloc();
    size_t cap = std::max({need, cap_ + cap_ / 2, size_t(1024)});
#ifdef __linux__
    constexpr size_t kHuge = size_t(2) << 20;
    if (cap * sizeof(T) >= kHuge) {
      const size_t bytes = (cap * sizeof(T) + kHuge - 1) & ~(kHuge - 1);
      void* q = mapped_ ? mremap(p_, cap_ * sizeof(T), bytes, MREMAP_MAYMOVE)
                        : mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (q == MAP_FAILED) throw std::bad_alloc();
      madvise(q, bytes, MADV_HUGEPAGE);
      if (!mapped_) {
        if (n_) std::memcpy(q, p_, n_ * sizeof(T));
        std::free(p_);
      }
      p_ = static_cast<T*>(q);
      cap_ = bytes / sizeof(T);
      mapped_ = true;
      return;
    }
#endif
    void* q = std::realloc(p_, cap * sizeof(T));
    if (!q) throw std::bad_alloc();
    p_ = static_cast<T*>(q);
    cap_ = cap;
  }
  T* p_ = nullptr;
  size_t n_ = 0, cap_ = 0;
  bool mapped_ = false;
};

constexpr qint64 kMaxRows = 1048576, kMaxCols = 16384;

// Fill the store: from a .xlsx package (SheetXlsx.cpp), from an .xls compound file open on `file`
// (SheetXls.cpp).
void readXlsx(SheetReader::Data& d);
void readXls(SheetReader::Data& d, QIODevice& file);
}  // namespace SheetStore

struct SheetReader::Data {
  // A cell is eight bytes: its column, its kind and a value. Whole numbers (ISBNs, prices, days)
  // are the value itself; other numbers sit in `numbers`, texts in the text store; a text is made
  // only when the cell is asked for. Rows are runs of cells.
  enum Kind : quint8 { Whole, WholeDate, Number, Date, Bool, Text, Error };
  struct Cell {
    quint64 bits;  // column (14 bits), kind (3 bits), value (47 bits)
    qint64 col() const { return static_cast<qint64>(bits & 0x3FFF); }
    Kind kind() const { return static_cast<Kind>((bits >> 14) & 7); }
    quint64 value() const { return bits >> 17; }
  };
  struct Run {
    qint32 row;
    quint32 first;  // index of the row's first cell
  };
  static constexpr qint64 kWholeOffset = qint64(1) << 46;  // whole numbers -2^46 < n < 2^46

  QString fileName;
  QString sheetName;
  SheetLimits limits;
  bool date1904 = false;
  // Used range, counted from 0; lastRow < 0 for an empty sheet.
  qint64 firstRow = 0, lastRow = -1, firstCol = 0, lastCol = -1;
  bool any = false;
  // The last row and column holding a value (formatted empty cells hold none); -1 for none.
  qint64 valueRow = -1, valueCol = -1;
  // Characters of the texts the cells hand out, a shared text counted for every cell that refers to it.
  qint64 handedOut = 0;
  SheetStore::PodArray<Cell> cells;
  SheetStore::PodArray<Run> runs;
  bool sorted = true;  // cells came in row-major order, each once
  SheetStore::PodArray<double> numbers;
  // Texts in UTF-16, one after another: text i ends at textEnds[i]. A .xlsx's shared strings come
  // first, so that a shared string's index is its text's index.
  SheetStore::PodArray<char16_t> chars;
  SheetStore::PodArray<quint32> textEnds;
  // After finish(), unless the sheet is sparse: the cells of row firstRow + i are cells[rowStart[i]]
  // to cells[rowStart[i + 1]].
  SheetStore::PodArray<quint32> rowStart;

  void touch(qint64 r, qint64 c) {
    if (!any) {
      firstRow = lastRow = r;
      firstCol = lastCol = c;
      any = true;
      return;
    }
    firstRow = std::min(firstRow, r);
    lastRow = std::max(lastRow, r);
    firstCol = std::min(firstCol, c);
    lastCol = std::max(lastCol, c);
  }
  void add(qint64 r, qint64 c, Kind kind, quint64 value) {
    touch(r, c);
    if (qint64(cells.size()) >= std::min<qint64>(limits.cells, std::numeric_limits<quint32>::max()))
      damaged(QStringLiteral("셀이 %1개보다 많습니다. 읽지 않을 열과 행의 값을 지우거나 목록을 나누어 다시 불러오세요")
                  .arg(limits.cells));
    if (kind == Text || kind == Error) {
      // A window takes every cell's text: a few bytes of file must not hand out gigabytes.
      handedOut += textSize(static_cast<quint32>(value));
      if (handedOut > limits.textChars)
        damaged(QStringLiteral("셀의 글자를 모두 합하면 %1자보다 많습니다").arg(limits.textChars));
    }
    valueRow = std::max(valueRow, r);
    valueCol = std::max(valueCol, c);
    if (runs.empty() || runs.back().row != r) {
      if (!runs.empty() && runs.back().row > r) sorted = false;
      runs.push_back({static_cast<qint32>(r), static_cast<quint32>(cells.size())});
    } else if (cells.back().col() >= c) {
      sorted = false;
    }
    cells.push_back({quint64(c) | (quint64(kind) << 14) | (value << 17)});
  }
  void addNumber(qint64 r, qint64 c, double v, bool date) {
    if (v == std::trunc(v) && std::fabs(v) < double(kWholeOffset)) {
      add(r, c, date ? WholeDate : Whole, static_cast<quint64>(static_cast<qint64>(v) + kWholeOffset));
      return;
    }
    add(r, c, date ? Date : Number, numbers.size());
    numbers.push_back(v);
  }
  double number(const Cell& cell) const {
    return cell.kind() == Whole || cell.kind() == WholeDate ? double(qint64(cell.value()) - kWholeOffset)
                                                            : numbers[cell.value()];
  }
  // An empty text leaves the cell empty, as Excel gives it, unless it is an error.
  void put(qint64 r, qint64 c, const QString& text, bool error = false) {
    if (text.isEmpty() && !error) {
      touch(r, c);
      return;
    }
    const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
    std::copy(s, s + text.size(), roomForText(text.size()));
    add(r, c, error ? Error : Text, commitText(text.size()));
  }

  // Forgets every cell and every text after the first `texts` (the shared strings).
  void forgetCells(quint32 texts) {
    cells.setSize(0);
    runs.setSize(0);
    numbers.setSize(0);
    textEnds.setSize(texts);
    chars.setSize(texts ? textEnds[texts - 1] : 0);
    sorted = true;
    any = false;
    firstRow = firstCol = 0;
    lastRow = lastCol = -1;
    valueRow = valueCol = -1;
    handedOut = 0;
  }

  // Texts are written into room(n) and kept by commitText(written).
  char16_t* roomForText(qint64 n) {
    if (qint64(chars.size()) + n > limits.textChars || qint64(chars.size()) + n > std::numeric_limits<quint32>::max())
      tooMuchText();
    return chars.room(static_cast<size_t>(n));
  }
  quint32 commitText(qint64 written) {
    chars.setSize(chars.size() + static_cast<size_t>(written));
    textEnds.push_back(static_cast<quint32>(chars.size()));
    return static_cast<quint32>(textEnds.size() - 1);
  }
  quint32 textStart(quint32 i) const { return i == 0 ? 0 : textEnds[i - 1]; }
  qint64 textSize(quint32 i) const { return textEnds[i] - textStart(i); }
  QString text(quint32 i) const {
    return QString(reinterpret_cast<const QChar*>(chars.begin() + textStart(i)), textSize(i));
  }
  // A long text handed out lately is handed out again as the same string, so that the cells sharing
  // one text share its copy too.
  QString sharedText(quint32 i) const {
    if (textSize(i) < 64) return text(i);
    Given& g = given[i % std::size(given)];
    if (g.index != i) {
      g.text = text(i);
      g.index = i;
    }
    return g.text;
  }
  struct Given {
    quint32 index = std::numeric_limits<quint32>::max();
    QString text;
  };
  mutable Given given[16];
  [[noreturn]] void tooMuchText() const {
    damaged(QStringLiteral("글자가 모두 %1자보다 많습니다").arg(limits.textChars));
  }

  void finish() {
    if (!sorted) {
      // Rows out of order, or cells out of order or given twice (a cell keeps its last value): the
      // runs of each row in the order given, then its cells by column. Only odd files come here;
      // they need their cells twice at most.
      std::vector<quint32> order(runs.size());
      for (quint32 i = 0; i < order.size(); ++i) order[i] = i;
      std::stable_sort(order.begin(), order.end(), [&](quint32 a, quint32 b) { return runs[a].row < runs[b].row; });
      SheetStore::PodArray<Cell> sortedCells;
      SheetStore::PodArray<Run> sortedRuns;
      std::vector<qint64> last(SheetStore::kMaxCols, -1);  // column -> its last cell in the row
      std::vector<quint16> used;
      for (size_t i = 0; i < order.size();) {
        const qint32 row = runs[order[i]].row;
        used.clear();
        for (; i < order.size() && runs[order[i]].row == row; ++i) {
          const size_t end = order[i] + 1 < runs.size() ? runs[order[i] + 1].first : cells.size();
          for (size_t k = runs[order[i]].first; k < end; ++k) {
            const qint64 col = cells[k].col();
            if (last[col] < 0) used.push_back(static_cast<quint16>(col));
            last[col] = static_cast<qint64>(k);
          }
        }
        std::sort(used.begin(), used.end());
        sortedRuns.push_back({row, static_cast<quint32>(sortedCells.size())});
        for (const quint16 col : used) {
          sortedCells.push_back(cells[static_cast<size_t>(last[col])]);
          last[col] = -1;
        }
      }
      cells.swap(sortedCells);
      runs.swap(sortedRuns);
    }
    // Rows found by index; where the rows holding cells are few among many, by a search instead.
    const size_t rows = any ? static_cast<size_t>(lastRow - firstRow + 1) : 0;
    if (rows == 0 || rows > 4 * runs.size() + 1024) return;
    rowStart.assign(rows + 1, static_cast<quint32>(cells.size()));
    // Rows without cells start where the next row with cells does.
    size_t run = runs.size();
    for (size_t r = rows; r-- > 0;) {
      if (run > 0 && runs[run - 1].row == firstRow + qint64(r)) --run;
      rowStart[r] = run < runs.size() ? runs[run].first : static_cast<quint32>(cells.size());
    }
  }

  const Cell* find(qint64 r, qint64 c) const {
    if (!any || r < firstRow || r > lastRow) return nullptr;
    quint32 b = 0, e = 0;
    if (!rowStart.empty()) {
      b = rowStart[r - firstRow];
      e = rowStart[r - firstRow + 1];
    } else {
      const Run* run = std::lower_bound(runs.begin(), runs.end(), r, [](const Run& a, qint64 row) { return a.row < row; });
      if (run == runs.end() || run->row != r) return nullptr;
      b = run->first;
      e = run + 1 != runs.end() ? (run + 1)->first : static_cast<quint32>(cells.size());
    }
    if (b == e) return nullptr;
    // In a row without gaps the cell stands at its column's place.
    const qint64 guess = b + (c - cells[b].col());
    if (guess >= b && guess < e && cells[guess].col() == c) return &cells[guess];
    const Cell* it = std::lower_bound(cells.begin() + b, cells.begin() + e, c,
                                      [](const Cell& a, qint64 col) { return a.col() < col; });
    return it != cells.begin() + e && it->col() == c ? it : nullptr;
  }

  [[noreturn]] void damaged(const QString& what) const {
    throw AppError(QStringLiteral("\"%1\" 엑셀 파일을 읽을 수 없습니다: %2").arg(fileName, what));
  }
};

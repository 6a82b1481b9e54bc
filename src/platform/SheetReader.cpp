#include "platform/SheetReader.h"

#include <expat.h>
#include <zip.h>
#include <zlib.h>
#ifdef __linux__
#include <sys/mman.h>
#endif

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/AppError.h"
#include "platform/FileErrors.h"
#include "platform/SheetFormat.h"
#include "platform/XmlScanner.h"

namespace {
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
}  // namespace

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
  PodArray<Cell> cells;
  PodArray<Run> runs;
  bool sorted = true;  // cells came in row-major order, each once
  PodArray<double> numbers;
  // Texts in UTF-16, one after another: text i ends at textEnds[i]. A .xlsx's shared strings come
  // first, so that a shared string's index is its text's index.
  PodArray<char16_t> chars;
  PodArray<quint32> textEnds;
  // After finish(), unless the sheet is sparse: the cells of row firstRow + i are cells[rowStart[i]]
  // to cells[rowStart[i + 1]].
  PodArray<quint32> rowStart;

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
      damaged(QStringLiteral("셀이 %1개보다 많습니다").arg(limits.cells));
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
    // Readers of the sheet walk it from A1: a far cell must not make them walk billions.
    if ((valueRow + 1) * (valueCol + 1) > limits.rangeCells)
      damaged(QStringLiteral("값이 있는 범위(A1:%1%2)가 %3셀보다 넓습니다")
                  .arg(SheetFormat::columnName(valueCol))
                  .arg(valueRow + 1)
                  .arg(limits.rangeCells));
    if (!sorted) {
      // Rows out of order, or cells out of order or given twice (a cell keeps its last value): the
      // runs of each row in the order given, then its cells by column. Only odd files come here;
      // they need their cells twice at most.
      std::vector<quint32> order(runs.size());
      for (quint32 i = 0; i < order.size(); ++i) order[i] = i;
      std::stable_sort(order.begin(), order.end(), [&](quint32 a, quint32 b) { return runs[a].row < runs[b].row; });
      PodArray<Cell> sortedCells;
      PodArray<Run> sortedRuns;
      std::vector<qint64> last(kMaxCols, -1);  // column -> its last cell in the row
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

namespace {
// ---------------------------------------------------------------------------------------------
// .xlsx: each part is unpacked in pieces straight into the XML reader (expat, or for the large
// parts a fast reader of plain XML); nothing holds a whole part.

// The first 4 MB of a part may be packed as tightly as they come; beyond, a part packed tighter
// than the ratio limit is a zip bomb (deflate reaches about 1000:1; sheets, even of one repeated
// value or of formatted empty cells, about 5:1 to 30:1).
constexpr qint64 kRatioGrace = qint64(4) << 20;

class Package {
 public:
  explicit Package(SheetReader::Data& d) : d_(d) {
    int err = 0;
    zip_ = zip_open(QFile::encodeName(d.fileName).constData(), ZIP_RDONLY, &err);
    if (!zip_) {
      zip_error_t e;
      zip_error_init_with_code(&e, err);
      const QString text = QString::fromUtf8(zip_error_strerror(&e));
      zip_error_fini(&e);
      d.damaged(QStringLiteral("압축 파일을 열 수 없습니다 (\"%1\")").arg(text));
    }
  }
  ~Package() {
    if (zip_) zip_discard(zip_);
  }
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;

  bool has(const QString& name) const { return locate(name) >= 0; }

  // Unpacks a part piece by piece into the buffers of sink, which then takes each piece:
  // sink.buffer(n) gives room for n bytes (nullptr: no more wanted), sink.take(n) takes the n bytes
  // written there and returns false when it wants no more. Every byte counts against the workbook's
  // one budget.
  template <typename Sink>
  void unpack(const QString& name, Sink& sink) {
    const zip_int64_t index = locate(name);
    if (index < 0) d_.damaged(QStringLiteral("%1 부분이 없습니다").arg(name));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip_, index, 0, &st) != 0) d_.damaged(QStringLiteral("압축 파일을 읽을 수 없습니다 (\"%1\")").arg(QString::fromUtf8(zip_strerror(zip_))));
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
      d_.damaged(QStringLiteral("%1 부분이 암호화되어 있습니다").arg(name));
    const bool deflated = st.comp_method == ZIP_CM_DEFLATE;
    if (!deflated && st.comp_method != ZIP_CM_STORE)
      d_.damaged(QStringLiteral("%1 부분의 압축 방식이 엑셀 파일의 것이 아닙니다").arg(name));
    // The packed bytes as they are: unpacking them here tells how tightly each piece was packed.
    File f(zip_fopen_index(zip_, index, ZIP_FL_COMPRESSED));
    if (!f.f) d_.damaged(QStringLiteral("압축 파일을 읽을 수 없습니다 (\"%1\")").arg(QString::fromUtf8(zip_strerror(zip_))));
    Inflater z;
    if (deflated && inflateInit2(&z.s, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
    z.open = deflated;

    constexpr size_t kPiece = size_t(1) << 20;
    std::vector<unsigned char> in(deflated ? size_t(1) << 16 : 0);
    qint64 packed = 0, unpacked = 0;
    uLong crc = crc32(0, nullptr, 0);
    bool ended = false;
    // Checks and hands on n bytes written into out; false when the sink wants no more.
    auto take = [&](const char* out, size_t n, qint64 packedSoFar) {
      unpacked += qint64(n);
      inflated_ += qint64(n);
      if (inflated_ > d_.limits.inflatedBytes)
        d_.damaged(QStringLiteral("압축을 풀면 %1 MB보다 큽니다").arg(d_.limits.inflatedBytes >> 20));
      if (unpacked > kRatioGrace && unpacked > qint64(d_.limits.packRatio) * std::max<qint64>(packedSoFar, 1))
        d_.damaged(QStringLiteral("%1 부분은 압축을 풀면 %2배보다 커집니다").arg(name).arg(d_.limits.packRatio));
      crc = crc32(crc, reinterpret_cast<const Bytef*>(out), static_cast<uInt>(n));
      return sink.take(n);
    };
    while (!ended) {
      if (!deflated) {
        char* out = sink.buffer(kPiece);
        if (!out) return;
        const zip_int64_t n = zip_fread(f.f, out, kPiece);
        if (n < 0) d_.damaged(QStringLiteral("압축 파일을 읽을 수 없습니다 (\"%1\")").arg(QString::fromUtf8(zip_file_strerror(f.f))));
        if (n == 0) break;
        packed += n;
        if (!take(out, static_cast<size_t>(n), packed)) return;
        continue;
      }
      const zip_int64_t n = zip_fread(f.f, in.data(), in.size());
      if (n < 0) d_.damaged(QStringLiteral("압축 파일을 읽을 수 없습니다 (\"%1\")").arg(QString::fromUtf8(zip_file_strerror(f.f))));
      if (n == 0) break;
      packed += n;
      z.s.next_in = in.data();
      z.s.avail_in = static_cast<uInt>(n);
      do {
        char* out = sink.buffer(kPiece);
        if (!out) return;
        z.s.next_out = reinterpret_cast<Bytef*>(out);
        z.s.avail_out = static_cast<uInt>(kPiece);
        const int rc = inflate(&z.s, Z_NO_FLUSH);
        if (rc == Z_STREAM_END)
          ended = true;
        else if (rc != Z_OK && rc != Z_BUF_ERROR)
          d_.damaged(QStringLiteral("%1 부분이 손상되었습니다").arg(name));
        const size_t got = kPiece - z.s.avail_out;
        if (!take(out, got, packed - z.s.avail_in)) return;
      } while (z.s.avail_out == 0 && !ended);
    }
    if (deflated && !ended) d_.damaged(QStringLiteral("%1 부분이 중간에 끊겼습니다").arg(name));
    if ((st.valid & ZIP_STAT_CRC) && crc != st.crc) d_.damaged(QStringLiteral("%1 부분이 손상되었습니다").arg(name));
  }

 private:
  struct File {
    explicit File(zip_file_t* file) : f(file) {}
    ~File() {
      if (f) zip_fclose(f);
    }
    zip_file_t* f;
  };
  struct Inflater {
    z_stream s{};
    bool open = false;
    ~Inflater() {
      if (open) inflateEnd(&s);
    }
  };
  zip_int64_t locate(const QString& name) const {
    return zip_name_locate(zip_, name.toUtf8().constData(), ZIP_FL_NOCASE);
  }
  SheetReader::Data& d_;
  zip_t* zip_ = nullptr;
  qint64 inflated_ = 0;

 public:
  // The budget spent so far; a part read a second time can be given its share back.
  qint64 unpacked() const { return inflated_; }
  void setUnpacked(qint64 bytes) { inflated_ = bytes; }
};

// An element or attribute name, compared with literals without calls into the C library: the
// sheet part has millions of them.
struct Name {
  std::string_view s;
  template <size_t N>
  bool operator==(const char (&literal)[N]) const {
    if (s.size() != N - 1) return false;
    for (size_t i = 0; i + 1 < N; ++i)
      if (s[i] != literal[i]) return false;
    return true;
  }
};

// The name without its namespace prefix ("x:c" -> "c").
Name localName(const char* name) {
  const char* start = name;
  const char* p = name;
  for (; *p; ++p)
    if (*p == ':') start = p + 1;
  return {std::string_view(start, static_cast<size_t>(p - start))};
}
Name localName(std::string_view name) {
  size_t start = 0;
  for (size_t i = 0; i < name.size(); ++i)
    if (name[i] == ':') start = i + 1;
  return {name.substr(start)};
}

const char* attribute(const char** atts, std::string_view name) {
  for (; *atts; atts += 2) {
    const char* a = atts[0];
    size_t i = 0;
    while (i < name.size() && a[i] == name[i]) ++i;
    if (i == name.size() && a[i] == 0) return atts[1];
  }
  return nullptr;
}

// Receives one part's elements from expat. Handlers may throw: the parse stops and the error is
// raised once expat has returned.
class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  // Element names without their namespace prefix; attributes as expat gives them (name, value, ...).
  virtual void start(Name name, const char** atts) = 0;
  virtual void end(Name name) = 0;
  virtual void text(const char* s, int len) {
    (void)s;
    (void)len;
  }

  void parse(Package& package, const SheetReader::Data& d, const QString& part) {
    struct Parser {
      XML_Parser p = XML_ParserCreate(nullptr);
      ~Parser() {
        if (p) XML_ParserFree(p);
      }
    } parser;
    if (!parser.p) throw std::bad_alloc();
    parser_ = parser.p;
    d_ = &d;
    part_ = part;
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, onStart, onEnd);
    XML_SetCharacterDataHandler(parser_, onText);
    XML_SetStartDoctypeDeclHandler(parser_, onDoctype);
    // expat's own buffers take the unpacked bytes: nothing is copied on the way.
    struct Sink {
      XML_Parser p;
      bool stopped = false;
      char* buffer(size_t n) {
        if (stopped) return nullptr;
        void* b = XML_GetBuffer(p, static_cast<int>(n));
        if (!b && XML_GetErrorCode(p) == XML_ERROR_NO_MEMORY) throw std::bad_alloc();
        stopped = !b;
        return static_cast<char*>(b);
      }
      bool take(size_t n) {
        stopped = XML_ParseBuffer(p, static_cast<int>(n), XML_FALSE) != XML_STATUS_OK;
        return !stopped;
      }
    } sink{parser_};
    package.unpack(part, sink);
    if (!sink.stopped) XML_Parse(parser_, nullptr, 0, XML_TRUE);
    if (error_) std::rethrow_exception(error_);
    if (done_) return;
    if (XML_GetErrorCode(parser_) != XML_ERROR_NONE)
      d.damaged(QStringLiteral("%1: %3번째 줄의 XML이 잘못되었습니다 (\"%2\")")
                    .arg(part, QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser_))))
                    .arg(XML_GetCurrentLineNumber(parser_)));
  }

  // Reads the part with the fast reader instead; false when it declines the part, whose events
  // so far are then to be undone.
  bool scan(Package& package, const QString& part) {
    struct Events : XmlScanner::Handler {
      XmlHandler* h;
      void start(std::string_view name, const char** atts) override { h->start(localName(name), atts); }
      void end(std::string_view name) override { h->end(localName(name)); }
      void text(const char* s, size_t len) override { h->text(s, static_cast<int>(len)); }
    } events;
    events.h = this;
    struct Sink {
      XmlScanner scanner;
      bool declined = false;
      char* buffer(size_t n) { return declined ? nullptr : scanner.buffer(n); }
      bool take(size_t n) {
        declined = !scanner.feed(n);
        return !declined;
      }
    } sink{XmlScanner(events)};
    package.unpack(part, sink);
    return !sink.declined && sink.scanner.finish();
  }

 protected:
  // Ends the parse early: the rest of the part is not needed.
  void done() {
    done_ = true;
    XML_StopParser(parser_, XML_FALSE);
  }

 private:
  template <typename F>
  static void guarded(void* user, F&& f) {
    auto* h = static_cast<XmlHandler*>(user);
    if (h->error_ || h->done_) return;
    try {
      f(h);
    } catch (...) {
      h->error_ = std::current_exception();
      XML_StopParser(h->parser_, XML_FALSE);
    }
  }
  static void XMLCALL onStart(void* u, const XML_Char* name, const XML_Char** atts) {
    guarded(u, [&](XmlHandler* h) { h->start(localName(name), atts); });
  }
  static void XMLCALL onEnd(void* u, const XML_Char* name) {
    guarded(u, [&](XmlHandler* h) { h->end(localName(name)); });
  }
  static void XMLCALL onText(void* u, const XML_Char* s, int len) {
    guarded(u, [&](XmlHandler* h) { h->text(s, len); });
  }
  // Workbook parts have no document type; one declaring entities could multiply its text.
  static void XMLCALL onDoctype(void* u, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    guarded(u, [](XmlHandler* h) { h->d_->damaged(h->part_ + QStringLiteral(": 문서 형식 선언(DOCTYPE)이 있습니다")); });
  }

  XML_Parser parser_ = nullptr;
  const SheetReader::Data* d_ = nullptr;
  QString part_;
  std::exception_ptr error_;
  bool done_ = false;
};

// Reads a large part through the fast reader; a part it declines is read again by expat from its
// start, after undo() has forgotten what the first reading kept. make() gives a fresh handler.
template <typename Make, typename Undo>
void readLargePart(Package& package, const SheetReader::Data& d, const QString& part, Make&& make, Undo&& undo) {
  const qint64 unpacked = package.unpacked();
  if (make().scan(package, part)) return;
  undo();
  package.setUnpacked(unpacked);
  make().parse(package, d, part);
}

std::string_view trimmed(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// Whole text as a number in the C locale ("1.5", "-0", "1E+20", "+3"); false when it is none.
bool toNumber(std::string_view s, double& v) {
  if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

template <typename Int>
bool toInt(std::string_view s, Int& v) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

QString toQString(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

struct Relationship {
  QString type;
  QString target;  // resolved part name
};

// Part names inside the package: relative targets resolve against the folder of the source part.
QString resolvePart(const QString& sourcePart, const QString& target) {
  QStringList parts;
  if (!target.startsWith(u'/')) {
    parts = sourcePart.split(u'/');
    parts.removeLast();
  }
  for (const QString& p : target.split(u'/', Qt::SkipEmptyParts)) {
    if (p == u".") continue;
    if (p == u"..") {
      if (!parts.isEmpty()) parts.removeLast();
      continue;
    }
    parts << p;
  }
  return parts.join(u'/');
}

QString relsPartOf(const QString& part) {
  const qsizetype slash = part.lastIndexOf(u'/');
  return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

QHash<QString, Relationship> readRels(Package& package, const SheetReader::Data& d, const QString& part) {
  struct Rels : XmlHandler {
    QString part;
    QHash<QString, Relationship> rels;
    void start(Name name, const char** atts) override {
      if (name != "Relationship") return;
      const char* mode = attribute(atts, "TargetMode");
      if (mode && std::string_view(mode) == "External") return;
      rels.insert(toQString(attribute(atts, "Id")),
                  {toQString(attribute(atts, "Type")), resolvePart(part, toQString(attribute(atts, "Target")))});
    }
    void end(Name) override {}
  } h;
  h.part = part;
  const QString relsPart = relsPartOf(part);
  if (package.has(relsPart)) h.parse(package, d, relsPart);
  return h.rels;
}

// Decodes UTF-8 (as the XML readers give it: always valid) into UTF-16; returns the end of what it
// wrote, never more units than bytes.
char16_t* fromUtf8(const char* s, size_t n, char16_t* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  const auto* e = p + n;
  while (p < e) {
    const unsigned c = *p;
    if (c < 0x80) {
      *out++ = static_cast<char16_t>(c);
      ++p;
    } else if (c < 0xE0 && p + 1 < e) {
      *out++ = static_cast<char16_t>(((c & 0x1F) << 6) | (p[1] & 0x3F));
      p += 2;
    } else if (c < 0xF0 && p + 2 < e) {
      *out++ = static_cast<char16_t>(((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
      p += 3;
    } else if (p + 3 < e) {
      const unsigned u = ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
      *out++ = static_cast<char16_t>(0xD7C0 + (u >> 10));
      *out++ = static_cast<char16_t>(0xDC00 | (u & 0x3FF));
      p += 4;
    } else {
      *out++ = u'\uFFFD';
      ++p;
    }
  }
  return out;
}

int hexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Decodes OOXML's escapes of characters XML cannot carry (_x000D_) in place; returns the new end.
char16_t* unescapeOoxml(char16_t* b, char16_t* e) {
  char16_t* w = b;
  for (char16_t* r = b; r < e;) {
    if (*r == u'_' && e - r >= 7 && r[1] == u'x' && r[6] == u'_') {
      int code = 0;
      bool ok = true;
      for (int k = 2; k < 6 && ok; ++k) {
        const int h = hexDigit(r[k]);
        ok = h >= 0;
        code = code * 16 + h;
      }
      if (ok) {
        *w++ = static_cast<char16_t>(code);
        r += 7;
        continue;
      }
    }
    *w++ = *r++;
  }
  return w;
}

// Keeps a text given in UTF-8 and returns its index.
quint32 keepText(SheetReader::Data& d, std::string_view utf8, bool unescape) {
  char16_t* b = d.roomForText(static_cast<qint64>(utf8.size()));
  char16_t* e = fromUtf8(utf8.data(), utf8.size(), b);
  if (unescape && utf8.find("_x") != std::string_view::npos) e = unescapeOoxml(b, e);
  return d.commitText(e - b);
}

// Collects the text of an <si> or <is> element: all its <t> runs, phonetic runs left out. Begins
// inside the element; finished when its end comes.
struct RichText {
  int depth = 0, phonetic = 0, inT = 0;
  void begin() { depth = phonetic = inT = 0; }
  void start(Name name) {
    ++depth;
    if (name == "rPh") ++phonetic;
    if (name == "t") ++inT;
  }
  // True at the end of the element itself.
  bool end(Name name) {
    if (depth == 0) return true;
    --depth;
    if (name == "rPh") --phonetic;
    if (name == "t") --inT;
    return false;
  }
  bool keeps() const { return inT > 0 && phonetic == 0; }
};

// Text gathered for one value, within the text limit.
struct TextBuffer {
  std::string s;
  qint64 limit = 0;
  const SheetReader::Data* d = nullptr;
  void add(const char* t, int len) {
    if (qint64(s.size()) + len > limit) d->tooMuchText();
    s.append(t, static_cast<size_t>(len));
  }
};

void readSharedStrings(Package& package, SheetReader::Data& d, const QString& part) {
  struct Strings : XmlHandler {
    SheetReader::Data* d = nullptr;
    TextBuffer buf;
    RichText rich;
    bool inSi = false;
    qint64 count = 0;
    void start(Name name, const char**) override {
      if (inSi) {
        rich.start(name);
      } else if (name == "si") {
        if (++count > d->limits.sharedStrings)
          d->damaged(QStringLiteral("공유 문자열이 %1개보다 많습니다").arg(d->limits.sharedStrings));
        inSi = true;
        rich.begin();
        buf.s.clear();
      }
    }
    void end(Name name) override {
      if (inSi && rich.end(name)) {
        inSi = false;
        keepText(*d, buf.s, true);
      }
    }
    void text(const char* s, int len) override {
      if (inSi && rich.keeps()) buf.add(s, len);
    }
  };
  auto make = [&d] {
    Strings h;
    h.d = &d;
    h.buf.d = &d;
    h.buf.limit = d.limits.textChars;
    return h;
  };
  readLargePart(package, d, part, make, [&d] { d.forgetCells(0); });
}

// For each cell format index: whether it shows a date.
std::vector<bool> readDateStyles(Package& package, const SheetReader::Data& d, const QString& part) {
  struct Styles : XmlHandler {
    QHash<int, QString> codes;
    std::vector<bool> dates;
    bool inCellXfs = false;
    static int number(const char* s) {
      int v = 0;
      return s && toInt(trimmed(s), v) ? v : 0;
    }
    void start(Name name, const char** atts) override {
      if (name == "numFmt") {
        codes.insert(number(attribute(atts, "numFmtId")), toQString(attribute(atts, "formatCode")));
      } else if (name == "cellXfs") {
        inCellXfs = true;
      } else if (inCellXfs && name == "xf") {
        const int id = number(attribute(atts, "numFmtId"));
        dates.push_back(codes.contains(id) ? SheetFormat::isDateFormatCode(codes.value(id))
                                           : SheetFormat::isDateFormatId(id));
      }
    }
    void end(Name name) override {
      if (name == "cellXfs") inCellXfs = false;
    }
  } h;
  h.parse(package, d, part);
  return std::move(h.dates);
}

// "B12" -> row 11, column 1 (from 0); false when it is no cell reference.
bool parseRef(const char* ref, qint64& row, qint64& col) {
  const char* p = ref;
  qint64 c = 0, r = 0;
  while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
    c = c * 26 + ((*p & ~0x20) - 'A' + 1);
    if (c > kMaxCols) return false;
    ++p;
  }
  if (p == ref || !*p) return false;
  for (; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    r = r * 10 + (*p - '0');
    if (r > kMaxRows) return false;
  }
  if (r == 0) return false;
  row = r - 1;
  col = c - 1;
  return true;
}

// The worksheet's cells, kept compact: numbers as numbers, texts once in the text store.
class SheetCells : public XmlHandler {
 public:
  SheetCells(SheetReader::Data& d, const std::vector<bool>& dateStyles, quint32 sharedCount)
      : d_(d), dateStyles_(dateStyles), sharedCount_(sharedCount) {
    value_.d = &d;
    value_.limit = d.limits.textChars;
  }

  void start(Name name, const char** atts) override {
    if (!inCell_) {
      if (!inData_) {
        inData_ = name == "sheetData";
      } else if (name == "row") {
        const char* r = attribute(atts, "r");
        if (r && *r) {
          qint64 n = 0;
          if (!toInt(r, n) || n < 1 || n > kMaxRows) d_.damaged(QStringLiteral("행 번호가 잘못되었습니다: %1").arg(toQString(r)));
          row_ = n - 1;
        } else {
          ++row_;
        }
        col_ = -1;
      } else if (name == "c") {
        beginCell(atts);
      }
      return;
    }
    if (capture_ != None) {
      ++captureDepth_;
      if (capture_ == Rich) rich_.start(name);
      return;
    }
    if (name == "v" || name == "is" || name == "f") {
      capture_ = name == "v" ? Value : name == "is" ? Rich : Skip;
      captureDepth_ = 0;
      if (capture_ == Skip) return;
      hasValue_ = true;
      fromRich_ = capture_ == Rich;
      value_.s.clear();
      rich_.begin();
      return;
    }
    ++cellDepth_;
  }

  void end(Name name) override {
    if (!inCell_) {
      if (name == "sheetData") inData_ = false;
      return;
    }
    if (capture_ != None) {
      if (capture_ == Rich) rich_.end(name);
      if (captureDepth_-- == 0) capture_ = None;
      return;
    }
    if (cellDepth_ > 0) {
      --cellDepth_;
      return;
    }
    inCell_ = false;
    endCell();
  }

  void text(const char* s, int len) override {
    if (capture_ == Value || (capture_ == Rich && rich_.keeps())) value_.add(s, len);
  }

 private:
  enum Capture { None, Value, Rich, Skip };
  enum Type { Shared, Inline, Formula, Boolean, ErrorValue, IsoDate, Numeric };

  void beginCell(const char** atts) {
    const char *ref = nullptr, *type = nullptr, *style = nullptr;
    for (const char** a = atts; *a; a += 2) {
      if (a[0][0] == 0 || a[0][1] != 0) continue;
      if (a[0][0] == 'r') ref = a[1];
      else if (a[0][0] == 't') type = a[1];
      else if (a[0][0] == 's') style = a[1];
    }
    if (!ref || !*ref) {
      ++col_;
      if (row_ < 0) row_ = 0;
    } else if (!parseRef(ref, row_, col_)) {
      d_.damaged(QStringLiteral("셀 주소가 잘못되었습니다: %1").arg(QString::fromUtf8(ref)));
    }
    if (row_ >= kMaxRows || col_ >= kMaxCols) d_.damaged(QStringLiteral("시트 밖에 셀이 있습니다"));
    type_ = Numeric;
    if (type) {
      const Name t = localName(type);
      type_ = t == "s" ? Shared : t == "inlineStr" ? Inline : t == "str" ? Formula : t == "b" ? Boolean
            : t == "e" ? ErrorValue : t == "d" ? IsoDate : Numeric;
    }
    style_ = 0;
    if (style && !toInt(trimmed(style), style_)) style_ = 0;
    inCell_ = true;
    cellDepth_ = 0;
    capture_ = None;
    hasValue_ = false;
  }

  QString cellName() const { return SheetFormat::columnName(col_) + QString::number(row_ + 1); }

  void endCell() {
    if (!hasValue_) {
      d_.touch(row_, col_);  // a formatted empty cell still belongs to the used range
      return;
    }
    const std::string_view v = trimmed(value_.s);
    switch (type_) {
      case Shared: {
        quint32 i = 0;
        if (!toInt(v, i) || i >= sharedCount_)
          d_.damaged(QStringLiteral("%1 셀의 공유 문자열이 잘못되었습니다").arg(cellName()));
        if (d_.textSize(i) == 0)
          d_.touch(row_, col_);
        else
          d_.add(row_, col_, SheetReader::Data::Text, i);
        break;
      }
      case Inline:
      case Formula:
        if (value_.s.empty())
          d_.touch(row_, col_);
        else
          d_.add(row_, col_, SheetReader::Data::Text, keepText(d_, value_.s, fromRich_ || type_ == Formula));
        break;
      case Boolean:
        d_.add(row_, col_, SheetReader::Data::Bool, Name{v} == "0" ? 0 : 1);
        break;
      case ErrorValue:
        d_.add(row_, col_, SheetReader::Data::Error, keepText(d_, v, false));
        break;
      case IsoDate: {
        const QDateTime t = QDateTime::fromString(QString::fromUtf8(v), Qt::ISODateWithMs);
        if (!t.isValid()) d_.damaged(QStringLiteral("%1 셀의 날짜가 잘못되었습니다").arg(cellName()));
        QString text = t.date().toString(QStringLiteral("yyyy-MM-dd"));
        if (t.time() != QTime(0, 0)) text += u' ' + t.time().toString(QStringLiteral("HH:mm:ss"));
        d_.put(row_, col_, text);
        break;
      }
      case Numeric: {
        if (v.empty()) {
          d_.touch(row_, col_);
          break;
        }
        double n = 0;
        if (!toNumber(v, n)) d_.damaged(QStringLiteral("%1 셀의 숫자가 잘못되었습니다").arg(cellName()));
        const bool isDate = style_ >= 0 && static_cast<size_t>(style_) < dateStyles_.size() && dateStyles_[style_];
        d_.addNumber(row_, col_, n, isDate);
        break;
      }
    }
  }

  SheetReader::Data& d_;
  const std::vector<bool>& dateStyles_;
  const quint32 sharedCount_;
  bool inData_ = false, inCell_ = false;
  qint64 row_ = -1, col_ = -1;
  // The cell being read.
  Type type_ = Numeric;
  int style_ = 0;
  int cellDepth_ = 0;
  Capture capture_ = None;
  int captureDepth_ = 0;
  RichText rich_;
  TextBuffer value_;
  bool hasValue_ = false, fromRich_ = false;
};

void readXlsx(SheetReader::Data& d) {
  Package package(d);
  QString workbookPart = QStringLiteral("xl/workbook.xml");
  for (const auto& rel : readRels(package, d, QString())) {
    if (rel.type.endsWith(QStringLiteral("/officeDocument"))) workbookPart = rel.target;
  }
  const auto bookRels = readRels(package, d, workbookPart);

  // The first worksheet in tab order (chart sheets are not worksheets), and the date system.
  struct Workbook : XmlHandler {
    const QHash<QString, Relationship>* rels = nullptr;
    QHash<QByteArray, QByteArray> namespaces;  // prefix -> URI
    bool date1904 = false;
    QString sheetPart, sheetName;
    void start(Name name, const char** atts) override {
      for (const char** a = atts; *a; a += 2)
        if (std::strncmp(a[0], "xmlns:", 6) == 0) namespaces.insert(QByteArray(a[0] + 6), QByteArray(a[1]));
      if (name == "workbookPr") {
        const char* v = attribute(atts, "date1904");
        date1904 = v && (std::string_view(v) == "1" || std::string_view(v) == "true");
      } else if (name == "sheet") {
        QString id;
        for (const char** a = atts; *a; a += 2) {
          const std::string_view n = a[0];
          const size_t colon = n.find(':');
          if (colon != std::string_view::npos && n.substr(colon + 1) == "id" &&
              namespaces.value(QByteArray(n.data(), qsizetype(colon))).endsWith("/relationships"))
            id = toQString(a[1]);
        }
        const Relationship rel = rels->value(id);
        if (rel.type.endsWith(QStringLiteral("/worksheet"))) {
          sheetPart = rel.target;
          sheetName = toQString(attribute(atts, "name"));
          done();
        }
      }
    }
    void end(Name) override {}
  } book;
  book.rels = &bookRels;
  book.parse(package, d, workbookPart);
  if (book.sheetPart.isEmpty()) d.damaged(QStringLiteral("워크시트가 없습니다"));
  d.sheetName = book.sheetName;
  d.date1904 = book.date1904;

  std::vector<bool> dateStyles;
  bool haveStrings = false;
  for (const auto& rel : bookRels) {
    if (rel.type.endsWith(QStringLiteral("/sharedStrings")) && !haveStrings && package.has(rel.target)) {
      readSharedStrings(package, d, rel.target);
      haveStrings = true;
    } else if (rel.type.endsWith(QStringLiteral("/styles")) && package.has(rel.target)) {
      dateStyles = readDateStyles(package, d, rel.target);
    }
  }
  const auto sharedCount = static_cast<quint32>(d.textEnds.size());
  readLargePart(
      package, d, book.sheetPart, [&] { return SheetCells(d, dateStyles, sharedCount); },
      [&] { d.forgetCells(sharedCount); });
}

// ---------------------------------------------------------------------------------------------
// .xls: a bounded walk over the container and the records, in the manner of the .xlsx path: the
// records are read one by one from the file (never the whole file or stream at once), every length
// and string is checked before it is read, the shared strings go into the text store once, and the
// cells into the same compact store. Nothing is sized by what the file claims (its DIMENSIONS record
// only bounds where cells may stand), so a file costs what its records hold.

quint64 key(quint32 r, quint32 c) { return (static_cast<quint64>(r) << 32) | c; }

QString errorName(int code) {
  switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#ERROR");
  }
}

quint16 le16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 le32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }

double rkValue(quint32 rk) {
  const double v = (rk & 0x02) ? double(static_cast<qint32>(rk) >> 2)
                               : std::bit_cast<double>(static_cast<quint64>(rk & 0xFFFFFFFCu) << 32);
  return (rk & 0x01) ? v / 100 : v;
}

// A BIFF8 string with a one-byte (short) or two-byte length at pos inside one record; empty
// optional when it runs past the record.
std::optional<QString> biffString(const QByteArray& rec, qsizetype pos, bool shortLength = false) {
  const int lengthBytes = shortLength ? 1 : 2;
  if (pos + lengthBytes + 1 > rec.size()) return std::nullopt;
  const quint16 cch = shortLength ? static_cast<quint8>(rec.at(pos)) : le16(rec, pos);
  const quint8 flags = static_cast<quint8>(rec.at(pos + lengthBytes));
  pos += lengthBytes + 1;
  if (flags & 0x08) pos += 2;  // rich text run count
  if (flags & 0x04) pos += 4;  // phonetic size
  const bool wide = flags & 0x01;
  const qsizetype bytes = wide ? 2 * qsizetype(cch) : cch;
  if (pos + bytes > rec.size()) return std::nullopt;
  QString s;
  s.reserve(cch);
  for (qsizetype i = 0; i < cch; ++i)
    s += wide ? QChar(le16(rec, pos + 2 * i)) : QChar(static_cast<quint8>(rec.at(pos + i)));
  return s;
}

struct Record {
  quint16 type = 0;
  QByteArray body;  // lies in the reader's window: valid until the next record is read
  qint64 pos = 0;   // of the record header in the stream
};

// The records of the Workbook stream, read in order through a window onto it.
class Records {
 public:
  Records(SheetFormat::CompoundStream& stream, const SheetReader::Data& d) : s_(stream), d_(d), buf_(kWindow) {}

  qint64 pos() const { return pos_; }
  void seek(qint64 pos) { pos_ = pos; }

  // The next record; false at the stream's end. A length running past the stream or beyond the
  // BIFF8 limit is damage.
  bool next(Record& r) {
    if (pos_ + 4 > s_.size()) return false;
    const char* h = at(pos_, 4);
    r.type = qFromLittleEndian<quint16>(h);
    const quint16 len = qFromLittleEndian<quint16>(h + 2);
    if (len > 8224 || pos_ + 4 + len > s_.size()) d_.damaged(QStringLiteral("레코드가 손상되었습니다"));
    r.body = QByteArray::fromRawData(at(pos_ + 4, len), len);
    r.pos = pos_;
    pos_ += 4 + len;
    return true;
  }
  // The type of the next record, which stays to be read; -1 at the stream's end.
  int peek() {
    if (pos_ + 4 > s_.size()) return -1;
    return qFromLittleEndian<quint16>(at(pos_, 2));
  }
  // The body of the next record when it is a CONTINUE, which is then read; false when it is not.
  bool nextContinue(QByteArray& body) {
    Record r;
    if (peek() != 0x003C || !next(r)) return false;
    body = r.body;
    return true;
  }

 private:
  static constexpr qint64 kWindow = qint64(1) << 16;  // far more than a record (8,228 bytes)
  // The n bytes at pos, read into the window when they are not there yet.
  const char* at(qint64 pos, qint64 n) {
    if (pos < start_ || pos + n > start_ + held_) {
      start_ = pos;
      held_ = std::min(kWindow, s_.size() - pos);
      if (!s_.read(start_, buf_.data(), held_)) {
        held_ = 0;
        d_.damaged(QStringLiteral("파일을 읽을 수 없습니다"));
      }
    }
    return buf_.data() + (pos - start_);
  }
  SheetFormat::CompoundStream& s_;
  const SheetReader::Data& d_;
  std::vector<char> buf_;
  qint64 start_ = 0, held_ = 0, pos_ = 0;
};

// Characters of a string that may run on into CONTINUE records, each of which begins with the
// option byte of the characters it holds (a cell holds up to 32,767 characters, more than eight
// records' worth). Reads from body at `at` onwards, taking the records that follow as needed; false
// when they run out first.
bool continuedChars(Records& records, QByteArray& body, qsizetype& at, quint8 flags, qsizetype chars, char16_t* out) {
  qsizetype left = chars;
  while (left > 0) {
    const bool wide = flags & 0x01;
    const qsizetype n = std::min((body.size() - at) / (wide ? 2 : 1), left);
    const uchar* from = reinterpret_cast<const uchar*>(body.constData()) + at;
    for (qsizetype k = 0; k < n; ++k) *out++ = wide ? char16_t(from[2 * k] | from[2 * k + 1] << 8) : char16_t(from[k]);
    at += n * (wide ? 2 : 1);
    left -= n;
    if (left == 0) break;
    if (!records.nextContinue(body) || body.isEmpty()) return false;
    flags = static_cast<quint8>(body.at(0));
    at = 1;
  }
  return true;
}

// Reads the shared strings (the SST record, whose body is given, and the CONTINUE records after it)
// into the text store, string i becoming text i: a string's header never splits, and its characters
// may run on into the next records. False when they are damaged.
bool readSharedStrings(SheetReader::Data& d, Records& records, QByteArray part, quint32& count) {
  if (part.size() < 8) return false;
  count = le32(part, 4);
  if (count > d.limits.sharedStrings)
    d.damaged(QStringLiteral("공유 문자열이 %1개보다 많습니다").arg(d.limits.sharedStrings));
  qsizetype at = 8;
  auto nextPart = [&] {
    if (!records.nextContinue(part)) return false;
    at = 0;
    return true;
  };
  auto skip = [&](qsizetype n) {  // raw bytes that may cross records (formatting runs, extensions)
    while (n > 0) {
      if (at >= part.size()) {
        if (!nextPart()) return false;
        continue;
      }
      const qsizetype k = std::min(n, part.size() - at);
      at += k;
      n -= k;
    }
    return true;
  };
  for (quint32 i = 0; i < count; ++i) {
    if (at == part.size() && !nextPart()) return false;
    if (at + 3 > part.size()) return false;
    const qsizetype chars = le16(part, at);
    const quint8 flags = static_cast<quint8>(part.at(at + 2));
    at += 3;
    const quint16 runs = (flags & 0x08) && at + 2 <= part.size() ? le16(part, at) : 0;
    if (flags & 0x08) at += 2;
    const quint32 ext = (flags & 0x04) && at + 4 <= part.size() ? le32(part, at) : 0;
    if (flags & 0x04) at += 4;
    if (at > part.size()) return false;
    if (!continuedChars(records, part, at, flags, chars, d.roomForText(chars))) return false;
    d.commitText(chars);
    if (!skip(qsizetype(runs) * 4 + ext)) return false;
  }
  return true;
}

// The cached text result of a formula (a STRING record and the CONTINUE records after it).
std::optional<QString> formulaText(Records& records, QByteArray body) {
  if (body.size() < 3) return std::nullopt;
  const qsizetype chars = le16(body, 0);
  const quint8 flags = static_cast<quint8>(body.at(2));
  qsizetype at = 3;
  if (flags & 0x08) at += 2;  // rich text run count
  if (flags & 0x04) at += 4;  // phonetic size
  if (at > body.size()) return std::nullopt;
  QString text(chars, Qt::Uninitialized);
  if (!continuedChars(records, body, at, flags, chars, reinterpret_cast<char16_t*>(text.data()))) return std::nullopt;
  return text;
}

void readXls(SheetReader::Data& d, QIODevice& file) {
  const auto stream = SheetFormat::CompoundStream::open(file, QStringLiteral("Workbook"));
  if (!stream)
    d.damaged(SheetFormat::CompoundStream::open(file, QStringLiteral("Book")) ? QStringLiteral("Excel 97보다 오래된 형식입니다")
                                                                             : QStringLiteral("파일 구조가 손상되었습니다"));
  const QString bad = QStringLiteral("레코드가 손상되었습니다");
  Records records(*stream, d);

  Record r;
  if (!records.next(r) || r.type != 0x0809) d.damaged(bad);
  if (r.body.size() < 4 || le16(r.body, 0) != 0x0600) d.damaged(QStringLiteral("Excel 97보다 오래된 형식입니다"));
  QHash<int, QString> formats;
  std::vector<int> xfFormat;
  std::vector<qint64> worksheets, sheets;  // of the worksheets, and of every sheet entry
  quint32 strings = 0;
  bool haveStrings = false;
  while (records.next(r)) {
    const QByteArray& b = r.body;
    switch (r.type) {
      case 0x0022:
        if (b.size() >= 2) d.date1904 = le16(b, 0) == 1;
        break;
      case 0x041E: {  // FORMAT
        const auto code = b.size() >= 2 ? biffString(b, 2) : std::nullopt;
        if (!code) d.damaged(bad);
        formats.insert(le16(b, 0), *code);
        break;
      }
      case 0x0031:  // FONT
        if (b.size() < 16 || !biffString(b, 14, true)) d.damaged(bad);
        break;
      case 0x00E0:
        if (b.size() >= 4) xfFormat.push_back(le16(b, 2));
        break;
      case 0x0085: {  // BOUNDSHEET
        const auto name = b.size() >= 8 ? biffString(b, 6, true) : std::nullopt;
        if (!name) d.damaged(bad);
        const qint64 at = le32(b, 0);
        sheets.push_back(at);
        if (static_cast<quint8>(b.at(5)) == 0) {
          if (worksheets.empty()) d.sheetName = *name;
          worksheets.push_back(at);
        }
        break;
      }
      case 0x00FC:
        if (!haveStrings && !readSharedStrings(d, records, b, strings))
          d.damaged(QStringLiteral("공유 문자열이 잘못되었습니다"));
        haveStrings = true;
        break;
      case 0x002F:  // FILEPASS
        d.damaged(QStringLiteral("암호로 보호되어 있습니다"));
        break;
      default:
        break;
    }
    if (r.type == 0x000A) break;
  }
  const qint64 globalsEnd = records.pos();
  // Many entries may name one sheet: each sheet is checked, and walked, once.
  std::sort(sheets.begin(), sheets.end());
  sheets.erase(std::unique(sheets.begin(), sheets.end()), sheets.end());
  for (const qint64 at : sheets) {
    char bof[4];
    if (!stream->read(at, bof, 4) || qFromLittleEndian<quint16>(bof) != 0x0809) d.damaged(bad);
  }
  if (worksheets.empty()) d.damaged(QStringLiteral("워크시트가 없습니다"));
  const qint64 firstSheet = worksheets.front();
  std::sort(worksheets.begin(), worksheets.end());
  worksheets.erase(std::unique(worksheets.begin(), worksheets.end()), worksheets.end());

  auto isDate = [&](quint16 xf) {
    if (xf >= xfFormat.size()) return false;
    const int id = xfFormat[xf];
    return formats.contains(id) ? SheetFormat::isDateFormatCode(formats.value(id)) : SheetFormat::isDateFormatId(id);
  };
  auto number = [&](qint64 row, qint64 col, double v, quint16 xf) { d.addNumber(row, col, v, isDate(xf)); };
  auto text = [&](qint64 row, qint64 col, quint32 index) {
    if (d.textSize(index) == 0)
      d.touch(row, col);  // an empty text leaves the cell empty
    else
      d.add(row, col, SheetReader::Data::Text, index);
  };

  // Every worksheet's records are checked; the cells are those of the first. Walked in the order
  // they lie, each from where the one before ended, the walks together read the stream once: a
  // worksheet beginning inside another's records (or the workbook's own) is damage.
  qint64 walked = globalsEnd;
  for (const qint64 sheetAt : worksheets) {
    if (sheetAt < walked) d.damaged(QStringLiteral("워크시트의 레코드가 서로 겹칩니다"));
    records.seek(sheetAt);
    const bool take = sheetAt == firstSheet;
    quint64 pendingString = 0;
    bool waitString = false;
    // Cells outside the declared dimensions are damage.
    qint64 rowLimit = -1, colLimit = -1;
    while (records.next(r)) {
      const QByteArray& b = r.body;
      bool ok = true;
      switch (r.type) {
        case 0x0200:  // DIMENSIONS
          ok = b.size() >= 12 && rowLimit < 0;
          if (ok) {
            rowLimit = le32(b, 4);
            colLimit = le16(b, 10);
            ok = le32(b, 0) <= rowLimit && rowLimit <= 65536 && le16(b, 8) <= colLimit && colLimit <= 256;
          }
          break;
        case 0x00FD:  // LABELSST
          ok = b.size() >= 10 && le32(b, 6) < strings;
          break;
        case 0x0204:  // LABEL
        case 0x00D6:  // RSTRING
          ok = b.size() >= 8 && biffString(b, 6).has_value();
          break;
        case 0x00BD:  // MULRK
        case 0x00BE:  // MULBLANK
          ok = b.size() >= 6 && le16(b, b.size() - 2) >= le16(b, 2) &&
               (b.size() - 6) / (r.type == 0x00BD ? 6 : 2) == le16(b, b.size() - 2) - le16(b, 2) + 1 &&
               le16(b, b.size() - 2) < colLimit;
          break;
        case 0x0203:  // NUMBER
        case 0x0006:  // FORMULA
          ok = b.size() >= 14;
          break;
        case 0x027E:  // RK
          ok = b.size() >= 10;
          break;
        case 0x0201:  // BLANK
        case 0x0205:  // BOOLERR
          ok = b.size() >= 6;
          break;
        case 0x0001: case 0x0002: case 0x0003: case 0x0004: case 0x0005:  // cells of older formats
        case 0x0206: case 0x0406:
          ok = false;
          break;
        default:
          break;
      }
      static constexpr quint16 kCells[] = {0x00FD, 0x0204, 0x00D6, 0x00BD, 0x00BE, 0x0203, 0x0006, 0x027E, 0x0201, 0x0205};
      const bool cell = std::find(std::begin(kCells), std::end(kCells), r.type) != std::end(kCells);
      if (ok && cell) ok = le16(b, 0) < rowLimit && le16(b, 2) < colLimit;
      if (!ok) d.damaged(bad);
      if (r.type == 0x000A) break;
      if (!take) continue;
      // Every cell record holds at least its row and column (checked above).
      const qint64 row = cell ? le16(b, 0) : 0;
      const qint64 col = cell ? le16(b, 2) : 0;
      switch (r.type) {
        case 0x00FD: text(row, col, le32(b, 6)); break;  // LABELSST
        case 0x0204:
        case 0x00D6: d.put(row, col, *biffString(b, 6)); break;  // LABEL, RSTRING
        // Dates by their value, as in .xlsx: the time of day stays even where the format shows only
        // the date, and a date stays where it shows only the time.
        case 0x0203: number(row, col, std::bit_cast<double>(qFromLittleEndian<quint64>(b.constData() + 6)), le16(b, 4)); break;
        case 0x027E: number(row, col, rkValue(le32(b, 6)), le16(b, 4)); break;  // RK
        case 0x00BD:  // MULRK
          for (qsizetype at = 4, c = col; at + 6 <= b.size() - 2; at += 6, ++c) number(row, c, rkValue(le32(b, at + 2)), le16(b, at));
          break;
        // Formatted empty cells belong to the used range.
        case 0x0201: d.touch(row, col); break;  // BLANK
        case 0x00BE:  // MULBLANK
          d.touch(row, col);
          d.touch(row, le16(b, b.size() - 2));
          break;
        case 0x0205: {  // BOOLERR
          const quint8 v = b.size() >= 8 ? static_cast<quint8>(b.at(6)) : 0;
          if (b.size() >= 8 && b.at(7))
            d.put(row, col, errorName(v), true);
          else
            d.add(row, col, SheetReader::Data::Bool, v ? 1 : 0);
          break;
        }
        case 0x0006: {  // FORMULA: its last result
          const uchar* res = reinterpret_cast<const uchar*>(b.constData() + 6);
          waitString = false;
          if (res[6] == 0xFF && res[7] == 0xFF) {
            switch (res[0]) {
              case 0:
                pendingString = key(quint32(row), quint32(col));
                waitString = true;
                break;
              case 1: d.add(row, col, SheetReader::Data::Bool, res[2] ? 1 : 0); break;
              case 2: d.put(row, col, errorName(res[2]), true); break;
              default: d.touch(row, col); break;
            }
          } else {
            number(row, col, std::bit_cast<double>(qFromLittleEndian<quint64>(res)), le16(b, 4));
          }
          break;
        }
        case 0x0207:  // STRING after a formula with a text result
          if (waitString) {
            const auto t = formulaText(records, b);
            if (!t) d.damaged(bad);
            d.put(qint64(pendingString >> 32), qint64(pendingString & 0xFFFFFFFFu), *t);
          }
          waitString = false;
          break;
        default:
          break;
      }
    }
    walked = records.pos();
  }
}
}  // namespace

SheetReader::SheetReader(const QString& fileName, const SheetLimits& limits) : d_(std::make_unique<Data>()) {
  d_->fileName = fileName;
  d_->limits = limits;
  QFile f(fileName);
  if (!QFileInfo(fileName).isFile() || !f.open(QIODevice::ReadOnly))
    throw AppError(FileErrors::cannotOpen(QFileInfo(fileName).fileName(), QFileInfo::exists(fileName)
                                                                                ? FileErrors::reason(f)
                                                                                : QStringLiteral("파일이 없습니다")));
  const QByteArray head = f.peek(8);
  if (head.startsWith("PK\x03\x04")) {
    f.close();
    readXlsx(*d_);
  } else if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
    // The file's size is the budget's first check: its records are what the reading costs.
    if (f.size() > d_->limits.inflatedBytes)
      d_->damaged(QStringLiteral("%1 MB보다 큽니다").arg(d_->limits.inflatedBytes >> 20));
    readXls(*d_, f);
  } else {
    throw AppError(QStringLiteral("\"%1\" 파일은 엑셀 파일이 아닙니다").arg(QFileInfo(fileName).fileName()));
  }
  d_->finish();
}

SheetReader::~SheetReader() = default;
SheetReader::SheetReader(SheetReader&&) noexcept = default;
SheetReader& SheetReader::operator=(SheetReader&&) noexcept = default;

int SheetReader::rowCount() const { return d_->any ? static_cast<int>(d_->lastRow - d_->firstRow + 1) : 0; }
int SheetReader::colCount() const { return d_->any ? static_cast<int>(d_->lastCol - d_->firstCol + 1) : 0; }
int SheetReader::firstRow() const { return d_->any ? static_cast<int>(d_->firstRow + 1) : 1; }
int SheetReader::firstCol() const { return d_->any ? static_cast<int>(d_->firstCol + 1) : 1; }
int SheetReader::lastRow() const { return d_->any ? static_cast<int>(d_->lastRow + 1) : 0; }
int SheetReader::lastCol() const { return d_->any ? static_cast<int>(d_->lastCol + 1) : 0; }
int SheetReader::lastValueCol() const { return static_cast<int>(d_->valueCol + 1); }

int SheetReader::lastRowIn(int firstCol, int lastCol) const {
  const qint64 from = std::max(firstCol, 1) - 1, to = qint64(lastCol) - 1;
  if (from > to) return 0;
  // From the last row up: the rows holding cells, each with its cells by column.
  const auto& runs = d_->runs;
  const auto& cells = d_->cells;
  for (size_t i = runs.size(); i-- > 0;) {
    const auto b = cells.begin() + runs[i].first;
    const auto e = i + 1 < runs.size() ? cells.begin() + runs[i + 1].first : cells.end();
    const auto it = std::lower_bound(b, e, from, [](const Data::Cell& a, qint64 col) { return a.col() < col; });
    if (it != e && it->col() <= to) return runs[i].row + 1;
  }
  return 0;
}
int SheetReader::rowCountIn(int firstCol, int lastCol) const {
  return std::min(rowCount(), lastRowIn(firstCol, lastCol));
}
QString SheetReader::sheetName() const { return d_->sheetName; }

QString SheetReader::cell(int row, int col) const {
  if (row < 1 || col < 1) return QString();
  const Data::Cell* c = d_->find(row - 1, col - 1);
  if (!c) return QString();
  switch (c->kind()) {
    case Data::Whole:
    case Data::Number: return SheetNumberText(d_->number(*c));
    case Data::WholeDate:
    case Data::Date: return SheetFormat::dateText(d_->number(*c), d_->date1904);
    case Data::Bool: return c->value() ? QStringLiteral("True") : QStringLiteral("False");
    case Data::Text: return d_->sharedText(static_cast<quint32>(c->value()));
    case Data::Error: break;
  }
  throw AppError(QStringLiteral("%1%2 셀에 오류 값이 있습니다: %3")
                     .arg(SheetFormat::columnName(col - 1))
                     .arg(row)
                     .arg(d_->text(static_cast<quint32>(c->value()))));
}

QString SheetCancelMessage(const QString& errorText, bool lineBreak) {
  return QStringLiteral("작업이 취소되었습니다.") + (lineBreak ? QStringLiteral("\r\n") : QStringLiteral(" ")) +
         QStringLiteral("Data확인요망-") + errorText;
}

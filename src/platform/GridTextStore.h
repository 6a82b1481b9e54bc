#pragma once
// The compact store of the cell texts.
// Inside the grid only: windows use platform/Grid.h.
#ifdef __linux__
#include <sys/mman.h>
#endif

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Room for long lists of rows in large pages where the system has them: some hosts charge dearly for
// every small page first written, and a list of 100,000 rows takes thousands of them.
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

// The texts of the cells, kept compact: the characters of every text in a few large blocks, each cell
// a slot (where its characters are and how many), a row's slots side by side in one pool. A text is
// made when it is asked for (painted, read). A text written over leaves its old characters behind;
// they are swept out when they outweigh the live ones.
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

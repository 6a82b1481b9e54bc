#pragma once
// The .xlsx package: its parts unpacked piece by piece within the workbook's budget, and read by
// expat or, for the large parts, by the fast reader of plain XML.
// Inside the sheet reader only: windows use platform/SheetReader.h.
#include <expat.h>
#include <zip.h>
#include <zlib.h>

#include <QFile>
#include <QString>
#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <string_view>
#include <vector>

#include "platform/SheetStore.h"
#include "platform/XmlScanner.h"

namespace SheetXml {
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
inline Name localName(const char* name) {
  const char* start = name;
  const char* p = name;
  for (; *p; ++p)
    if (*p == ':') start = p + 1;
  return {std::string_view(start, static_cast<size_t>(p - start))};
}
inline Name localName(std::string_view name) {
  size_t start = 0;
  for (size_t i = 0; i < name.size(); ++i)
    if (name[i] == ':') start = i + 1;
  return {name.substr(start)};
}

inline const char* attribute(const char** atts, std::string_view name) {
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
    // expat is handed whole tokens only: it would scan an unfinished one again for every piece, and
    // hold one of any length until its end came.
    struct Sink {
      Sink(XML_Parser parser, XmlHandler* handler) : p(parser), h(handler) {}
      XML_Parser p;
      XmlHandler* h;
      XmlTokenFence fence{XmlScanner::kMaxToken};
      std::vector<char> bytes;           // the unfinished token, then the piece after it
      size_t held = 0;                   // bytes of it held back
      unsigned long long handedOn = 0;   // bytes of the part handed to expat
      bool stopped = false;
      char* buffer(size_t n) {
        if (stopped) return nullptr;
        if (bytes.size() < held + n) bytes.resize(held + n);
        return bytes.data() + held;
      }
      bool take(size_t n) {
        if (!fence.look(bytes.data() + held, n))
          h->d_->damaged(QStringLiteral("%1: %2바이트보다 긴 태그가 있습니다").arg(h->part_).arg(XmlScanner::kMaxToken));
        held += n;
        const auto whole = static_cast<size_t>(fence.whole() - handedOn);
        if (whole == 0) return true;
        stopped = !parse(whole, false);
        std::memmove(bytes.data(), bytes.data() + whole, held - whole);
        held -= whole;
        handedOn += whole;
        return !stopped;
      }
      bool parse(size_t n, bool final) {
        if (XML_Parse(p, bytes.data(), static_cast<int>(n), final ? XML_TRUE : XML_FALSE) == XML_STATUS_OK) return true;
        if (XML_GetErrorCode(p) == XML_ERROR_NO_MEMORY) throw std::bad_alloc();
        return false;
      }
    } sink(parser_, this);
    package.unpack(part, sink);
    if (!sink.stopped) sink.parse(sink.held, true);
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
    guarded(u, [&](XmlHandler* h) {
      // expat keeps every open element: a part nested deeper than any workbook's is refused (the
      // fast reader hands such a part on to expat at the same depth).
      if (++h->depth_ > XmlScanner::kMaxDepth)
        h->d_->damaged(QStringLiteral("%1: XML 요소가 %2단계보다 깊게 들어 있습니다").arg(h->part_).arg(XmlScanner::kMaxDepth));
      // It keeps their names too: workbook element names are short.
      if (std::strlen(name) > XmlScanner::kMaxName)
        h->d_->damaged(QStringLiteral("%1: 이름이 %2바이트보다 긴 XML 요소가 있습니다").arg(h->part_).arg(XmlScanner::kMaxName));
      h->start(localName(name), atts);
    });
  }
  static void XMLCALL onEnd(void* u, const XML_Char* name) {
    guarded(u, [&](XmlHandler* h) {
      --h->depth_;
      h->end(localName(name));
    });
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
  size_t depth_ = 0;  // elements open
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
}  // namespace SheetXml

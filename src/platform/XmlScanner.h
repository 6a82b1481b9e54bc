#pragma once
// A fast reader for the plain XML that workbook parts are written in: UTF-8, elements,
// attributes and text, with the predefined entities and character references in text. It
// declines any document beyond that (a document type, comments, CDATA sections, processing
// instructions after the declaration, another encoding, names outside ASCII, references or line
// breaks inside attribute values) and any document that is not well formed; the caller then reads
// the document from its start with a full XML parser. What it does read, it reports as expat
// (without namespace processing) does: element names as written, attributes in their order, text
// with its references resolved and its line breaks made LF.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class XmlScanner {
 public:
  class Handler {
   public:
    virtual ~Handler() = default;
    // atts: name, value, name, value, ..., nullptr.
    virtual void start(std::string_view name, const char** atts) = 0;
    virtual void end(std::string_view name) = 0;
    // Text inside the root element, in pieces.
    virtual void text(const char* s, size_t len) = 0;
  };

  // The deepest nesting it reads, the longest element name and the longest tag (or text pending
  // between pieces); a document beyond them is declined.
  static constexpr size_t kMaxDepth = 256;
  static constexpr size_t kMaxName = 256;
  static constexpr size_t kMaxToken = size_t(1) << 20;

  explicit XmlScanner(Handler& handler) : h_(handler) {}

  // Room for the next n bytes of the document; feed(k) then reads the k bytes written there.
  // Returns false once the scanner has declined the document.
  char* buffer(size_t n);
  bool feed(size_t n);
  // The document has ended; false when the scanner declines it.
  bool finish();

 private:
  enum class State { Start, Prolog, Root, Epilog };
  // Reads whole tokens from [b, e) (all of it when final); the bytes read, or -1 to decline.
  std::ptrdiff_t scan(char* b, char* e, bool final);
  // The byte order mark and the XML declaration: 1 read, 0 more bytes needed, -1 declined.
  int prolog(char*& p, char* e, bool final);
  // Text up to a tag (or the end); false to decline.
  bool content(const char* p, const char* e);
  // A tag at p: its length, 0 when it goes on in the next piece, -1 to decline.
  std::ptrdiff_t startTag(char* p, char* e);
  std::ptrdiff_t endTag(char* p, char* e);

  // Whether the token at p, cut by the end of the piece before, ends before e; looks only at the bytes
  // it has not looked at before.
  bool pendingEnds(const char* p, const char* e);

  Handler& h_;
  std::vector<char> buf_;
  size_t begin_ = 0, end_ = 0;
  // The token the pending bytes begin with: how many of its bytes were looked at for its end, and the
  // quote of an attribute value open at that point.
  size_t seen_ = 0;
  char quote_ = 0;
  bool declined_ = false;
  State state_ = State::Start;
  std::string names_;          // the open elements' names, one after another
  std::vector<size_t> starts_;  // where each begins in names_
};

// Where the tokens of an XML document end, found as the document comes in pieces, each byte looked at
// once: a parser handed only whole tokens never scans an unfinished one again for every piece, and a
// token (a tag, a reference, a comment, a processing instruction, a declaration) longer than the limit
// is refused in the piece that makes it so. Text, CDATA sections included, is no token: it goes on as
// long as it goes. Bytes are read as UTF-8 or any encoding that writes markup as ASCII does.
class XmlTokenFence {
 public:
  explicit XmlTokenFence(size_t limit) : limit_(limit) {}
  // Looks at the next n bytes; false when a token has grown longer than the limit.
  bool look(const char* p, size_t n);
  // How many of the bytes looked at, from the document's start, end before the unfinished token.
  unsigned long long whole() const { return state_ == State::Text || state_ == State::Cdata ? looked_ : start_; }

 private:
  enum class State { Text, Reference, Open, Bang, Tag, Comment, Instruction, Cdata };
  size_t limit_;
  State state_ = State::Text;
  unsigned long long looked_ = 0, start_ = 0;  // bytes looked at; where the unfinished token began
  const char* want_ = "";  // after "<!": "--" or "[CDATA[", of which matched_ characters have come
  size_t matched_ = 0;     // of a comment, processing instruction or CDATA section: of its end
  char quote_ = 0;         // of a tag or declaration: the quote of the value it is in
};

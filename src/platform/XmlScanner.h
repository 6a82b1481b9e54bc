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

  // The deepest nesting it reads; a deeper document is declined.
  static constexpr size_t kMaxDepth = 256;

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

  Handler& h_;
  std::vector<char> buf_;
  size_t begin_ = 0, end_ = 0;
  bool declined_ = false;
  State state_ = State::Start;
  std::string names_;          // the open elements' names, one after another
  std::vector<size_t> starts_;  // where each begins in names_
};

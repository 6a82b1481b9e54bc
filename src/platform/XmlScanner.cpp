#include "platform/XmlScanner.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
constexpr size_t kMaxAttributes = 64;

bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isNameStart(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; }
bool isNameChar(unsigned char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// The '>' that ends a tag, from q on, outside quoted attribute values (quote: the quote open at q, kept
// for the next piece when the tag goes on past e); e when it does not end before e.
const char* tagEnd(const char* q, const char* e, char& quote) {
  for (; q < e; ++q) {
    if (quote) {
      if (*q == quote) quote = 0;
    } else if (*q == '"' || *q == '\'') {
      quote = *q;
    } else if (*q == '>') {
      break;
    }
  }
  return q;
}

// Length of the well-formed UTF-8 sequence of an XML character at p (a byte from 0x80 on), or 0:
// no overlong forms, surrogates, U+FFFE, U+FFFF or code points past U+10FFFF.
size_t utf8Char(const unsigned char* p, const unsigned char* e) {
  auto next = [&](size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) { return p + i < e && p[i] >= lo && p[i] <= hi; };
  const unsigned c = p[0];
  if (c >= 0xC2 && c <= 0xDF) return next(1) ? 2 : 0;
  if (c == 0xE0) return next(1, 0xA0) && next(2) ? 3 : 0;
  if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE) return next(1) && next(2) ? 3 : 0;
  if (c == 0xED) return next(1, 0x80, 0x9F) && next(2) ? 3 : 0;
  if (c == 0xEF) return next(1) && next(2) && !(p[1] == 0xBF && p[2] >= 0xBE) ? 3 : 0;
  if (c == 0xF0) return next(1, 0x90) && next(2) && next(3) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return next(1) && next(2) && next(3) ? 4 : 0;
  if (c == 0xF4) return next(1, 0x80, 0x8F) && next(2) && next(3) ? 4 : 0;
  return 0;
}

// The character a reference in text names ("lt", "#65", "#x41"), written in UTF-8 to out; its
// length, or 0 when the reference is not a predefined entity or names no XML character.
size_t resolve(std::string_view ref, char* out) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
  for (const auto& [name, c] : kEntities) {
    if (ref == name) {
      out[0] = c;
      return 1;
    }
  }
  if (ref.size() < 2 || ref[0] != '#') return 0;
  const bool hex = ref[1] == 'x';
  const size_t first = hex ? 2 : 1;
  if (ref.size() == first || ref.size() - first > (hex ? 6 : 7)) return 0;
  unsigned long v = 0;
  for (size_t i = first; i < ref.size(); ++i) {
    const char c = ref[i];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return 0;
    v = v * (hex ? 16 : 10) + static_cast<unsigned long>(d);
  }
  if (!(v == 0x9 || v == 0xA || v == 0xD || (v >= 0x20 && v <= 0xD7FF) || (v >= 0xE000 && v <= 0xFFFD) ||
        (v >= 0x10000 && v <= 0x10FFFF)))
    return 0;
  if (v < 0x80) {
    out[0] = static_cast<char>(v);
    return 1;
  }
  if (v < 0x800) {
    out[0] = static_cast<char>(0xC0 | (v >> 6));
    out[1] = static_cast<char>(0x80 | (v & 0x3F));
    return 2;
  }
  if (v < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (v >> 12));
    out[1] = static_cast<char>(0x80 | ((v >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (v & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (v >> 18));
  out[1] = static_cast<char>(0x80 | ((v >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((v >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (v & 0x3F));
  return 4;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return (x | 0x20) == (y | 0x20); });
}
}  // namespace

char* XmlScanner::buffer(size_t n) {
  if (begin_ > 0) {
    std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (buf_.size() < end_ + n) buf_.resize(end_ + n);
  return buf_.data() + end_;
}

bool XmlScanner::feed(size_t n) {
  if (declined_) return false;
  end_ += n;
  const std::ptrdiff_t used = scan(buf_.data() + begin_, buf_.data() + end_, false);
  declined_ = used < 0 || end_ - begin_ - static_cast<size_t>(used) > kMaxToken;
  if (!declined_) begin_ += static_cast<size_t>(used);
  return !declined_;
}

bool XmlScanner::finish() {
  if (declined_) return false;
  declined_ = scan(buf_.data() + begin_, buf_.data() + end_, true) < 0 || state_ != State::Epilog;
  return !declined_;
}

std::ptrdiff_t XmlScanner::scan(char* b, char* e, bool final) {
  char* p = b;
  if (state_ == State::Start) {
    const int r = prolog(p, e, final);
    if (r <= 0) return r;
  }
  // A token cut by the end of the last piece is read once it has ended, not tried again for every piece.
  if (seen_ > 0 && p < e && !pendingEnds(p, e) && !final) return 0;
  while (p < e) {
    if (*p != '<') {
      char* lt = static_cast<char*>(std::memchr(p, '<', static_cast<size_t>(e - p)));
      if (!lt) break;  // the text goes on in the next piece
      if (!content(p, lt)) return -1;
      p = lt;
      continue;
    }
    if (e - p < 2) break;
    std::ptrdiff_t n = -1;
    if (p[1] == '/')
      n = endTag(p, e);
    else if (isNameStart(static_cast<unsigned char>(p[1])))
      n = startTag(p, e);
    // Anything else (comments, CDATA sections, document types, processing instructions) is for
    // the full parser.
    if (n < 0) return -1;
    if (n == 0) break;
    p += n;
  }
  if (p < e && !final) {
    seen_ = 0;
    quote_ = 0;
    pendingEnds(p, e);
  }
  if (final && p < e) {
    if (*p == '<' || !content(p, e)) return -1;
    p = e;
  }
  return p - b;
}

bool XmlScanner::pendingEnds(const char* p, const char* e) {
  const char* q = p + seen_;
  if (*p != '<') {
    q = static_cast<const char*>(std::memchr(q, '<', static_cast<size_t>(e - q)));
  } else {
    q = tagEnd(q, e, quote_);
  }
  if (q && q < e) {
    seen_ = 0;
    quote_ = 0;
    return true;
  }
  seen_ = static_cast<size_t>(e - p);
  return false;
}

int XmlScanner::prolog(char*& p, char* e, bool final) {
  char* q = p;
  if (e - q < 3 && !final) return 0;
  if (e - q >= 3 && std::memcmp(q, "\xEF\xBB\xBF", 3) == 0) q += 3;
  if (e - q < 6 && !final) return 0;
  if (e - q >= 6 && std::memcmp(q, "<?xml", 5) == 0 && isSpace(static_cast<unsigned char>(q[5]))) {
    const char* end = nullptr;
    for (const char* r = q + 5; r + 1 < e && !end; ++r)
      if (r[0] == '?' && r[1] == '>') end = r;
    // A declaration is a line: one that runs on is for the full parser.
    if (!end) return final || e - q > 1024 ? -1 : 0;
    // S version Eq "1.0" (S encoding Eq "UTF-8")? (S standalone Eq ("yes" | "no"))? S?
    const char* at = q + 5;
    auto pseudo = [&](std::string_view key, std::string_view& value) {
      const char* r = at;
      if (r >= end || !isSpace(static_cast<unsigned char>(*r))) return false;
      while (r < end && isSpace(static_cast<unsigned char>(*r))) ++r;
      if (static_cast<size_t>(end - r) < key.size() || std::memcmp(r, key.data(), key.size()) != 0) return false;
      r += key.size();
      while (r < end && isSpace(static_cast<unsigned char>(*r))) ++r;
      if (r >= end || *r != '=') return false;
      ++r;
      while (r < end && isSpace(static_cast<unsigned char>(*r))) ++r;
      if (r >= end || (*r != '"' && *r != '\'')) return false;
      const char quote = *r++;
      const char* v = r;
      while (r < end && *r != quote) ++r;
      if (r >= end) return false;
      value = std::string_view(v, static_cast<size_t>(r - v));
      at = r + 1;
      return true;
    };
    std::string_view v;
    if (!pseudo("version", v) || v != "1.0") return -1;
    if (pseudo("encoding", v) && !equalsIgnoringCase(v, "UTF-8")) return -1;
    if (pseudo("standalone", v) && v != "yes" && v != "no") return -1;
    while (at < end && isSpace(static_cast<unsigned char>(*at))) ++at;
    if (at != end) return -1;
    q = const_cast<char*>(end) + 2;
  }
  p = q;
  state_ = State::Prolog;
  return 1;
}

bool XmlScanner::content(const char* p, const char* e) {
  if (state_ != State::Root) {  // outside the root element only white space
    for (; p < e; ++p)
      if (!isSpace(static_cast<unsigned char>(*p))) return false;
    return true;
  }
  const char* piece = p;
  while (p < e) {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c < 0x80) {
      if (c == '&') {
        const char* semi = static_cast<const char*>(std::memchr(p + 1, ';', std::min<size_t>(static_cast<size_t>(e - p - 1), 12)));
        char decoded[4];
        const size_t k = semi ? resolve(std::string_view(p + 1, static_cast<size_t>(semi - p - 1)), decoded) : 0;
        if (k == 0) return false;
        if (piece < p) h_.text(piece, static_cast<size_t>(p - piece));
        h_.text(decoded, k);
        p = piece = semi + 1;
        continue;
      }
      if (c == ']' && e - p >= 3 && p[1] == ']' && p[2] == '>') return false;
      ++p;
    } else if (c == '\t' || c == '\n') {
      ++p;
    } else if (c == '\r') {  // a line break of CR LF or CR alone is one LF in XML
      if (piece < p) h_.text(piece, static_cast<size_t>(p - piece));
      h_.text("\n", 1);
      p += p + 1 < e && p[1] == '\n' ? 2 : 1;
      piece = p;
    } else if (c < 0x20) {
      return false;
    } else {
      const size_t n = utf8Char(reinterpret_cast<const unsigned char*>(p), reinterpret_cast<const unsigned char*>(e));
      if (n == 0) return false;
      p += n;
    }
  }
  if (piece < p) h_.text(piece, static_cast<size_t>(p - piece));
  return true;
}

std::ptrdiff_t XmlScanner::startTag(char* p, char* e) {
  if (state_ == State::Epilog) return -1;  // a second root
  char* q = p + 1;
  const char* name = q;
  while (q < e && isNameChar(static_cast<unsigned char>(*q))) ++q;
  if (q >= e) return 0;
  const auto nameLength = static_cast<size_t>(q - name);
  if (nameLength > kMaxName) return -1;
  // Checked to the end of the tag before anything is changed: the tag may be cut by the piece.
  const char* atts[2 * kMaxAttributes + 1];
  char* ends[2 * kMaxAttributes];  // where each name and value ends, to be closed with a NUL
  size_t n = 0;
  bool empty = false;
  for (;;) {
    const char* before = q;
    while (q < e && isSpace(static_cast<unsigned char>(*q))) ++q;
    if (q >= e) return 0;
    if (*q == '>') {
      ++q;
      break;
    }
    if (*q == '/') {
      if (q + 1 >= e) return 0;
      if (q[1] != '>') return -1;
      q += 2;
      empty = true;
      break;
    }
    // Attributes are set apart by white space.
    if (q == before || !isNameStart(static_cast<unsigned char>(*q)) || n == 2 * kMaxAttributes) return -1;
    char* attName = q;
    while (q < e && isNameChar(static_cast<unsigned char>(*q))) ++q;
    char* attNameEnd = q;
    while (q < e && isSpace(static_cast<unsigned char>(*q))) ++q;
    if (q >= e) return 0;
    if (*q != '=') return -1;
    ++q;
    while (q < e && isSpace(static_cast<unsigned char>(*q))) ++q;
    if (q >= e) return 0;
    const char quote = *q;
    if (quote != '"' && quote != '\'') return -1;
    char* value = ++q;
    char* valueEnd = static_cast<char*>(std::memchr(value, quote, static_cast<size_t>(e - value)));
    if (!valueEnd) return 0;
    // Values that XML would change (line breaks, tabs, references) are for the full parser.
    for (const auto* z = reinterpret_cast<const unsigned char*>(value); z < reinterpret_cast<unsigned char*>(valueEnd);) {
      if (*z >= 0x80) {
        const size_t k = utf8Char(z, reinterpret_cast<const unsigned char*>(valueEnd));
        if (k == 0) return -1;
        z += k;
      } else if (*z < 0x20 || *z == '<' || *z == '&') {
        return -1;
      } else {
        ++z;
      }
    }
    const auto attLength = static_cast<size_t>(attNameEnd - attName);
    for (size_t i = 0; i < n; i += 2)
      if (static_cast<size_t>(ends[i] - atts[i]) == attLength && std::memcmp(atts[i], attName, attLength) == 0) return -1;
    atts[n] = attName;
    ends[n++] = attNameEnd;
    atts[n] = value;
    ends[n++] = valueEnd;
    q = valueEnd + 1;
  }
  if (starts_.size() >= kMaxDepth || static_cast<size_t>(q - p) > kMaxToken) return -1;
  for (size_t i = 0; i < n; ++i) *ends[i] = '\0';
  atts[n] = nullptr;
  const std::string_view element(name, nameLength);
  state_ = State::Root;
  h_.start(element, atts);
  if (empty) {
    h_.end(element);
    if (starts_.empty()) state_ = State::Epilog;
  } else {
    starts_.push_back(names_.size());
    names_.append(name, nameLength);
  }
  return q - p;
}

std::ptrdiff_t XmlScanner::endTag(char* p, char* e) {
  char* q = p + 2;
  if (q >= e) return 0;
  if (!isNameStart(static_cast<unsigned char>(*q))) return -1;
  const char* name = q;
  while (q < e && isNameChar(static_cast<unsigned char>(*q))) ++q;
  const auto length = static_cast<size_t>(q - name);
  while (q < e && isSpace(static_cast<unsigned char>(*q))) ++q;
  if (q >= e) return 0;
  if (*q != '>' || static_cast<size_t>(q + 1 - p) > kMaxToken) return -1;
  if (starts_.empty() || names_.size() - starts_.back() != length ||
      std::memcmp(names_.data() + starts_.back(), name, length) != 0)
    return -1;
  names_.resize(starts_.back());
  starts_.pop_back();
  h_.end(std::string_view(name, length));
  if (starts_.empty()) state_ = State::Epilog;
  return q + 1 - p;
}

bool XmlTokenFence::look(const char* p, size_t n) {
  const char* q = p;
  const char* const e = p + n;
  const auto at = [&](const char* r) { return looked_ + static_cast<unsigned long long>(r - p); };
  bool tooLong = false;
  // The token ends with the byte at r.
  const auto end = [&](const char* r, State next) {
    tooLong = at(r) + 1 - start_ > limit_;
    state_ = next;
  };
  while (q < e && !tooLong) {
    switch (state_) {
      case State::Text:
        while (q < e && *q != '<' && *q != '&') ++q;
        if (q < e) {
          start_ = at(q);
          state_ = *q == '<' ? State::Open : State::Reference;
          ++q;
        }
        break;
      case State::Reference: {
        const auto c = static_cast<unsigned char>(*q);
        if (c == ';') {
          end(q++, State::Text);
        } else if (isNameChar(c) || c == '#' || c >= 0x80) {
          ++q;
        } else {  // no reference after all: the byte is text again
          tooLong = at(q) - start_ > limit_;
          state_ = State::Text;
        }
        break;
      }
      case State::Open:
        quote_ = 0;
        matched_ = 0;
        if (*q == '!' || *q == '?') {
          state_ = *q == '!' ? State::Bang : State::Instruction;
          ++q;
        } else {
          state_ = State::Tag;  // the byte is the tag's own
        }
        break;
      case State::Bang:
        // "<!--" opens a comment, "<![CDATA[" a CDATA section; anything else is a declaration.
        if (matched_ == 0) want_ = *q == '-' ? "--" : *q == '[' ? "[CDATA[" : "";
        if (want_[matched_] == '\0' || *q != want_[matched_]) {
          state_ = State::Tag;
          break;
        }
        ++q;
        if (want_[++matched_] == '\0') {
          matched_ = 0;
          if (want_[0] == '-')
            state_ = State::Comment;
          else
            end(q - 1, State::Cdata);
        }
        break;
      case State::Tag:
        q = tagEnd(q, e, quote_);
        if (q < e) end(q++, State::Text);
        break;
      case State::Comment:  // ends with "-->"
        for (; q < e && !(*q == '>' && matched_ >= 2); ++q) matched_ = *q == '-' ? matched_ + 1 : 0;
        if (q < e) end(q++, State::Text);
        break;
      case State::Instruction:  // ends with "?>"
        for (; q < e && !(*q == '>' && matched_ > 0); ++q) matched_ = *q == '?';
        if (q < e) end(q++, State::Text);
        break;
      case State::Cdata:  // text up to "]]>"
        for (; q < e && !(*q == '>' && matched_ >= 2); ++q) matched_ = *q == ']' ? matched_ + 1 : 0;
        if (q < e) {
          state_ = State::Text;
          ++q;
        }
        break;
    }
  }
  if (!tooLong && state_ != State::Text && state_ != State::Cdata) tooLong = at(e) - start_ > limit_;
  looked_ += n;
  return !tooLong;
}

#pragma once
// The events of an XML document as one text, as XmlScanner reports them and as expat (without
// namespace processing) reports them, so that the two can be compared: "<name a=v>", "</name>" and
// the text between, with references resolved.
#include <expat.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/XmlScanner.h"

namespace XmlEventLog {

struct Log : XmlScanner::Handler {
  std::string text_;
  void start(std::string_view name, const char** atts) override {
    text_ += '<';
    text_ += name;
    for (; *atts; atts += 2) text_.append(" ").append(atts[0]).append("=").append(atts[1]);
    text_ += '>';
  }
  void end(std::string_view name) override { text_.append("</").append(name).append(">"); }
  void text(const char* s, size_t n) override { text_.append(s, n); }
};

// What the scanner reports when fed in pieces of the given size, or "declined".
inline std::string scanned(std::string_view xml, size_t piece) {
  Log log;
  XmlScanner scanner(log);
  for (size_t at = 0; at < xml.size(); at += piece) {
    const size_t n = std::min(piece, xml.size() - at);
    xml.copy(scanner.buffer(n), n, at);
    if (!scanner.feed(n)) return "declined";
  }
  return scanner.finish() ? log.text_ : "declined";
}

// What expat reports, or "error".
inline std::string parsed(std::string_view xml) {
  Log log;
  XML_Parser p = XML_ParserCreate(nullptr);
  XML_SetUserData(p, &log);
  XML_SetElementHandler(
      p,
      [](void* u, const XML_Char* name, const XML_Char** atts) { static_cast<Log*>(u)->start(name, atts); },
      [](void* u, const XML_Char* name) { static_cast<Log*>(u)->end(name); });
  XML_SetCharacterDataHandler(p, [](void* u, const XML_Char* s, int n) {
    static_cast<Log*>(u)->text(s, static_cast<size_t>(n));
  });
  const bool ok = XML_Parse(p, xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(p);
  return ok ? log.text_ : "error";
}

}  // namespace XmlEventLog

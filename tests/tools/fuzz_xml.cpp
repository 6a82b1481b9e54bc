// libFuzzer target for the fast XML reader alone: for any bytes it must report what expat reports,
// or decline, and do the same fed whole or in pieces. Built and run by fuzz_sheets.sh.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/XmlEventLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  const std::string whole = XmlEventLog::scanned(xml, xml.size() + 1);
  if (whole != XmlEventLog::scanned(xml, 1) || whole != XmlEventLog::scanned(xml, 5)) std::abort();
  if (whole != "declined" && whole != XmlEventLog::parsed(xml)) std::abort();
  return 0;
}

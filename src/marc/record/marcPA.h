#pragma once
// The record whose ISO form counts lengths in bytes of the ANSI code page (CP949), for ANSI ".mrc" files.
#include "marc/record/marcP.h"

class ATMARC : public MarcRecordText {
 public:
  ATMARC() = default;
  // As TMARC; the ISO form built from text stays UTF-16, but its directory and leader count the bytes the
  // text takes in CP949, so they match the file once the writer converts it.
  explicit ATMARC(const QString& cStr);
  static ATMARC CreateInsertTag(const QString& cStr);
};

// Bytes the text takes in CP949 (a character the code page lacks counts as its "?").
qsizetype AnsiByteLength(QStringView text);

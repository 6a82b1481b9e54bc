#pragma once
// The title key stored beside a record's title (ITITLE of MARCTEXT), so that titles compare without
// case, blanks or punctuation. Every writer of the MARC table builds it the same way.
#include <QString>

// The trimmed title with the ASCII letters upper-cased (Hangul and other letters unchanged) and
// every blank and punctuation mark of the fixed list removed; a single backslash stays.
QString MarcTitleKey(const QString& title);

#pragma once
// The author mark of a record in the editors: the author and title it is made from, and its place in
// 090 ▼b. The mark itself is MakeAuthorMark (common/AuthorMark.h).
#include <QString>

class TMARC;

// The title of 245 ▼a without its commas and without a leading "(...)" (so "(개정판) 나무" gives "나무").
QString TitleForMark(const TMARC& record);

// The first name in the wanted script (Latin: an ASCII letter first; else anything else first), walking
// the record's lines in order: ▼a of 100, 110 and 111, of the first 700 only, and of every 900. Without
// "%", leading blanks and ",". Empty when the record offers none.
QString AuthorForMark(const TMARC& record, bool Latin);

// The record (tagged text) with the mark as the data of 090 ▼b: in the first 090 in place of its ▼b (the
// rest of the line as it was), or after its ▼a when it has no ▼b; a record without 090 gets
// "090  $b<mark>%" in tag order. The record end stays on the last line.
QString WithAuthorMark(const QString& record, const QString& mark);

#include "marc/record/MarcTextColumns.h"

#include "common/Unit4.h"
#include "marc/record/TitleKey.h"
#include "marc/record/marcP.h"
#include "platform/TextUtil.h"

namespace MarcText {

QString LeftChars(const QString& text, qsizetype count) { return CutAtChar(text, count); }

Columns ColumnsOf(const QString& title, const QString& author, const QString& publisher, const QString& pubyear) {
  Columns c;
  c.title = LeftChars(Trim(title), kTitleWidth);
  c.titleKey = LeftChars(MarcTitleKey(title), kTitleWidth);
  c.author = LeftChars(Trim(author), kAuthorWidth);
  c.publisher = LeftChars(Trim(publisher), kPublisherWidth);
  c.pubyear = Trim(pubyear);
  return c;
}

Columns ColumnsOfRecord(const QString& record, AuthorFrom from) {
  const TMARC m(record);
  auto sub = [&](const char* tag, const char* code) {
    return Trim(m.GetTagItem(QLatin1String(tag), QLatin1String(code), false));
  };
  const QString isbn = Isbn13Of(sub("020", "a"));
  const QString national = IsbnCountryCode(isbn);
  QString author;
  switch (from) {
    case AuthorFrom::StatementD: author = sub("245", "d"); break;
    case AuthorFrom::StatementC: author = sub("245", "c"); break;
    case AuthorFrom::NationalClass:
      if (national == u"2")
        author = sub("245", "c");
      else if (!national.isEmpty())
        author = sub("245", "d");
      break;
  }
  Columns c = ColumnsOf(sub("245", "a"), author, sub("260", "b"), sub("260", "c"));
  c.isbn = isbn;
  c.nationalClass = national;
  return c;
}

}  // namespace MarcText

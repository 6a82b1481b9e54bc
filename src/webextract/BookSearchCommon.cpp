/*
 * Shared book-search helpers: the fetch sources' hand-overs to the window, ISBN list
 * de-duplication, the NOT_SEARCHTALVERN stored words, the run log and output paths, and a
 * streaming reader for the services' XML answers. ServiceSource wraps each hand-over in a closure
 * and passes it to FetchContext::post rather than calling the sink directly. ReadAnswer keeps a
 * stack of open elements, each tagged with the role it plays in the answer, and stores text only
 * from leaf elements whose names are in keep, the first of each name winning.
 */
#include "webextract/BookSearchCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <memory>
#include <vector>

#include "common/Unit4.h"
#include "platform/AppError.h"
#include "platform/FileErrors.h"
#include "platform/Process.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace BookSearch {

void ServiceSource::postRequest(FetchContext& ctx, const QString& maskedRequest) const {
  // The sink's function and the request are captured by value, so the closure stays valid after
  // this call returns.
  ctx.post([f = sink_.requestLogged, maskedRequest] { f(maskedRequest); });
}

void ServiceSource::postRows(FetchContext& ctx, const QList<QStringList>& rows) const {
  // An empty batch posts nothing, so the window never gets an empty hand-over.
  if (rows.isEmpty()) return;
  // All rows go in one closure and reach the sink in their list order.
  ctx.post([f = sink_.row, rows] {
    for (const QStringList& cells : rows) f(cells);
  });
}

void ServiceSource::postNotFound(FetchContext& ctx, const QString& isbn) const {
  ctx.post([f = sink_.notFound, isbn] { f(isbn); });
}

QString RemoveBold(const QString& text) {
  static const QRegularExpression bold(QStringLiteral("</?b>"), QRegularExpression::CaseInsensitiveOption);
  QString out = text;
  return out.remove(bold);
}

QStringList RemoveDuplicateIsbns(const QStringList& lines, Qt::CaseSensitivity cs) {
  QSet<QString> seen;
  QStringList kept;
  for (const QString& line : lines) {
    // An ISBN by its key, so that however it is written it meets its twin; any other line by its text.
    const QString isbn = IsbnKey(line);
    const QString t = Trim(line);
    // A line without an ISBN is keyed by its trimmed text, e.g. with CaseInsensitive " Abc" and
    // "abc" both become "abc" and the second is dropped.
    const QString key = !isbn.isEmpty() ? isbn : cs == Qt::CaseInsensitive ? t.toLower() : t;
    if (seen.contains(key)) continue;
    kept << line;
    seen.insert(key);
    // Recording the twin too drops a later line that holds the same book's other ISBN form.
    if (const QString twin = IsbnTwinKey(isbn); !twin.isEmpty()) seen.insert(twin);
  }
  return kept;
}

QStringList AppendIsbnTwins(const QStringList& lines) {
  QStringList out = lines;
  for (const QString& line : lines)
    if (const QString twin = IsbnTwinKey(IsbnKey(line)); !twin.isEmpty()) out << twin;
  return out;
}

int StoredWordCount(SqlConnection& db) {
  return db.scalar(QStringLiteral("select count(*) as cnt from NOT_SEARCHTALVERN")).toInt();
}

int LoadStoredWords(SqlConnection& db, const std::function<void(const QString&, int)>& onWord) {
  // The rows are read first and marked afterwards, so the marking does not disturb the walk.
  QSqlQuery q = db.query(QStringLiteral("select no, KEYWORD from NOT_SEARCHTALVERN order by idate"));
  std::vector<std::pair<QString, QString>> words;
  while (q.next()) words.emplace_back(q.value(0).toString(), QString::fromUtf8(q.value(1).toByteArray()));
  int loaded = 0;
  for (const auto& [no, word] : words) {
    // Each row is marked chk='y' by its no, so PurgeStoredWords later deletes only words loaded
    // here, not ones added since.
    db.exec(QStringLiteral("update NOT_SEARCHTALVERN set chk=:chk where no =:cno"),
            {{QStringLiteral(":chk"), QStringLiteral("y")}, {QStringLiteral(":cno"), no}});
    ++loaded;
    if (onWord) onWord(word, loaded);
  }
  return loaded;
}

int PurgeStoredWords(SqlConnection& db) {
  return db.exec(QStringLiteral("delete from not_searchtalvern where chk=:ck"), {{QStringLiteral(":ck"), QStringLiteral("y")}});
}

QString RunLogPath() { return QDir(Process::appDir()).filePath(QStringLiteral("result_process.log")); }

void EnsureRunLog(const QString& path) {
  // An existing file is left as it is, content included.
  if (QFileInfo::exists(path)) return;
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly))
    throw AppError(FileErrors::cannotCreate(path, FileErrors::reason(f)));
}

QString OutputFolder(const QString& listFile, const QString& sub) {
  // With no list file the result is the bare relative `sub`, resolved against the current folder.
  if (listFile.isEmpty()) return sub;
  return QFileInfo(listFile).path() + QLatin1Char('/') + sub;
}

QString StampedFile(const QString& folder, const QString& prefix, const QDateTime& now) {
  return folder + QLatin1Char('/') + prefix + FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn_ss"), now) +
         QStringLiteral(".txt");
}

namespace {

// Answers nest a few levels; anything deeper than this is no answer of ours.
constexpr int kMaxDepth = 64;

// What an open element is to the answer.
enum class Role { None, Container, ContainerField, Item, ItemField, ItemChildField };

struct Open {
  QString name;
  Role role = Role::None;
  bool leaf = true;  // no element inside it so far
  QString text;      // kept only for the fields asked for
};

}  // namespace

XmlAnswer ReadAnswer(const QByteArray& xml, const QString& container, const QSet<QString>& keep,
                     const QString& itemName) {
  // Fed a piece at a time: given the whole answer at once, the reader would hold all of it decoded.
  constexpr qsizetype kPiece = 64 * 1024;
  QXmlStreamReader r;
  qsizetype fed = 0;
  auto feed = [&] {
    const qsizetype n = std::min(kPiece, xml.size() - fed);
    r.addData(xml.mid(fed, n));
    fed += n;
  };
  feed();
  XmlAnswer a;
  std::vector<Open> open;
  bool containerSeen = false;
  XmlItem* item = nullptr;
  QHash<QString, QString>* child = nullptr;  // the item's sub-element being read, when it is kept
  for (;;) {
    const QXmlStreamReader::TokenType token = r.readNext();
    // Running out of data mid-document is recoverable: the next piece is added and reading
    // resumes. Once every byte is fed, the same error stays and is thrown below.
    if (r.error() == QXmlStreamReader::PrematureEndOfDocumentError && fed < xml.size()) {
      feed();
      continue;
    }
    if (r.atEnd()) break;
    switch (token) {
      case QXmlStreamReader::StartElement: {
        Open o;
        o.name = r.name().toString();
        const Role parent = open.empty() ? Role::None : open.back().role;
        if (!open.empty()) open.back().leaf = false;
        if (open.empty()) {
          // A second top-level element is an error; raiseError makes the reader end, so the loop
          // stops on the next token.
          if (!a.rootName.isNull()) r.raiseError(QStringLiteral("문서 끝에 내용이 더 있습니다."));
          a.rootName = o.name;
          if (container.isEmpty()) {
            o.role = Role::Container;
            containerSeen = true;
          }
        } else if (open.size() == 1 && !containerSeen && o.name == container) {
          o.role = Role::Container;
          containerSeen = true;
        } else if (parent == Role::Container && o.name == itemName) {
          // The services send at most 100 items an answer; more is no answer of theirs.
          if (a.items.size() >= kMaxItems)
            r.raiseError(QStringLiteral("\"%2\" 요소가 %1개보다 많습니다.").arg(kMaxItems).arg(itemName));
          o.role = Role::Item;
          a.items.append(XmlItem());
          item = &a.items.last();
        } else if (parent == Role::Container && keep.contains(o.name)) {
          o.role = Role::ContainerField;
        } else if (parent == Role::Item && keep.contains(o.name)) {
          o.role = Role::ItemField;
          // Also a sub-element of its own (the first of its name).
          child = item->children.contains(o.name) ? nullptr : &item->children[o.name];
        } else if (parent == Role::ItemField && child && keep.contains(o.name)) {
          o.role = Role::ItemChildField;
        }
        open.push_back(std::move(o));
        // The depth cap stops the open stack from growing without bound on deeply nested input.
        if (open.size() > kMaxDepth) r.raiseError(QStringLiteral("요소가 너무 깊이 중첩되어 있습니다."));
        break;
      }
      case QXmlStreamReader::EndElement: {
        if (open.empty()) break;
        Open o = std::move(open.back());
        open.pop_back();
        const auto keepFirst = [&](QHash<QString, QString>& fields) {
          // Only leaf elements are stored, and the first of a name stays, e.g. of two "title"
          // fields under one item the first is kept.
          if (o.leaf && !fields.contains(o.name)) fields.insert(o.name, o.text);
        };
        switch (o.role) {
          case Role::ContainerField: keepFirst(a.fields); break;
          case Role::ItemField:
            keepFirst(item->fields);
            // Closing the field ends its sub-element, so later ItemChildField text goes nowhere
            // until a new one opens.
            child = nullptr;
            break;
          case Role::ItemChildField:
            if (child) keepFirst(*child);
            break;
          case Role::Item: item = nullptr; break;
          default: break;
        }
        break;
      }
      case QXmlStreamReader::Characters:
        if (!open.empty()) {
          Open& o = open.back();
          // Text is collected only while the element is still a leaf; once a child element opens,
          // leaf turns false and keepFirst never stores it.
          if (o.leaf && (o.role == Role::ContainerField || o.role == Role::ItemField ||
                         (o.role == Role::ItemChildField && child)))
            o.text += r.text();
        }
        break;
      default:
        break;
    }
  }
  // The reader's message is shown with the line and column where it stopped.
  if (r.hasError())
    throw AppError(QStringLiteral("응답 XML을 읽을 수 없습니다 (%2번째 줄 %3번째 글자): \"%1\"").arg(r.errorString()).arg(r.lineNumber()).arg(r.columnNumber()));
  if (a.rootName.isNull()) throw AppError(QStringLiteral("응답 XML에 요소가 없습니다."));
  // An answer without the named container is rejected even when it is otherwise well formed.
  if (!containerSeen) throw AppError(QStringLiteral("응답 XML의 \"%2\" 아래에 \"%1\" 요소가 없습니다.").arg(container, a.rootName));
  return a;
}

}  // namespace BookSearch

#include "webextract/BookSearchCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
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
  ctx.post([f = sink_.requestLogged, maskedRequest] { f(maskedRequest); });
}

void ServiceSource::postRows(FetchContext& ctx, const QList<QStringList>& rows) const {
  if (rows.isEmpty()) return;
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
  auto key = [cs](const QString& s) { return cs == Qt::CaseInsensitive ? s.toLower() : s; };
  QSet<QString> seen;
  QStringList kept;
  for (const QString& line : lines) {
    const QString t = Trim(line);
    if (seen.contains(key(t))) continue;
    kept << line;
    seen.insert(key(t));
    if (t.size() == 10)
      seen.insert(key(Isbn10To13(t)));
    else if (t.size() == 13)
      seen.insert(key(Isbn13To10(t)));
  }
  return kept;
}

QStringList AppendIsbnTwins(const QStringList& lines) {
  QStringList out = lines;
  for (const QString& line : lines) {
    const QString t = Trim(line);
    if (t.size() == 10)
      out << Isbn10To13(t);
    else if (t.size() == 13)
      out << Isbn13To10(t);
  }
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
  if (QFileInfo::exists(path)) return;
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly))
    throw AppError(FileErrors::cannotCreate(path, FileErrors::reason(f)));
}

QString OutputFolder(const QString& listFile, const QString& sub) {
  if (listFile.isEmpty()) return sub;
  return QFileInfo(listFile).path() + QLatin1Char('/') + sub;
}

QString StampedFile(const QString& folder, const QString& prefix, const QDateTime& now) {
  return folder + QLatin1Char('/') + prefix + FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn_ss"), now) +
         QStringLiteral(".txt");
}

namespace {

struct Node {
  QString name;
  QString text;
  std::vector<std::unique_ptr<Node>> children;
  const Node* child(const QString& n) const {
    for (const auto& c : children)
      if (c->name == n) return c.get();
    return nullptr;
  }
};

// Answers nest a few levels; anything deeper than this is no answer of ours.
constexpr int kMaxDepth = 64;

std::unique_ptr<Node> readTree(QXmlStreamReader& r) {
  std::unique_ptr<Node> root;
  std::vector<Node*> stack;
  while (!r.atEnd()) {
    switch (r.readNext()) {
      case QXmlStreamReader::StartElement: {
        auto node = std::make_unique<Node>();
        node->name = r.name().toString();
        Node* raw = node.get();
        if (stack.empty()) {
          if (root) r.raiseError(QStringLiteral("문서 끝에 내용이 더 있습니다."));
          root = std::move(node);
        } else {
          stack.back()->children.push_back(std::move(node));
        }
        stack.push_back(raw);
        if (stack.size() > kMaxDepth) r.raiseError(QStringLiteral("요소가 너무 깊이 중첩되어 있습니다."));
        break;
      }
      case QXmlStreamReader::EndElement:
        if (!stack.empty()) stack.pop_back();
        break;
      case QXmlStreamReader::Characters:
        if (!stack.empty()) stack.back()->text += r.text();
        break;
      default:
        break;
    }
  }
  if (r.hasError())
    throw AppError(QStringLiteral("응답 XML을 읽을 수 없습니다 (%2번째 줄 %3번째 글자): \"%1\"").arg(r.errorString()).arg(r.lineNumber()).arg(r.columnNumber()));
  if (!root) throw AppError(QStringLiteral("응답 XML에 요소가 없습니다."));
  return root;
}

QHash<QString, QString> leafFields(const Node& n) {
  QHash<QString, QString> out;
  for (const auto& c : n.children)
    if (c->children.empty() && !out.contains(c->name)) out.insert(c->name, c->text);
  return out;
}

}  // namespace

XmlAnswer ReadAnswer(const QByteArray& xml, const QString& container, const QString& itemName) {
  QXmlStreamReader r(xml);
  const std::unique_ptr<Node> root = readTree(r);
  const Node* c = container.isEmpty() ? root.get() : root->child(container);
  if (!c) throw AppError(QStringLiteral("응답 XML의 \"%2\" 아래에 \"%1\" 요소가 없습니다.").arg(container, root->name));
  XmlAnswer a;
  a.rootName = root->name;
  a.fields = leafFields(*c);
  for (const auto& child : c->children) {
    if (child->name != itemName) continue;
    XmlItem item;
    item.fields = leafFields(*child);
    for (const auto& sub : child->children)
      if (!item.children.contains(sub->name)) item.children.insert(sub->name, leafFields(*sub));
    a.items << item;
  }
  return a;
}

}  // namespace BookSearch

/*
 * Parses the menu layouts from a resource text file once, on first use, and serves them by name,
 * along with the layout the settings choose and the admin level at which a command's item shows.
 * Entries keep file order, and each steps at most one level below the entry before it, which
 * levelOf relies on to find an item's parents.
 */
#include "shell/MenuLayout.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Settings.h"

// Registers the shell resource bundle so the ':/shell/' file can be opened; layouts() calls it
// before opening.
static void initShellResources() { Q_INIT_RESOURCE(shell); }

namespace MenuLayout {
namespace {

using Layouts = QMap<QString, std::vector<MenuEntry>>;

// A fault in the file is the program's own and shows at the first menu built.
[[noreturn]] void fault(int line, const QString& why) {
  throw AppError(QStringLiteral("메뉴 구성 파일 %1번째 줄: %2").arg(line).arg(why));
}

// A 'layout' line opens a layout, or reopens one so that a repeated name appends to it; 'include'
// copies the entries an earlier layout holds at that point; any other line must be a whole item,
// so '2 N39 3 yes N39Click Exit' gives level 2, name N39, tag 3, visible, handler N39Click and
// caption Exit, and a handler '-' is stored empty.
Layouts parse(const QString& text) {
  static const QRegularExpression item(QStringLiteral("^([123])\\s+(\\S+)\\s+(\\d+)\\s+(yes|no)\\s+(\\S+)\\s+(\\S.*)$"));
  Layouts out;
  QString current;
  const QStringList lines = text.split(u'\n');
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines.at(i);
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(QLatin1String("layout "))) {
      current = line.mid(7).trimmed();
      // Created even when no item follows, so an empty layout still exists.
      out[current];
      continue;
    }
    if (current.isEmpty()) fault(i + 1, QStringLiteral("layout 줄 앞에 항목이 있습니다."));
    if (line.startsWith(QLatin1String("include "))) {
      const QString from = line.mid(8).trimmed();
      if (!out.contains(from) || from == current) fault(i + 1, QStringLiteral("앞에 없는 구성입니다: %1").arg(from));
      const std::vector<MenuEntry> copy = out.value(from);
      out[current].insert(out[current].end(), copy.begin(), copy.end());
      continue;
    }
    const QRegularExpressionMatch m = item.match(line);
    if (!m.hasMatch()) fault(i + 1, line);
    MenuEntry e;
    e.level = m.captured(1).toInt();
    e.name = m.captured(2);
    e.tag = m.captured(3).toInt();
    e.visible = m.captured(4) == u"yes";
    e.handler = m.captured(5) == u"-" ? QString() : m.captured(5);
    e.caption = m.captured(6);
    std::vector<MenuEntry>& list = out[current];
    const int parent = list.empty() ? 0 : list.back().level;
    // The first item of a layout must be level 1, and a 3 straight after a 1 faults; included
    // entries count as entries before.
    if (e.level > parent + 1) fault(i + 1, QStringLiteral("상위 메뉴가 없습니다: %1").arg(e.name));
    for (const MenuEntry& other : list)
      if (other.name == e.name) fault(i + 1, QStringLiteral("같은 이름의 항목이 있습니다: %1").arg(e.name));
    list.push_back(e);
  }
  return out;
}

const Layouts& layouts() {
  // Built once per process; if parsing throws, the static stays uninitialised, and the next call
  // parses again and throws again.
  static const Layouts all = [] {
    initShellResources();
    QFile f(QStringLiteral(":/shell/MainMenu.layouts"));
    if (!f.open(QIODevice::ReadOnly)) throw AppError(QStringLiteral("메뉴 구성 파일을 읽을 수 없습니다."));
    return parse(QString::fromUtf8(f.readAll()));
  }();
  return all;
}

}  // namespace

QStringList names() { return layouts().keys(); }

const std::vector<MenuEntry>& entries(const QString& name) {
  const auto it = layouts().constFind(name);
  if (it == layouts().constEnd()) throw AppError(QStringLiteral("메뉴 구성 '%1'이(가) 없습니다.").arg(name));
  return it.value();
}

QString chosen() {
  const QString key = QStringLiteral("menu/layout");
  const QString name = Settings::instance().value(key).trimmed();
  if (name.isEmpty()) return QLatin1String(kShipped);
  if (layouts().contains(name)) return name;
  static bool told = false;
  if (!told) {
    told = true;
    Dialogs::error(QStringLiteral("설정 파일 %1의 [menu] layout 값 '%2'은(는) 없는 메뉴 구성입니다 (%3). 기본 메뉴를 씁니다.")
                       .arg(Settings::instance().path(), name, names().join(QStringLiteral(", "))));
  }
  return QLatin1String(kShipped);
}

int levelOf(const QString& layout, const QString& handler) {
  // tags[n] keeps the tag of the latest entry seen at level n, which is the matched item's parent
  // chain; level-3 tags count as 0. Example: a bar item tagged 2, a level-2 item tagged 5 and a
  // level-3 item tagged 9 bound to the handler give 5.
  int tags[4] = {0, 0, 0, 0};
  for (const MenuEntry& e : entries(layout)) {
    tags[e.level] = e.level <= 2 ? e.tag : 0;
    if (e.handler != handler) continue;
    int level = 0;
    for (int l = 1; l <= std::min(e.level, 2); ++l) level = std::max(level, tags[l]);
    return level;
  }
  return -1;
}

}  // namespace MenuLayout

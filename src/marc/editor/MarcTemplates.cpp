/*
 * Holds the field skeletons that the MARC editors put into the record memo, in the on-screen form
 * with ▼ before each subfield code. Each table row is one field and each column one template, so
 * Column reads a template by taking the same column from every row in row order. OpeningTemplate
 * and RebuildTemplate build their lists on first call and return references to those static lists.
 */
#include "marc/editor/MarcTemplates.h"

#include <array>

namespace MarcEdit {

namespace {

// One field a row; the columns are the templates.
enum KormarcColumn { kEditOpening, kEditRebuild, kNewOpening, kNewRebuild };
// The columns follow KormarcColumn: edit-form opening, edit-form rebuild, new-record opening and
// new-record rebuild. Rows differ by column: 082 is "082  " in the edit opening but carries "04"
// in the edit rebuild and new opening. The 300 edit rebuild and new opening carry "p." and "cm.",
// which the 300 rule of MarcErrorCheck removes before its subfield tests.
const std::array<const char16_t*, 4> kKormarc[] = {
    {u"020  ▼a ▼g :▼c▲", u"020  ▼a ▼g :▼c", u"020  ▼a ▼g :▼c▲", u"020  ▼a ▼g :▼c▲"},
    {u"056  ▼a▼2▲", u"056  ▼a▼2", u"056  ▼a▼2▲", u"056  ▼a▼2▲"},
    {u"082  ▼a▼2▲", u"08204▼a▼2", u"08204▼a▼2▲", u"082  ▼a▼2▲"},
    {u"100  ▼a,▼d.▲", u"100  ▼a,▼d", u"100  ▼a,▼d▲", u"100  ▼a,▼d.▲"},
    {u"110  ▼a.▼b.▲", u"110  ▼a.▼b.", u"110  ▼a.▼b▲", u"110  ▼a.▼b.▲"},
    {u"245  ▼a =▼x :▼b .▼n ,▼p /▼d ;▼e.▲", u"24500▼a =▼x :▼b .▼n ,▼p /▼d ;▼e", u"24500▼a =▼x :▼b .▼n ,▼p /▼d ;▼e▲", u"245  ▼a =▼x :▼b .▼n ,▼p /▼d ;▼e.▲"},
    {u"250  ▼a /▼b.▲", u"250  ▼a /▼b", u"250  ▼a /▼b▲", u"250  ▼a /▼b.▲"},
    {u"260  ▼a :▼b,▼c.▲", u"260  ▼a :▼b,▼c", u"260  ▼a :▼b,▼c▲", u"260  ▼a :▼b,▼c.▲"},
    {u"300  ▼a :▼b ;▼c +▼e.▲", u"300  ▼a p.:▼b ;▼c cm. +▼e.▲", u"300  ▼a p.:▼b ;▼c cm. +▼e▲", u"300  ▼a :▼b ;▼c +▼e.▲"},
    {u"440  ▼a ;▼v▲", u"44000▼a ;▼v", u"44000▼a ;▼v▲", u"440  ▼a ;▼v▲"},
    {u"500  ▼a.▲", u"500  ▼a", u"500  ▼a▲", u"500  ▼a.▲"},
    {u"501  ▼a.▲", u"501  ▼a", u"501  ▼a", u"501  ▼a.▲"},
    {u"502  ▼a--▼b :▼c,▼d.▲", u"5020 ▼a--▼b :▼c,▼d", u"5020 ▼a--▼b :▼c,▼d▲", u"502  ▼a--▼b :▼c,▼d.▲"},
    {u"504  ▼a.▲", u"504  ▼a", u"504  ▼a▲", u"504  ▼a.▲"},
    {u"505  ▼a.▲", u"50500▼a", u"50500▼a▲", u"505  ▼a.▲"},
    {u"520  ▼a.▲", u"520  ▼a", u"520  ▼a▲", u"520  ▼a.▲"},
    {u"653  ▼a▲", u"653  ▼a", u"653  ▼a▲", u"653  ▼a▲"},
    {u"700  ▼a,▼d.▲", u"7001 ▼a,▼d &", u"7001 ▼a,▼d &", u"700  ▼a,▼d.↔"},
};
enum UsmarcColumn { kEditUsmarc, kNewUsmarc };
// kUsmarc has only the two rebuild columns named by UsmarcColumn; OpeningTemplate reads only
// kKormarc, so an opening template is always KORMARC.
const std::array<const char16_t*, 2> kUsmarc[] = {
    {u"020  ▼a▼g :▼c", u"020  ▼a▼g :▼c▲"},
    {u"08204▼a▼2", u"082  ▼a▼2▲"},
    {u"1001 ▼a,▼d.", u"100  ▼a,▼d.▲"},
    {u"24510▼a :▼b /▼c.", u"245  ▼a :▼b /▼c.▲"},
    {u"250  ▼a /▼b.", u"250  ▼a /▼b.▲"},
    {u"260  ▼a :▼b,▼c.", u"260  ▼a :▼b,▼c.▲"},
    {u"300  ▼a :▼b ;▼c +▼e.", u"300  ▼a :▼b ;▼c +▼e.▲"},
    {u"440  ▼a.▼n,▼p,▼x ;▼v.", u"440  ▼a.▼n,▼p,▼x ;▼v▲"},
    {u"500  ▼a.", u"500  ▼a.▲"},
    {u"502  ▼a--▼b :▼c,▼d.", u"502  ▼a--▼b :▼c,▼d.▲"},
    {u"504  ▼a.", u"504  ▼a.▲"},
    {u"520  ▼a.", u"520  ▼a.▲"},
    {u"650 0▼a▼z▼x.", u"650  ▼a▼z▼x▲"},
    {u"653  ▼a. &", u"653  ▼a↔"},
};

// N rows and W columns are deduced from the array argument; column must be below W.
template <size_t N, size_t W>
QStringList Column(const std::array<const char16_t*, W> (&table)[N], int column) {
  QStringList lines;
  for (const auto& row : table) lines << QString::fromUtf16(row[column]);
  return lines;
}

}  // namespace

const QStringList& OpeningTemplate(Editor editor) {
  // Any editor other than Editor::EditForm gets the new-record opening column.
  static const QStringList edit = Column(kKormarc, kEditOpening), fresh = Column(kKormarc, kNewOpening);
  return editor == Editor::EditForm ? edit : fresh;
}

const QStringList& RebuildTemplate(Editor editor, bool kormarc) {
  // Four lists, one per editor and MARC kind, all built at first call; kormarc false picks the
  // USMARC column of that editor.
  static const QStringList editKor = Column(kKormarc, kEditRebuild), newKor = Column(kKormarc, kNewRebuild),
                           editUs = Column(kUsmarc, kEditUsmarc), newUs = Column(kUsmarc, kNewUsmarc);
  if (editor == Editor::EditForm) return kormarc ? editKor : editUs;
  return kormarc ? newKor : newUs;
}

}  // namespace MarcEdit

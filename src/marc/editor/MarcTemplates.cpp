#include "marc/editor/MarcTemplates.h"

namespace MarcEdit {

namespace {

const QStringList& EditOpening() {
  static const QStringList t = {
      QStringLiteral("020  ▼a ▼g :▼c▲"),
      QStringLiteral("056  ▼a▼2▲"),
      QStringLiteral("082  ▼a▼2▲"),
      QStringLiteral("100  ▼a,▼d.▲"),
      QStringLiteral("110  ▼a.▼b.▲"),
      QStringLiteral("245  ▼a =▼x :▼b .▼n ,▼p /▼d ;▼e.▲"),
      QStringLiteral("250  ▼a /▼b.▲"),
      QStringLiteral("260  ▼a :▼b,▼c.▲"),
      QStringLiteral("300  ▼a :▼b ;▼c +▼e.▲"),
      QStringLiteral("440  ▼a ;▼v▲"),
      QStringLiteral("500  ▼a.▲"),
      QStringLiteral("501  ▼a.▲"),
      QStringLiteral("502  ▼a--▼b :▼c,▼d.▲"),
      QStringLiteral("504  ▼a.▲"),
      QStringLiteral("505  ▼a.▲"),
      QStringLiteral("520  ▼a.▲"),
      QStringLiteral("653  ▼a▲"),
      QStringLiteral("700  ▼a,▼d.▲"),
  };
  return t;
}

const QStringList& EditKormarc() {
  static const QStringList t = {
      QStringLiteral("020  ▼a ▼g :▼c"),
      QStringLiteral("056  ▼a▼2"),
      QStringLiteral("08204▼a▼2"),
      QStringLiteral("100  ▼a,▼d"),
      QStringLiteral("110  ▼a.▼b."),
      QStringLiteral("24500▼a =▼x :▼b .▼n ,▼p /▼d ;▼e"),
      QStringLiteral("250  ▼a /▼b"),
      QStringLiteral("260  ▼a :▼b,▼c"),
      QStringLiteral("300  ▼a p.:▼b ;▼c cm. +▼e.▲"),
      QStringLiteral("44000▼a ;▼v"),
      QStringLiteral("500  ▼a"),
      QStringLiteral("501  ▼a"),
      QStringLiteral("5020 ▼a--▼b :▼c,▼d"),
      QStringLiteral("504  ▼a"),
      QStringLiteral("50500▼a"),
      QStringLiteral("520  ▼a"),
      QStringLiteral("653  ▼a"),
      QStringLiteral("7001 ▼a,▼d &"),
  };
  return t;
}

const QStringList& NewOpening() {
  static const QStringList t = {
      QStringLiteral("020  ▼a ▼g :▼c▲"),
      QStringLiteral("056  ▼a▼2▲"),
      QStringLiteral("08204▼a▼2▲"),
      QStringLiteral("100  ▼a,▼d▲"),
      QStringLiteral("110  ▼a.▼b▲"),
      QStringLiteral("24500▼a =▼x :▼b .▼n ,▼p /▼d ;▼e▲"),
      QStringLiteral("250  ▼a /▼b▲"),
      QStringLiteral("260  ▼a :▼b,▼c▲"),
      QStringLiteral("300  ▼a p.:▼b ;▼c cm. +▼e▲"),
      QStringLiteral("44000▼a ;▼v▲"),
      QStringLiteral("500  ▼a▲"),
      QStringLiteral("501  ▼a"),
      QStringLiteral("5020 ▼a--▼b :▼c,▼d▲"),
      QStringLiteral("504  ▼a▲"),
      QStringLiteral("50500▼a▲"),
      QStringLiteral("520  ▼a▲"),
      QStringLiteral("653  ▼a▲"),
      QStringLiteral("7001 ▼a,▼d &"),
  };
  return t;
}

const QStringList& NewKormarc() {
  static const QStringList t = {
      QStringLiteral("020  ▼a ▼g :▼c▲"),
      QStringLiteral("056  ▼a▼2▲"),
      QStringLiteral("082  ▼a▼2▲"),
      QStringLiteral("100  ▼a,▼d.▲"),
      QStringLiteral("110  ▼a.▼b.▲"),
      QStringLiteral("245  ▼a =▼x :▼b .▼n ,▼p /▼d ;▼e.▲"),
      QStringLiteral("250  ▼a /▼b.▲"),
      QStringLiteral("260  ▼a :▼b,▼c.▲"),
      QStringLiteral("300  ▼a :▼b ;▼c +▼e.▲"),
      QStringLiteral("440  ▼a ;▼v▲"),
      QStringLiteral("500  ▼a.▲"),
      QStringLiteral("501  ▼a.▲"),
      QStringLiteral("502  ▼a--▼b :▼c,▼d.▲"),
      QStringLiteral("504  ▼a.▲"),
      QStringLiteral("505  ▼a.▲"),
      QStringLiteral("520  ▼a.▲"),
      QStringLiteral("653  ▼a▲"),
      QStringLiteral("700  ▼a,▼d.↔"),
  };
  return t;
}

const QStringList& EditUsmarc() {
  static const QStringList t = {
      QStringLiteral("020  ▼a▼g :▼c"),
      QStringLiteral("08204▼a▼2"),
      QStringLiteral("1001 ▼a,▼d."),
      QStringLiteral("24510▼a :▼b /▼c."),
      QStringLiteral("250  ▼a /▼b."),
      QStringLiteral("260  ▼a :▼b,▼c."),
      QStringLiteral("300  ▼a :▼b ;▼c +▼e."),
      QStringLiteral("440  ▼a.▼n,▼p,▼x ;▼v."),
      QStringLiteral("500  ▼a."),
      QStringLiteral("502  ▼a--▼b :▼c,▼d."),
      QStringLiteral("504  ▼a."),
      QStringLiteral("520  ▼a."),
      QStringLiteral("650 0▼a▼z▼x."),
      QStringLiteral("653  ▼a. &"),
  };
  return t;
}

const QStringList& NewUsmarc() {
  static const QStringList t = {
      QStringLiteral("020  ▼a▼g :▼c▲"),
      QStringLiteral("082  ▼a▼2▲"),
      QStringLiteral("100  ▼a,▼d.▲"),
      QStringLiteral("245  ▼a :▼b /▼c.▲"),
      QStringLiteral("250  ▼a /▼b.▲"),
      QStringLiteral("260  ▼a :▼b,▼c.▲"),
      QStringLiteral("300  ▼a :▼b ;▼c +▼e.▲"),
      QStringLiteral("440  ▼a.▼n,▼p,▼x ;▼v▲"),
      QStringLiteral("500  ▼a.▲"),
      QStringLiteral("502  ▼a--▼b :▼c,▼d.▲"),
      QStringLiteral("504  ▼a.▲"),
      QStringLiteral("520  ▼a.▲"),
      QStringLiteral("650  ▼a▼z▼x▲"),
      QStringLiteral("653  ▼a↔"),
  };
  return t;
}

}  // namespace

const QStringList& OpeningTemplate(Editor editor) { return editor == Editor::EditForm ? EditOpening() : NewOpening(); }

const QStringList& RebuildTemplate(Editor editor, bool kormarc) {
  if (editor == Editor::EditForm) return kormarc ? EditKormarc() : EditUsmarc();
  return kormarc ? NewKormarc() : NewUsmarc();
}

}  // namespace MarcEdit

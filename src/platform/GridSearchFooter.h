/*
 * A search bar: a text field, next and previous buttons and two check boxes that ask the grid to
 * find the typed text, with a label shown when the grid reports no match. Typing passes
 * fromCurrent, Enter and the next button pass neither flag, and the previous button passes
 * backwards. The check boxes are read afresh at each search, so ticking one changes nothing until
 * the next search.
 */
#pragma once
// The search bar under the rows.
// Inside the grid only: windows use platform/Grid.h.
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "platform/Grid.h"

class SearchFooter : public QFrame {
 public:
  explicit SearchFooter(Grid* grid) : QFrame(grid), grid_(grid) {
    setObjectName(QStringLiteral("gridSearchFooter"));
    setAutoFillBackground(true);
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(6);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("gridSearchText"));
    text_->setClearButtonEnabled(true);
    text_->setMinimumWidth(160);
    text_->setMaximumWidth(260);
    // Each arrow button is flat until hovered and shows its caption beside the arrow; the object
    // name tells the buttons apart.
    auto arrowButton = [this](const QString& caption, Qt::ArrowType arrow, const char* name) {
      auto* b = new QToolButton(this);
      b->setObjectName(QString::fromLatin1(name));
      b->setText(caption);
      b->setArrowType(arrow);
      b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
      b->setAutoRaise(true);
      return b;
    };
    next_ = arrowButton(QStringLiteral("다음"), Qt::DownArrow, "gridSearchNext");
    previous_ = arrowButton(QStringLiteral("이전"), Qt::UpArrow, "gridSearchPrevious");
    matchCase_ = new QCheckBox(QStringLiteral("대소문자 구분"), this);
    matchCase_->setObjectName(QStringLiteral("gridSearchMatchCase"));
    wholeCell_ = new QCheckBox(QStringLiteral("셀 전체 일치"), this);
    wholeCell_->setObjectName(QStringLiteral("gridSearchWholeCell"));
    notFound_ = new QLabel(QStringLiteral("찾는 글자가 없습니다."), this);
    notFound_->setObjectName(QStringLiteral("gridSearchNotFound"));
    notFound_->setVisible(false);
    layout->addWidget(new QLabel(QStringLiteral("찾기"), this));
    layout->addWidget(text_);
    layout->addWidget(next_);
    layout->addWidget(previous_);
    layout->addWidget(matchCase_);
    layout->addWidget(wholeCell_);
    layout->addWidget(notFound_);
    layout->addStretch();
    // textEdited fires only on the user's typing, not on setText, so a text set by code starts no
    // search.
    connect(text_, &QLineEdit::textEdited, this, [this] { find(true, false); });
    connect(text_, &QLineEdit::returnPressed, this, [this] { find(false, false); });
    connect(next_, &QToolButton::clicked, this, [this] { find(false, false); });
    connect(previous_, &QToolButton::clicked, this, [this] { find(false, true); });
  }

  void find(bool fromCurrent, bool backwards) {
    // An empty field hides the label and asks the grid nothing, so clearing it never reads as a
    // failed search.
    if (text_->text().isEmpty()) {
      notFound_->setVisible(false);
      return;
    }
    Grid::FindOptions o;
    o.matchCase = matchCase_->isChecked();
    o.wholeCell = wholeCell_->isChecked();
    o.backwards = backwards;
    o.fromCurrent = fromCurrent;
    notFound_->setVisible(!grid_->findText(text_->text(), o));
  }

 private:
  // The grid is also the frame's parent, so the bar is deleted with it.
  Grid* grid_;
  QLineEdit* text_;
  QToolButton* next_;
  QToolButton* previous_;
  QCheckBox* matchCase_;
  QCheckBox* wholeCell_;
  QLabel* notFound_;
};

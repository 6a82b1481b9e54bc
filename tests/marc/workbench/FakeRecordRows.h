#pragma once
// A stand-in for the work bench's record grids, for the tests of the tools that act on the work bench
// (batch forms, registration numbers, exports): pages of rows held in memory, one page showing.
//   FakeRecordBench bench;                  // four pages, page 1 showing
//   bench.page(1).addRow({...});            // cells from column 0 on
//   SetRecordBench(&bench);                 // the tools now find it; SetRecordBench(nullptr) after
#include <QStringList>
#include <vector>

#include "marc/workbench/BenchRow.h"
#include "marc/workbench/RecordRows.h"

class FakeRecordRows : public TRecordRows {
 public:
  explicit FakeRecordRows(int columns = Bench::kRecordCols, bool seriesByField = false)
      : titles_(Bench::RecordGridTitles(columns, seriesByField)) {}

  // Appends a row: cells from column 0 on, the rest empty.
  int addRow(const QStringList& cells = {}, bool checked = false) {
    QStringList row = cells.mid(0, titles_.size());
    while (row.size() < titles_.size()) row << QString();
    rows_.push_back(row);
    checked_.push_back(checked);
    return static_cast<int>(rows_.size()) - 1;
  }
  // A row holding only a record text (column 21).
  int addRecord(const QString& record, bool checked = true) {
    const int r = addRow({}, checked);
    setCell(r, Bench::kRecord, record);
    return r;
  }
  void setCurrentRow(int row) override { current_ = row; }
  int memoWrites() const { return memoWrites_; }

  int rowCount() const override { return static_cast<int>(rows_.size()); }
  int colCount() const override { return static_cast<int>(titles_.size()); }
  QString title(int col) const override { return titles_.value(col); }
  QString cell(int row, int col) const override {
    return row >= 0 && row < rowCount() ? rows_[static_cast<size_t>(row)].value(col) : QString();
  }
  void setCell(int row, int col, const QString& text) override {
    if (row >= 0 && row < rowCount() && col >= 0 && col < colCount()) rows_[static_cast<size_t>(row)][col] = text;
  }
  bool isChecked(int row) const override { return row >= 0 && row < rowCount() && checked_[static_cast<size_t>(row)]; }
  void setChecked(int row, bool checked) override {
    if (row >= 0 && row < rowCount()) checked_[static_cast<size_t>(row)] = checked;
  }
  int currentRow() const override { return current_ < rowCount() ? current_ : -1; }
  QString memoText() const override { return memo_; }
  void setMemoText(const QString& text) override {
    memo_ = text;
    ++memoWrites_;
  }

 private:
  QStringList titles_;
  std::vector<QStringList> rows_;
  std::vector<bool> checked_;
  int current_ = 0;
  QString memo_;
  int memoWrites_ = 0;
};

class FakeRecordBench : public TRecordBench {
 public:
  FakeRecordBench()
      : pages_{FakeRecordRows(), FakeRecordRows(Bench::kRecordCols, true), FakeRecordRows(),
               FakeRecordRows(Bench::kWorkCols)} {}
  FakeRecordRows& page(int index) { return pages_[static_cast<size_t>(index)]; }
  void show(int index) { showing_ = index; }
  TRecordRows* ActiveRecordGrid() override {
    return showing_ >= 0 && showing_ < 4 ? &pages_[static_cast<size_t>(showing_)] : nullptr;
  }

 private:
  std::vector<FakeRecordRows> pages_;
  int showing_ = 1;
};

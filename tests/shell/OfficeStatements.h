#pragma once
// The statements of the sources that change rows of a table an office owns, read statement by statement
// (tests/tools/sql_reader.py gives each as the program joins it) and judged against the office declaration:
// each keeps to the login office through a condition of the declaration, or is named as exempt.
#include <QJsonArray>
#include <QString>
#include <set>
#include <utility>
#include <vector>

namespace OfficeStatements {

// A statement left out of the rule, named by its file, its function (as the reader names it: "Ns::Class::f")
// and the table (as declared, or as the owned-through table is named), and why.
struct Exempt {
  QString file;
  QString function;
  QString table;
  QString why;
};

struct Problem {
  QString file;
  int line = 0;
  QString function;
  QString what;
};

// The statements of src/ as the reader gives them (its JSON "statements"), read once for the test program;
// fails the test on an error.
QJsonArray ReadSources();
// Each case ({"file": "src/...", "text": ...}: appended to the file, or the file made of it; "also": more
// such changes, a procedure added to a file of db/schema say) read on a copy of src/ and the schema by
// itself: the statements of its file, one array per case.
std::vector<QJsonArray> ReadCases(const QJsonArray& cases);

// Each statement that changes rows of a declared table (also through another declared table, or the
// payments' view of the order lines) without a condition of the declaration on that table that keeps a
// clerk's change to the login office, whose table or condition cannot be read (also a statement sent whose
// text is made in a way the reader does not follow: a stream, a macro with parameters), that writes an office
// condition by hand, that changes them inside a stored procedure (no condition reaches into one), or that
// sets a table model on one; the exempt statements left out. writes, when given, receives (file, owning table) of
// every statement that changes rows of a declared table; used, the index of each exempt entry that left a
// statement out.
std::vector<Problem> Problems(const QJsonArray& statements, const std::vector<Exempt>& exempt,
                              std::set<std::pair<QString, QString>>* writes = nullptr,
                              std::set<size_t>* used = nullptr);

QString Text(const Problem& p);

}  // namespace OfficeStatements

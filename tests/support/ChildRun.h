#pragma once
// Work that may cost too much (memory, processor time) run in a child process under caps, so that a
// fault ends the child, not the test program.
#include <QString>
#include <QtGlobal>
#include <functional>

namespace TestKit {

// Runs work in a child process that may take at most `megabytes` more data memory than this process
// holds now and `seconds` of processor time, and returns what work gave back: its text, the message
// of an AppError it threw, "out of memory" (std::bad_alloc, or the child ended by the cap) or
// "out of time".
QString InChildWithin(qint64 megabytes, int seconds, const std::function<QString()>& work);

}  // namespace TestKit

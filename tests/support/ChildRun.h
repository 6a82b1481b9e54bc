#pragma once
// Work run in a child process, so that what it costs (memory, processor time) or breaks (a mount)
// ends with the child, not the test program.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace TestKit {

// How a child process ended: the bytes its work gave back and waitpid's status.
struct ChildEnd {
  QByteArray output;
  int status = 0;
};
// Runs work in a child process; nullopt (errno says why) when none could be started.
std::optional<ChildEnd> RunInChild(const std::function<QByteArray()>& work);

// The data memory this process holds (VmData), in bytes; -1 when it cannot be read.
qint64 DataMemoryBytes();

// Runs work in a child process that may take at most `megabytes` more data memory than this process
// holds now and `seconds` of processor time, and returns what work gave back: its text, the message
// of an AppError it threw, "out of memory" (std::bad_alloc), "out of time" (the processor time cap), or
// how the child ended otherwise: "ended by SIGSEGV" (the signal's name), "exited with status 1". Under
// AddressSanitizer the caps are larger (see ChildRun.cpp).
QString InChildWithin(qint64 megabytes, int seconds, const std::function<QString()>& work);

}  // namespace TestKit

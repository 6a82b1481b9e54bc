#pragma once
// A full disk for the tests of files the system writes: a small file system of its own (tmpfs),
// mounted in a child process's private mount namespace, so nothing outside the child sees it.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace TestKit {

// Runs work in a child process that has a file system of `size` mounted on dir (which must exist),
// and returns the texts work gave back (an AppError that escapes work ends them with its message).
// Needs root, as ./test.sh runs here: where no such file system can be made, nullopt, and *why says
// why (for GTEST_SKIP).
std::optional<QStringList> OnSmallDisk(const QString& dir, const std::function<QStringList()>& work, QString* why,
                                       const char* size = "64k");

// Fills the file system that holds dir up to its last byte (a file "filler" in dir).
void FillDisk(const QString& dir);

}  // namespace TestKit

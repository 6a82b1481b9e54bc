/*
 * Runs test work in a forked child that first mounts a small tmpfs over a directory, then brings
 * the work's texts back to the parent through the child's output. The child returns one string:
 * the work's texts joined by \x02, or a reason led by \x01 when no tmpfs could be made. The parent
 * turns a fork failure or a \x01 reason into nullopt, meaning skip, and a bad exit into a one-text
 * failure list. FillDisk is meant to run inside the work, to fill that tmpfs.
 */
#include "support/SmallDisk.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "platform/AppError.h"
#include "support/ChildRun.h"

namespace TestKit {

std::optional<QStringList> OnSmallDisk(const QString& dir, const std::function<QStringList()>& work, QString* why,
                                       const char* size) {
  const auto end = RunInChild([&] {
    QStringList out;
    const QByteArray mountPoint = QFile::encodeName(dir);
    const QByteArray options = QByteArray("size=") + size;
    // The new mount namespace is made recursively private before mounting, so the tmpfs does not
    // propagate back to the parent's namespace.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", mountPoint.constData(), "tmpfs", 0, options.constData()) != 0) {
      out << QStringLiteral("\x01no tmpfs of our own (%1)").arg(QString::fromLocal8Bit(strerror(errno)));
    } else {
      try {
        out = work();
      } catch (const AppError& e) {
        // work threw before out was assigned, so out is empty and the message is the only text
        // returned.
        out << e.message();
      }
    }
    return out.join(u'\x02').toUtf8();
  });
  if (!end) {
    *why = QStringLiteral("fork: %1").arg(QString::fromLocal8Bit(strerror(errno)));
    return std::nullopt;
  }
  if (!WIFEXITED(end->status) || WEXITSTATUS(end->status) != 0) {
    *why = QStringLiteral("the child did not end well");
    return QStringList{*why};  // a failure of the test, not a reason to skip
  }
  const QString text = QString::fromUtf8(end->output);
  // A leading \x01 marks a setup failure in the child, not text from work.
  if (text.startsWith(u'\x01')) {
    *why = text.mid(1);
    return std::nullopt;
  }
  // An empty list from work comes back as one empty string, since splitting "" gives one part.
  return text.split(u'\x02');
}

void FillDisk(const QString& dir) {
  QFile f(QDir(dir).filePath(QStringLiteral("filler")));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
  const QByteArray block(4096, 'x');
  // Whole 4 KiB blocks are written until one no longer fits, then single bytes take the last
  // partial block. Unbuffered sends each write straight to the file system.
  while (f.write(block) > 0) {
  }
  while (f.write(block.constData(), 1) > 0) {
  }
}

}  // namespace TestKit

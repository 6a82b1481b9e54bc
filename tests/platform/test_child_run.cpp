// A capped child's end says what ended it, so that a crash in a reader run under the caps does not read as
// the memory it was capped at.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <functional>
#include <new>

#include "platform/AppError.h"
#include "support/ChildRun.h"

namespace {

TEST(ChildRun, ACappedChildsEndNamesWhatEndedIt) {
  const struct {
    const char* what;
    std::function<QString()> work;
    const char* said;
  } cases[] = {
      {"its text", [] { return QStringLiteral("읽음"); }, "읽음"},
      {"an error", []() -> QString { throw AppError(QStringLiteral("열 수 없는 파일입니다.")); }, "열 수 없는 파일입니다."},
      {"memory refused", []() -> QString { throw std::bad_alloc(); }, "out of memory"},
      {"an abort",
       []() -> QString {
         const rlimit none{0, 0};  // no core file
         setrlimit(RLIMIT_CORE, &none);
         abort();
       },
       "ended by SIGABRT"},
      {"a signal", []() -> QString { kill(getpid(), SIGTERM); pause(); return {}; }, "ended by SIGTERM"},
      {"an exit of its own", []() -> QString { _exit(3); }, "exited with status 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(TestKit::InChildWithin(100, 20, c.work), QString::fromUtf8(c.said)) << c.what;
}

}  // namespace

#pragma once

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <cerrno>
#include <sys/stat.h>

#include <QByteArray>

#include "pellumar/testing/ProcessTemporaryFolder.h"

// A case that needs an environment other than its program's (no runtime folder, a sound server
// that is not there, a display that is not there) cannot set it in its body or its fixture: by
// then Qt's threads, PulseAudio's and the application's may read the environment, and glibc's
// setenv may move it under their getenv. So the case names what it needs beside itself, and the
// tests' main sets it first thing, while the process has one thread, when the process runs that
// case alone: CTest runs each case in a process of its own, named by --gtest_filter. A case run
// among others in one process (the program started by hand) finds its program's environment; it
// asks `given()` and skips.
namespace pellumar::testing::CaseEnvironment {

enum class Kind { set, unset, ownTemporaryFolder, folderInOwnTemporaryFolder, pathInOwnTemporaryFolder, formatOfOwnTemporaryFolder };

struct Entry {
  // "Suite.Case", or "Suite.*" for every case of a suite; a case's own entries come after its
  // suite's, so they win.
  const char* cases;
  const char* variable;
  // The value; for a folder or a path, its name inside the program's own temporary folder; for a
  // format, a printf format whose one %s is that folder.
  const char* value;
  Kind kind;
};

inline constinit Entry entries[64] = {};
inline constinit int entryCount = 0;
// The case whose environment this process was given, empty when none.
inline constinit char givenCase[1024] = {};

inline bool add(const char* cases, const char* variable, const char* value, Kind kind) {
  if (entryCount >= static_cast<int>(sizeof entries / sizeof entries[0])) {
    ::fputs("too many case environment entries\n", stderr);
    ::abort();
  }
  entries[entryCount++] = Entry{cases, variable, value, kind};
  return true;
}

inline bool isSuitePattern(const char* cases) {
  const size_t length = ::strlen(cases);
  return length >= 2 && ::strcmp(cases + length - 2, ".*") == 0;
}

// Whether the pattern takes in the one case the filter names.
inline bool matches(const char* cases, const char* filter) {
  if (isSuitePattern(cases)) return ::strncmp(cases, filter, ::strlen(cases) - 1) == 0;
  return ::strcmp(cases, filter) == 0;
}

inline void apply(const Entry& entry) {
  switch (entry.kind) {
    case Kind::set:
      ::setenv(entry.variable, entry.value, 1);
      return;
    case Kind::unset:
      ::unsetenv(entry.variable);
      return;
    case Kind::ownTemporaryFolder:
      ProcessTemporaryFolder::take();
      ::setenv(entry.variable, ProcessTemporaryFolder::made, 1);
      return;
    case Kind::folderInOwnTemporaryFolder:
    case Kind::pathInOwnTemporaryFolder: {
      ProcessTemporaryFolder::take();
      char path[sizeof ProcessTemporaryFolder::made + 256];
      const int length = ::snprintf(path, sizeof path, "%s/%s", ProcessTemporaryFolder::made, entry.value);
      if (length <= 0 || static_cast<size_t>(length) >= sizeof path ||
          (entry.kind == Kind::folderInOwnTemporaryFolder && ::mkdir(path, 0700) != 0 && errno != EEXIST)) {
        ::perror("a case's own folder");
        ::_exit(1);
      }
      ::setenv(entry.variable, path, 1);
      return;
    }
    case Kind::formatOfOwnTemporaryFolder: {
      ProcessTemporaryFolder::take();
      char value[sizeof ProcessTemporaryFolder::made + 256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
      const int length = ::snprintf(value, sizeof value, entry.value, ProcessTemporaryFolder::made);
#pragma GCC diagnostic pop
      if (length <= 0 || static_cast<size_t>(length) >= sizeof value) {
        ::fputs("a case's environment value is too long\n", stderr);
        ::_exit(1);
      }
      ::setenv(entry.variable, value, 1);
      return;
    }
  }
}

// Called by the tests' mains before anything else (after the program's own temporary folder).
inline void takeIfAsked(int argc, char** argv) {
  if (entryCount == 0) return;
  const char* filter = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (::strncmp(argv[i], "--child=", 8) == 0) return;
    if (::strncmp(argv[i], "--gtest_filter=", 15) == 0) filter = argv[i] + 15;
  }
  // Only a filter that names one case.
  if (filter == nullptr || ::strpbrk(filter, "*?:-") != nullptr || ::strlen(filter) >= sizeof givenCase) return;
  bool any = false;
  for (const bool suites : {true, false}) {
    for (int i = 0; i < entryCount; ++i) {
      if (isSuitePattern(entries[i].cases) != suites || !matches(entries[i].cases, filter)) continue;
      apply(entries[i]);
      any = true;
    }
  }
  if (any) ::memcpy(givenCase, filter, ::strlen(filter) + 1);
}

// Whether the running case was given the environment it asked for.
inline bool given() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (info == nullptr || givenCase[0] == '\0') return false;
  return QByteArray(info->test_suite_name()) + '.' + info->name() == QByteArray(givenCase);
}

}  // namespace pellumar::testing::CaseEnvironment

#define PELLUMAR_CASE_ENVIRONMENT_JOIN(a, b) a##b
#define PELLUMAR_CASE_ENVIRONMENT_NAMED(counter, cases, variable, value, kind)                                   \
  [[maybe_unused]] static const bool PELLUMAR_CASE_ENVIRONMENT_JOIN(pellumarCaseEnvironment, counter) = \
      pellumar::testing::CaseEnvironment::add(cases, variable, value, pellumar::testing::CaseEnvironment::Kind::kind)
// The cases ("Suite.Case" or "Suite.*") start with the variable set to the value.
#define PELLUMAR_CASE_STARTS_WITH(cases, variable, value) PELLUMAR_CASE_ENVIRONMENT_NAMED(__COUNTER__, cases, variable, value, set)
// The cases start without the variable.
#define PELLUMAR_CASE_STARTS_WITHOUT(cases, variable) PELLUMAR_CASE_ENVIRONMENT_NAMED(__COUNTER__, cases, variable, nullptr, unset)
// The cases start with the variable naming the program's own temporary folder, fresh for the case.
#define PELLUMAR_CASE_STARTS_WITH_OWN_TEMPORARY_FOLDER(cases, variable) \
  PELLUMAR_CASE_ENVIRONMENT_NAMED(__COUNTER__, cases, variable, nullptr, ownTemporaryFolder)
// The cases start with the variable naming a folder of that name inside it.
#define PELLUMAR_CASE_STARTS_WITH_FOLDER(cases, variable, name) \
  PELLUMAR_CASE_ENVIRONMENT_NAMED(__COUNTER__, cases, variable, name, folderInOwnTemporaryFolder)
// The cases start with the variable naming that path inside it; nothing is made there.
#define PELLUMAR_CASE_STARTS_WITH_PATH(cases, variable, name) \
  PELLUMAR_CASE_ENVIRONMENT_NAMED(__COUNTER__, cases, variable, name, pathInOwnTemporaryFolder)
// The cases start with the variable set to the format (a literal with one %s) filled in with the
// program's own temporary folder.
#define PELLUMAR_CASE_STARTS_WITH_FORMAT(cases, variable, format) \
  PELLUMAR_CASE_ENVIRONMENT_NAMED(__COUNTER__, cases, variable, format, formatOfOwnTemporaryFolder)
// The first statement of a case that needs what it asked for.
#define PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN()                                                       \
  if (!pellumar::testing::CaseEnvironment::given())                                                        \
  GTEST_SKIP() << "this case needs an environment set before the process's threads start: run it alone, " \
                  "as CTest does"

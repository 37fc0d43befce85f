#pragma once

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>

// A test that needs the temporary folder to itself (to see what a download or a transcription
// leaves there) must not point TMPDIR elsewhere while the test runs: by then other threads run (a
// loopback server, Qt's network and D-Bus threads), and glibc's setenv may move the environment
// while their getenv reads it. Only Qt's own reads take Qt's lock; OpenSSL reading TZ and strerror
// reading LANGUAGE take none. So a program whose tests need that asks for it once, with
// PELLUMAR_TEST_PROGRAM_OWNS_ITS_TEMPORARY_FOLDER() in one of its files, and its main makes a fresh
// private folder and points TMPDIR at it first thing, while the process has one thread. CTest runs
// each case in a process of its own, so each case starts with an empty folder.
namespace pellumar::testing::ProcessTemporaryFolder {

inline constinit bool asked = false;
inline constinit bool userFoldersAsked = false;
inline constinit char made[4096] = {};

inline bool ask() {
  asked = true;
  return true;
}

inline int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

inline void removeMade() {
  // Links are removed, never followed.
  if (made[0] != '\0') ::nftw(made, &removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// Makes the folder (and the user folders when asked for) and names it in the environment.
inline void take() {
  if (made[0] != '\0') return;
  const char* base = ::getenv("TMPDIR");
  if (base == nullptr || base[0] != '/') base = "/tmp";
  char pattern[sizeof made];
  // A short name: fixtures put sockets below it (a sound server's pulse/native inside a folder
  // named after the program), and a socket's path holds at most 107 bytes.
  const int length = ::snprintf(pattern, sizeof pattern, "%s/t-XXXXXX", base);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof pattern || ::mkdtemp(pattern) == nullptr) {
    ::perror("the test program's own temporary folder");
    ::_exit(1);
  }
  ::memcpy(made, pattern, static_cast<size_t>(length) + 1);
  ::setenv("TMPDIR", made, 1);
  ::atexit(&removeMade);
  if (!userFoldersAsked) return;
  const struct {
    const char* variable;
    const char* tail;
  } folders[] = {{nullptr, "/home"}, {"XDG_CONFIG_HOME", "/home/config"}, {"XDG_DATA_HOME", "/home/data"}};
  for (const auto& folder : folders) {
    char path[sizeof made + 16];
    ::snprintf(path, sizeof path, "%s%s", made, folder.tail);
    if (::mkdir(path, 0700) != 0) {
      ::perror("the test program's own user folders");
      ::_exit(1);
    }
    if (folder.variable != nullptr) ::setenv(folder.variable, path, 1);
  }
}

// Whether the process is a child the tests started from their own program (--child=), read from
// the kernel's copy of the command line, for a call made before main has its arguments.
inline bool startedAsChild() {
  FILE* file = ::fopen("/proc/self/cmdline", "rb");
  if (file == nullptr) return false;
  char line[8192];
  const size_t length = ::fread(line, 1, sizeof line - 1, file);
  ::fclose(file);
  line[length] = '\0';
  // The arguments follow one another, each ended by a zero byte; the first is the program.
  for (size_t at = ::strlen(line) + 1; at < length; at += ::strlen(line + at) + 1) {
    if (::strncmp(line + at, "--child=", 8) == 0) return true;
  }
  return false;
}

// The user's configuration and data folders (XDG_CONFIG_HOME, XDG_DATA_HOME) too, for a program
// whose tests run the application's launch, which reads and writes there: home/config and
// home/data inside the program's own folder. Taken at once, while the program's static objects
// are made and it has one thread, so a program with a main of its own (a benchmark's) has them too.
inline bool askForUserFolders() {
  userFoldersAsked = true;
  ask();
  if (!startedAsChild()) take();
  return true;
}

// Called by the tests' mains before anything else. A child process the tests start from the same
// program (--child=) keeps the folder its parent gave it.
inline void takeIfAsked(int argc, char** argv) {
  if (!asked || made[0] != '\0') return;
  for (int i = 1; i < argc; ++i) {
    if (::strncmp(argv[i], "--child=", 8) == 0) return;
  }
  take();
}

// The folder this process's TMPDIR names, or empty when its program did not ask for one.
inline QString path() { return made[0] == '\0' ? QString() : QDir::cleanPath(QFile::decodeName(made)); }

// The folder that holds the user folders (config and data), or empty when the program did not ask
// for them.
inline QString userHome() { return userFoldersAsked && made[0] != '\0' ? path() + QStringLiteral("/home") : QString(); }

}  // namespace pellumar::testing::ProcessTemporaryFolder

#define PELLUMAR_TEST_PROGRAM_OWNS_ITS_TEMPORARY_FOLDER_NAMED(counter) \
  [[maybe_unused]] static const bool pellumarOwnsItsTemporaryFolder##counter = pellumar::testing::ProcessTemporaryFolder::ask()
#define PELLUMAR_TEST_PROGRAM_OWNS_ITS_TEMPORARY_FOLDER_AT(counter) PELLUMAR_TEST_PROGRAM_OWNS_ITS_TEMPORARY_FOLDER_NAMED(counter)
#define PELLUMAR_TEST_PROGRAM_OWNS_ITS_TEMPORARY_FOLDER() PELLUMAR_TEST_PROGRAM_OWNS_ITS_TEMPORARY_FOLDER_AT(__COUNTER__)
#define PELLUMAR_TEST_PROGRAM_OWNS_ITS_USER_FOLDERS_NAMED(counter) \
  [[maybe_unused]] static const bool pellumarOwnsItsUserFolders##counter = pellumar::testing::ProcessTemporaryFolder::askForUserFolders()
#define PELLUMAR_TEST_PROGRAM_OWNS_ITS_USER_FOLDERS_AT(counter) PELLUMAR_TEST_PROGRAM_OWNS_ITS_USER_FOLDERS_NAMED(counter)
// The temporary folder and the user folders.
#define PELLUMAR_TEST_PROGRAM_OWNS_ITS_USER_FOLDERS() PELLUMAR_TEST_PROGRAM_OWNS_ITS_USER_FOLDERS_AT(__COUNTER__)

#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

extern char** environ;

namespace pellumar::bench {

// Starts `program` as a child of its own, the way every whole-process benchmark starts both of its
// sides alike: its standard output and error in `output` (or this process's own when empty), with
// `environment` (or this process's when none). The child's id, or none when it could not start.
inline std::optional<pid_t> spawnChild(const QString& program, const QStringList& arguments, const QString& output,
                                       const std::optional<QStringList>& environment = std::nullopt) {
  std::vector<QByteArray> storage{program.toLocal8Bit()};
  for (const QString& argument : arguments) storage.push_back(argument.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& argument : storage) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<QByteArray> variables;
  std::vector<char*> envp;
  if (environment) {
    for (const QString& variable : *environment) variables.push_back(variable.toLocal8Bit());
    for (QByteArray& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const QByteArray outputPath = output.toLocal8Bit();
  if (!outputPath.isEmpty()) {
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environment ? envp.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  return pid;
}

// The user and system time a child and its threads used, from what wait4 reported of it.
inline double processorMilliseconds(const rusage& usage) {
  const auto milliseconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
  };
  return milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
}

}  // namespace pellumar::bench

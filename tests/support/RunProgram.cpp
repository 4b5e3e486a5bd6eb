/*
 * Forks and execs the program named by the first argument, waits for it and turns its wait status
 * into one return value.
 */
#include "RunProgram.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

int RunProgram(const std::vector<QByteArray>& arguments) {
  if (arguments.empty()) {
    return -1;
  }
  // Built before the fork: the child only execs.
  std::vector<QByteArray> copies = arguments;
  std::vector<char*> argv;
  for (QByteArray& argument : copies) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  if (child < 0) {
    return -1;
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      return -1;
    }
  }
  // A child whose exec failed comes out as 127, one ended by a signal as -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

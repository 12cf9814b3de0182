#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace zt::test {
namespace {

// Standard input, output and error of a started program; -1 keeps this process's.
struct Streams {
  int in = -1, out = -1, err = -1;
};

// Starts `argv` as the leader of a new process group that is killed when this thread ends
// (a test that crashes takes its programs with it). Only async-signal-safe calls run
// between fork and exec.
pid_t StartInGroup(const std::vector<std::string>& argv,
                   const std::map<std::string, std::string>& env, Streams streams) {
  if (argv.empty()) throw std::runtime_error("no program to start");
  std::vector<std::string> envStrings = ChangedEnvironment(env);
  std::vector<char*> envp, args;
  for (auto& s : envStrings)
    envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argvCopy = argv;
  for (auto& s : argvCopy)
    args.push_back(s.data());
  args.push_back(nullptr);

  // The child writes its errno here when exec fails; the pipe closes on a good exec.
  int report[2];
  if (pipe2(report, O_CLOEXEC)) throw std::runtime_error("pipe failed");
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    close(report[0]);
    close(report[1]);
    throw std::runtime_error("cannot start " + argv[0] + ": fork failed");
  }
  if (pid == 0) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);  // the test ended before the line above
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (streams.in >= 0) dup2(streams.in, 0);
    if (streams.out >= 0) dup2(streams.out, 1);
    if (streams.err >= 0) dup2(streams.err, 2);
    execve(args[0], args.data(), envp.data());
    int error = errno;
    if (write(report[1], &error, sizeof error) < 0) { /* nothing more to say */
    }
    _exit(127);
  }
  setpgid(pid, pid);  // also here, so that the group exists before the child runs
  close(report[1]);
  int error = 0;
  ssize_t n;
  do
    n = read(report[0], &error, sizeof error);
  while (n < 0 && errno == EINTR);
  close(report[0]);
  if (n == sizeof error) {
    waitpid(pid, nullptr, 0);
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
  }
  return pid;
}

// Ends the group led by `leader`: asked to end first, so that a server removes its socket,
// then killed. The leader is reaped when it has not been.
void EndGroup(pid_t leader, bool reaped) {
  kill(-leader, SIGTERM);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!reaped && std::chrono::steady_clock::now() < deadline) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(leader), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        info.si_pid == leader)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(-leader, SIGKILL);
  if (!reaped) waitpid(leader, nullptr, 0);
}

}  // namespace

std::vector<std::string> ChangedEnvironment(const std::map<std::string, std::string>& env) {
  std::map<std::string, std::string> merged;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    size_t eq = kv.find('=');
    if (eq != std::string::npos) merged[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  for (const auto& [k, v] : env) {
    if (v.empty())
      merged.erase(k);
    else
      merged[k] = v;
  }
  std::vector<std::string> strings;
  for (const auto& [k, v] : merged)
    strings.push_back(k + "=" + v);
  return strings;
}

ProgramResult RunProgram(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& env, int timeoutSeconds,
                         const std::string& input) {
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe2(inPipe, O_CLOEXEC) || pipe2(outPipe, O_CLOEXEC) || pipe2(errPipe, O_CLOEXEC))
    throw std::runtime_error("pipe failed");
  pid_t pid = -1;
  try {
    pid = StartInGroup(argv, env, {inPipe[0], outPipe[1], errPipe[1]});
  } catch (...) {
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
      close(fd);
    throw;
  }
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  if (!input.empty() && write(inPipe[1], input.data(), input.size()) < 0) { /* it ended */
  }
  close(inPipe[1]);

  ProgramResult result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  bool timedOut = false;
  while (open > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    if (poll(fds, 2, static_cast<int>(left)) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
      }
    }
  }
  for (pollfd& f : fds)
    if (f.fd >= 0) close(f.fd);
  if (timedOut) kill(-pid, SIGKILL);
  // The leader stays unreaped until its group is ended, so that its number names the group.
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  kill(-pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!timedOut && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

StartedPrograms::~StartedPrograms() {
  for (auto it = groups_.rbegin(); it != groups_.rend(); ++it)
    EndGroup(*it, false);
}

pid_t StartedPrograms::Start(const std::vector<std::string>& argv,
                             const std::map<std::string, std::string>& env,
                             const std::string& output) {
  Streams streams;
  int fd = -1;
  if (!output.empty()) {
    fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot write " + output);
    streams.out = streams.err = fd;
  }
  pid_t pid = -1;
  try {
    pid = StartInGroup(argv, env, streams);
  } catch (...) {
    if (fd >= 0) close(fd);
    throw;
  }
  if (fd >= 0) close(fd);
  groups_.push_back(pid);
  return pid;
}

int StartedPrograms::Wait(pid_t pid, double seconds) {
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  for (;;) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid) {
      // Ended: what it left in its group goes now too.
      kill(-pid, SIGKILL);
      int status = 0;
      waitpid(pid, &status, 0);
      std::erase(groups_, pid);
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void StartedPrograms::End(pid_t pid) {
  if (std::find(groups_.begin(), groups_.end(), pid) == groups_.end()) return;
  std::erase(groups_, pid);
  EndGroup(pid, false);
}

bool StartedPrograms::Kill(pid_t pid) {
  if (std::find(groups_.begin(), groups_.end(), pid) == groups_.end()) return false;
  std::erase(groups_, pid);
  kill(-pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

std::string ProductBinary(const std::string& name) {
  return std::string(ZT_PRODUCT_DIR) + "/" + name;
}

}  // namespace zt::test

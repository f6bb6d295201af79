/*
 * Runs the program at BRIMWELL_CLI_PATH as a forked child, with its output going to a file or to
 * /dev/null. It runs either free (startRealCli, later reaped by exitStatusOf) or as a HeldCli,
 * which is traced from its exec and left stopped at the entry of its first rename until finish
 * detaches and reaps it. An unfinished HeldCli kills and reaps its child when destroyed.
 */
#ifndef _WIN32
#include "tests/real_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brimwell::test {
namespace {

// In the child: output to `output`, then brimwell-cli with `args`.
[[noreturn]] void execCli(const std::vector<std::string>& args, const std::string& output) {
  std::string cli = BRIMWELL_CLI_PATH;
  // execv needs mutable char pointers, so the arguments are copied into `all`, whose strings stay
  // alive until execv.
  std::vector<std::string> all = args;
  std::vector<char*> argv = {cli.data()};
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int to = output.empty() ? ::open("/dev/null", O_WRONLY) : ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(to, 1);
  dup2(to, 2);
  execv(cli.c_str(), argv.data());
  // Reached only when execv failed; _exit skips the atexit handlers and stdio buffers this child
  // inherited by fork.
  _exit(127);
}

bool isRename(long nr) { return nr == SYS_rename || nr == SYS_renameat || nr == SYS_renameat2; }

}  // namespace

std::vector<std::string> installArgs(const Locations& where, const std::vector<std::string>& hats) {
  std::vector<std::string> args = {"--app-dir", where.appDir, "--game-dir", where.gameDir, "install"};
  args.insert(args.end(), hats.begin(), hats.end());
  return args;
}

pid_t startRealCli(const std::vector<std::string>& args, const std::string& output) {
  pid_t child = fork();
  if (child == 0) execCli(args, output);
  return child;
}

int exitStatusOf(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

HeldCli::HeldCli(const std::vector<std::string>& args, const std::string& output) {
  pid_ = fork();
  if (pid_ == 0) {
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execCli(args, output);  // stops at the exec, for the parent to take over
  }
  int status = 0;
  // After PTRACE_TRACEME the child stops with SIGTRAP at its exec; anything else means it could
  // not be traced, and held_ stays false.
  if (pid_ < 0 || waitpid(pid_, &status, 0) != pid_ || !WIFSTOPPED(status)) return;
  // TRACESYSGOOD marks system-call stops as SIGTRAP|0x80 so they differ from real signals;
  // EXITKILL kills the child if this process exits.
  ptrace(PTRACE_SETOPTIONS, pid_, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  // From system call to system call, until the entry of the first rename.
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, pid_, nullptr, nullptr) != 0) return;
    if (waitpid(pid_, &status, 0) != pid_ || !WIFSTOPPED(status)) return;  // it ended
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) continue;                    // a signal, not a system call
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, pid_, sizeof info, &info) <= 0) return;
    // Only an entry stop counts, because at it the rename has not run yet.
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY && isRename(static_cast<long>(info.entry.nr))) break;
  }
  held_ = true;
}

int HeldCli::finish() {
  if (pid_ <= 0) return -1;
  // Detaching restarts the stopped child, so the rename goes ahead.
  if (held_) ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
  held_ = false;
  const int status = exitStatusOf(pid_);
  pid_ = -1;
  return status;
}

HeldCli::~HeldCli() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

}  // namespace brimwell::test
#endif

#pragma once
// The motomerge binary run as a child process for the kill tests.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

// The number of kills a round-based kill test makes: MOTOMERGE_KILLS, else 12
// (6 in sanitizer builds, which run slower).
inline int killRounds() {
  const char* env = std::getenv("MOTOMERGE_KILLS");
  const int n = env ? std::atoi(env) : 0;
#ifdef __SANITIZE_ADDRESS__
  const int byDefault = 6;
#else
  const int byDefault = 12;
#endif
  return n > 0 ? n : byDefault;
}

// motomerge as a child process, its stdout and stderr read line by line.
class Child {
 public:
  explicit Child(const std::vector<std::string>& args) {
    int out[2], err[2];
    // O_CLOEXEC keeps the pipe ends themselves out of the new program; dup2 clears the flag on its
    // copies, so descriptors 1 and 2 stay open there. If a pipe fails, pid_ stays -1 and started()
    // is false.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      std::vector<char*> argv;
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // The parent's write ends had to be closed first: while one is open, read never reports the
    // end of the stream.
    fds_[0] = out[0];
    fds_[1] = err[0];
  }
  ~Child() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      finish();
    }
  }
  bool started() const { return pid_ > 0; }

  // Reads until a line of stream `s` (0 out, 1 err) holds `text`, both
  // streams end or the time is up.
  bool waitFor(int s, const std::string& text, int timeoutMs) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      if (has(s, text)) return true;
      if (fds_[0] < 0 && fds_[1] < 0) return false;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
      if (left <= 0) return false;
      pump(static_cast<int>(left));
    }
  }
  bool has(int s, const std::string& text) const {
    for (const auto& l : lines_[s])
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // Still running (not yet exited or killed).
  bool alive() {
    if (reaped_) return false;
    if (::waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
    return !reaped_;
  }
  long pid() const { return static_cast<long>(pid_); }
  // True when the kill met a running process.
  bool killNow() {
    ::kill(pid_, SIGKILL);
    finish();
    return WIFSIGNALED(status_) && WTERMSIG(status_) == SIGKILL;
  }
  int finish() {
    while (fds_[0] >= 0 || fds_[1] >= 0) pump(-1);
    if (reaped_) return status_;
    if (!reaped_) ::waitpid(pid_, &status_, 0);
    reaped_ = true;
    return status_;
  }
  const std::vector<std::string>& lines(int s) const { return lines_[s]; }
  std::string transcript() const {
    std::string t;
    for (int s = 0; s < 2; ++s)
      for (const auto& l : lines_[s]) t += (s ? "  err: " : "  out: ") + l + "\n";
    return t;
  }

 private:
  void pump(int timeoutMs) {
    pollfd p[2];
    int n = 0;
    for (int s = 0; s < 2; ++s)
      if (fds_[s] >= 0) p[n++] = {fds_[s], POLLIN, 0};
    if (::poll(p, static_cast<nfds_t>(n), timeoutMs) <= 0) return;
    for (int i = 0; i < n; ++i) {
      if (!p[i].revents) continue;
      int s = p[i].fd == fds_[0] ? 0 : 1;
      char buf[4096];
      ssize_t got = ::read(fds_[s], buf, sizeof buf);
      if (got <= 0) {
        ::close(fds_[s]);
        fds_[s] = -1;
        continue;
      }
      // A read may stop in the middle of a line: "ab\ncd" stores "ab" and keeps "cd" until its
      // newline comes.
      partial_[s].append(buf, static_cast<size_t>(got));
      for (size_t nl; (nl = partial_[s].find('\n')) != std::string::npos; partial_[s].erase(0, nl + 1))
        lines_[s].push_back(partial_[s].substr(0, nl));
    }
  }

  pid_t pid_ = -1;
  int fds_[2] = {-1, -1};
  std::string partial_[2];
  std::vector<std::string> lines_[2];
  int status_ = 0;
  bool reaped_ = false;
};

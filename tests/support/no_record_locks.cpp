// no_record_locks ERRNO PROGRAM: runs PROGRAM on a file system without record
// locks, as far as PROGRAM can tell: a seccomp filter makes every fcntl lock
// command fail with ERRNO (ENOLCK, EINVAL or ENOSYS); every other call goes
// through. A filter, not a preloaded library, because the programs are linked
// statically.
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

int errnoNamed(const char* name) {
  if (std::strcmp(name, "ENOLCK") == 0) return ENOLCK;
  if (std::strcmp(name, "EINVAL") == 0) return EINVAL;
  if (std::strcmp(name, "ENOSYS") == 0) return ENOSYS;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int err = argc >= 3 ? errnoNamed(argv[1]) : 0;
  if (err == 0) {
    std::fprintf(stderr, "usage: no_record_locks ENOLCK|EINVAL|ENOSYS PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  constexpr unsigned kNr = offsetof(seccomp_data, nr);
  constexpr unsigned kCmd = offsetof(seccomp_data, args) + sizeof(__u64);  // low half of args[1]
  const __u32 refuse = SECCOMP_RET_ERRNO | (static_cast<__u32>(err) & SECCOMP_RET_DATA);
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kNr),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fcntl, 0, 8),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kCmd),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, F_GETLK, 5, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, F_SETLK, 4, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, F_SETLKW, 3, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, F_OFD_GETLK, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, F_OFD_SETLK, 1, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, F_OFD_SETLKW, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, refuse),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    std::perror("no_record_locks: seccomp");
    return 2;
  }
  execv(argv[2], argv + 2);
  std::perror("no_record_locks: exec");
  return 2;
}

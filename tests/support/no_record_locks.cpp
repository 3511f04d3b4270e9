// Stands for a file system without record locks:
//
//   no_record_locks ERRNO PROGRAM
//
// runs PROGRAM with every fcntl lock call failing with ERRNO (ENOLCK, EINVAL
// or ENOSYS); every other call goes through unchanged. A seccomp filter does
// it in the kernel, so it holds for the programs as they are built, static or
// not, sanitized or not (a preloaded library would not reach a static one).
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

#if defined(__x86_64__)
#define THIS_AUDIT_ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define THIS_AUDIT_ARCH AUDIT_ARCH_AARCH64
#else
#error "no seccomp architecture for this machine"
#endif

namespace {

int errnoNamed(const char* name) {
  if (std::strcmp(name, "ENOLCK") == 0) return ENOLCK;
  if (std::strcmp(name, "EINVAL") == 0) return EINVAL;
  if (std::strcmp(name, "ENOSYS") == 0) return ENOSYS;
  return 0;
}

constexpr sock_filter statement(unsigned short code, unsigned k) {
  return sock_filter{code, 0, 0, k};
}
constexpr sock_filter jumpIfEqual(unsigned k, unsigned char ifTrue, unsigned char ifFalse) {
  return sock_filter{BPF_JMP | BPF_JEQ | BPF_K, ifTrue, ifFalse, k};
}

}  // namespace

int main(int argc, char** argv) {
  const int err = argc == 3 ? errnoNamed(argv[1]) : 0;
  if (err == 0) {
    std::fprintf(stderr, "usage: no_record_locks ENOLCK|EINVAL|ENOSYS PROGRAM\n");
    return 2;
  }
  constexpr unsigned kArch = offsetof(seccomp_data, arch);
  constexpr unsigned kCall = offsetof(seccomp_data, nr);
  constexpr unsigned kCommand = offsetof(seccomp_data, args[1]);  // its low half
  const unsigned refuse = SECCOMP_RET_ERRNO | (static_cast<unsigned>(err) & SECCOMP_RET_DATA);
  sock_filter filter[] = {
      statement(BPF_LD | BPF_W | BPF_ABS, kArch),
      jumpIfEqual(THIS_AUDIT_ARCH, 0, 9),
      statement(BPF_LD | BPF_W | BPF_ABS, kCall),
      jumpIfEqual(__NR_fcntl, 0, 7),
      statement(BPF_LD | BPF_W | BPF_ABS, kCommand),
      jumpIfEqual(F_GETLK, 6, 0),
      jumpIfEqual(F_SETLK, 5, 0),
      jumpIfEqual(F_SETLKW, 4, 0),
      jumpIfEqual(F_OFD_GETLK, 3, 0),
      jumpIfEqual(F_OFD_SETLK, 2, 0),
      jumpIfEqual(F_OFD_SETLKW, 1, 0),
      statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      statement(BPF_RET | BPF_K, refuse),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    std::perror("no_record_locks: seccomp");
    return 1;
  }
  execl(argv[2], argv[2], static_cast<char*>(nullptr));
  std::perror(argv[2]);
  return 127;
}

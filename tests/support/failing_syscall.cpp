// failing_syscall CALL ERRNO PROGRAM [ARGUMENT...]: runs PROGRAM with every
// call CALL (getdents64: reading a folder; fsync: flushing to disk) failing
// with ERRNO (EIO or ENOSPC), as a failing disk makes them. A seccomp
// filter, not a preloaded library, because the programs are linked
// statically.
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

int main(int argc, char** argv) {
  long call = -1;
  int err = 0;
  if (argc >= 4) {
    if (std::strcmp(argv[1], "getdents64") == 0) call = SYS_getdents64;
    if (std::strcmp(argv[1], "fsync") == 0) call = SYS_fsync;
    if (std::strcmp(argv[2], "EIO") == 0) err = EIO;
    if (std::strcmp(argv[2], "ENOSPC") == 0) err = ENOSPC;
  }
  if (call < 0 || err == 0) {
    std::fprintf(stderr,
                 "usage: failing_syscall getdents64|fsync EIO|ENOSPC PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  const __u32 refuse = SECCOMP_RET_ERRNO | (static_cast<__u32>(err) & SECCOMP_RET_DATA);
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(call), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, refuse),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    std::perror("failing_syscall: seccomp");
    return 2;
  }
  execv(argv[3], argv + 3);
  std::perror("failing_syscall: exec");
  return 2;
}

/* The baseline of a record operation: the same system calls as the programs
 * make, from C. `c_record_ops write|read N` in a folder holding DATA4; prints
 * the mean nanoseconds per operation. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

enum { kSlot = 10 };

/* Zeroing the struct also leaves l_pid at 0, which the kernel demands for open file description
   locks. F_OFD_SETLK does not wait: a conflicting lock held through another open description makes
   the call fail at once. */
static int lock_range(int fd, short type, off_t start, off_t length) {
  struct flock fl;
  memset(&fl, 0, sizeof fl);
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  return fcntl(fd, F_OFD_SETLK, &fl);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: c_record_ops write|read N\n");
    return 2;
  }
  int writing = strcmp(argv[1], "write") == 0;
  long n = atol(argv[2]);
  int fd = open("DATA4", O_RDWR | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return 1;
  unsigned long count = (unsigned long)st.st_size / kSlot, state = 12345;
  unsigned char record[kSlot] = {0, 0, 0, 0, 1, 0, 0xFF, 0x7F, 0xFF, 0x7F};
  struct timespec t0, t1;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  for (long i = 0; i < n; i++) {
    state = state * 1103515245UL + 12345UL;
    /* The shift drops the low bits, which repeat in short cycles in this kind of generator. The
       remainder picks a slot from 0 to count - 1: with 900 slots and a 64-bit long, the first turn
       gives 207868892 % 900 = 392, so offset 3920. */
    off_t offset = (off_t)((state >> 16) % count) * kSlot;
    if (lock_range(fd, writing ? F_WRLCK : F_RDLCK, offset, kSlot) != 0) return 1;
    ssize_t done = writing ? pwrite(fd, record, kSlot, offset) : pread(fd, record, kSlot, offset);
    if (done != kSlot) return 1;
    lock_range(fd, F_UNLCK, offset, kSlot);
  }
  clock_gettime(CLOCK_MONOTONIC, &t1);
  double ns = (double)(t1.tv_sec - t0.tv_sec) * 1e9 + (double)(t1.tv_nsec - t0.tv_nsec);
  printf("%.0f\n", ns / (double)n);
  return 0;
}

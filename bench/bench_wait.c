/* The processor time of a station that waits for a file another station holds:
 *
 *   bench_wait SECONDS FILE INPUT PROGRAM
 *
 * Takes a write lock on the whole FILE, starts PROGRAM with INPUT on standard
 * input, lets it settle for a second, then measures the processor time it uses
 * over SECONDS while the lock is held. Releases the lock, waits for the
 * program to end and prints the share of one core it used, in percent. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

/* Processor time of a process in seconds, from /proc (nanoseconds where the
 * kernel keeps them). */
static double cpu_seconds(pid_t pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/schedstat", (int)pid);
  FILE* f = fopen(path, "r");
  unsigned long long ns = 0;
  if (f != NULL) {
    int got = fscanf(f, "%llu", &ns);
    fclose(f);
    if (got == 1) return (double)ns / 1e9;
  }
  snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
  f = fopen(path, "r");
  if (f == NULL) return 0;
  char buffer[1024];
  size_t len = fread(buffer, 1, sizeof buffer - 1, f);
  fclose(f);
  buffer[len] = '\0';
  char* p = strrchr(buffer, ')');
  unsigned long utime = 0, stime = 0;
  if (p == NULL || sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime,
                          &stime) != 2)
    return 0;
  return (double)(utime + stime) / (double)sysconf(_SC_CLK_TCK);
}

static void sleep_seconds(double s) {
  struct timespec ts = {(time_t)s, (long)((s - (double)(time_t)s) * 1e9)};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: bench_wait SECONDS FILE INPUT PROGRAM\n");
    return 2;
  }
  double seconds = atof(argv[1]);
  int fd = open(argv[2], O_RDWR);
  struct flock whole;
  memset(&whole, 0, sizeof whole);
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (fd < 0 || fcntl(fd, F_SETLK, &whole) != 0) {
    perror(argv[2]);
    return 1;
  }
  pid_t pid = fork();
  if (pid == 0) {
    int in = open(argv[3], O_RDONLY);
    int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    close(fd);
    execl(argv[4], argv[4], (char*)NULL);
    _exit(127);
  }
  sleep_seconds(1.0);
  double before = cpu_seconds(pid);
  sleep_seconds(seconds);
  double used = cpu_seconds(pid) - before;
  close(fd); /* releases the lock */
  int status;
  waitpid(pid, &status, 0);
  printf("%.2f\n", 100.0 * used / seconds);
  return 0;
}

/* Runs two commands side by side, many times, and prints the median wall
 * time (microseconds) and the median peak memory (KiB) of each:
 *
 *   bench_pair REPS INPUT_A INPUT_B A [ARGS...] ::: B [ARGS...]
 *
 * Each run gets its INPUT file on standard input and /dev/null for output.
 * The runs alternate A B, B A, ... so that a slow moment of a shared machine
 * falls on both. A few runs of each come first to warm the caches. The peak
 * is the child's ru_maxrss, which covers every program it chains to. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kWarmUp = 3 };

static double now_us(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec * 1e6 + (double)ts.tv_nsec / 1e3;
}

static void run_once(char** argv, const char* input, double* wall_us, long* peak_kib) {
  double start = now_us();
  pid_t pid = fork();
  if (pid < 0) {
    perror("fork");
    exit(1);
  }
  if (pid == 0) {
    int in = open(input, O_RDONLY);
    int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execv(argv[0], argv);
    _exit(127);
  }
  int status;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid) {
    perror("wait4");
    exit(1);
  }
  *wall_us = now_us() - start;
  *peak_kib = usage.ru_maxrss;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
    fprintf(stderr, "bench_pair: cannot run %s\n", argv[0]);
    exit(1);
  }
  if (WIFSIGNALED(status)) {  // a crash would pass for a fast start
    fprintf(stderr, "bench_pair: %s died of signal %d\n", argv[0], WTERMSIG(status));
    exit(1);
  }
}

static int by_value(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static double median(double* values, int n) {
  qsort(values, (size_t)n, sizeof *values, by_value);
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int main(int argc, char** argv) {
  if (argc < 7) {
    fprintf(stderr, "usage: bench_pair REPS INPUT_A INPUT_B A [ARGS...] ::: B [ARGS...]\n");
    return 2;
  }
  int reps = atoi(argv[1]);
  const char* inputs[2] = {argv[2], argv[3]};
  char** commands[2] = {argv + 4, NULL};
  for (int i = 4; i < argc; i++) {
    if (strcmp(argv[i], ":::") == 0) {
      argv[i] = NULL;
      commands[1] = argv + i + 1;
    }
  }
  if (reps < 1 || commands[1] == NULL || commands[1][0] == NULL) {
    fprintf(stderr, "bench_pair: give REPS above 0 and two commands\n");
    return 2;
  }
  double* wall[2] = {calloc((size_t)reps, sizeof(double)), calloc((size_t)reps, sizeof(double))};
  double* peak[2] = {calloc((size_t)reps, sizeof(double)), calloc((size_t)reps, sizeof(double))};
  double w;
  long p;
  for (int i = 0; i < kWarmUp; i++)
    for (int k = 0; k < 2; k++) run_once(commands[k], inputs[k], &w, &p);
  for (int r = 0; r < reps; r++) {
    for (int j = 0; j < 2; j++) {
      int k = (r % 2) ? 1 - j : j;
      run_once(commands[k], inputs[k], &w, &p);
      wall[k][r] = w;
      peak[k][r] = (double)p;
    }
  }
  printf("%.1f %.1f %.0f %.0f\n", median(wall[0], reps), median(wall[1], reps),
         median(peak[0], reps), median(peak[1], reps));
  return 0;
}

/* The baseline of START: prints the same 20 lines and reads one reply line, a
 * byte at a time as START does. With an argument, it then execs the program
 * of that name found beside itself, as START chains. */
#define _GNU_SOURCE
#include <limits.h>
#include <string.h>
#include <unistd.h>

static const char kMenu[] =
    "\f\n"
    "                    THE JOB SHARING SYSTEM - MAIN MENU\n"
    "\n"
    "WHAT TASK DO YOU WISH TO DO?\n"
    "\n"
    "   1 - RETURN TO SIGN-ON; REPORT HAVING DONE A JOB.\n"
    "\n"
    "   2 - VIEW THE PUBLIC RECORD TO OVERSEE THE SYSTEM.\n"
    "\n"
    "   3 - SEE ALL THE MEMBERS, OR PUT SOMEBODY NEW ON THE ROSTER.\n"
    "\n"
    "   4 - SEE ALL THE JOBS, OR PUT A NEW JOB ON THE ROSTER.\n"
    "\n"
    "   5 - ARRANGE THE JOBS ON THE WEEKLY CALENDAR\n"
    "\n"
    "   6 - START UP THE ENTIRE SYSTEM: NEW NAMES, JOBS, WEEKLY CALENDAR\n"
    "\n"
    "   7 - RETURN TO THE DISK OPERATING SYSTEM\n"
    "\n"
    "TASK NUMBER? ";

int main(int argc, char** argv) {
  if (write(1, kMenu, sizeof kMenu - 1) < 0) return 1;
  char c;
  while (read(0, &c, 1) == 1 && c != '\n') {
  }
  if (argc < 2) return 0;
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n < 0) return 1;
  path[n] = '\0';
  char* slash = strrchr(path, '/');
  if (slash == NULL || (size_t)(slash - path) + 1 + strlen(argv[1]) >= sizeof path) return 1;
  strcpy(slash + 1, argv[1]);
  char* const next[] = {argv[1], NULL};
  execv(path, next);
  return 1;
}

/* The baseline of PLANNER's start: prints the security question and reads one
 * reply line; at the end of input it reports as PLANNER does. */
#include <unistd.h>

int main(void) {
  static const char kQuestion[] = "WHAT IS YOUR SECURITY NUMBER? ";
  static const char kPastEnd[] = "?INPUT PAST END (ERROR 62)\n";
  if (write(1, kQuestion, sizeof kQuestion - 1) < 0) return 1;
  char c;
  ssize_t n;
  while ((n = read(0, &c, 1)) == 1 && c != '\n') {
  }
  if (n == 1) return 0;
  (void)!write(2, kPastEnd, sizeof kPastEnd - 1);
  return 1;
}

/* The baseline of PLANNER's check of a wrong number: one crypt of a phrase
 * with the setting given. */
#include <crypt.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: c_crypt PHRASE SETTING\n");
    return 2;
  }
  struct crypt_data data;
  memset(&data, 0, sizeof data);
  const char* hash = crypt_r(argv[1], argv[2], &data);
  if (hash == NULL || hash[0] == '*') return 1;
  puts(strcmp(hash, argv[2]) == 0 ? "MATCH" : "GO SEE THE MANAGER");
  return 0;
}

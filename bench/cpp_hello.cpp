// The C++ hello world that the programs' peak memory is measured against,
// linked the ordinary way.
#include <iostream>

int main() {
  std::cout << "Hello, world!\n";
}

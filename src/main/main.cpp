// Entry point of zsolve: the console is opened, the loop runs until ESC, the console is closed.
#include <cstdio>

int main() {
  std::puts("zsolve: not yet complete");
  return 0;
}

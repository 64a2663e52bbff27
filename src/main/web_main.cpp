// Entry point of zsolve in a web page: one run after another, as a page has no shell to return
// to. Each run ends as everywhere, with ESC at the closing prompt; the page then waits for a key.
#include "console/browser/page.hpp"
#include "console/edge.hpp"
#include "main/main_loop.hpp"

int main() {
  for (;;) {
    zsolve::MainLoop(zsolve::OpenConsole());
    zsolve::CloseConsole();
    zsolve::AwaitNextRun();
  }
}

// What a web page adds to the edge: a page has no shell to return to, so the end of a run is
// shown there and the next key starts the next run.
#pragma once

namespace zsolve {

// After CloseConsole: the page says that the program has ended and waits for a key, which is
// dropped. The screen stays as the run left it until the next run clears it.
void AwaitNextRun();

}  // namespace zsolve

// The page around zsolve: an 80x25 xterm.js terminal in the colours of a PC text screen, the
// bytes of its keys into the program and the program's bytes onto it. The program reaches this
// through Module.zsolvePage (src/console/browser/page_console.cpp); it is set up before the
// program's script runs.
'use strict';

(function () {
  // The sixteen colours of a PC text screen, in xterm.js's order (ANSI: red before blue). The
  // terminal's own colours, which the program starts in, are the PC's light grey on black.
  const PcTheme = {
    foreground: '#aaaaaa',
    background: '#000000',
    cursor: '#aaaaaa',
    cursorAccent: '#000000',
    selectionBackground: '#555555',
    black: '#000000',
    red: '#aa0000',
    green: '#00aa00',
    yellow: '#aa5500',
    blue: '#0000aa',
    magenta: '#aa00aa',
    cyan: '#00aaaa',
    white: '#aaaaaa',
    brightBlack: '#555555',
    brightRed: '#ff5555',
    brightGreen: '#55ff55',
    brightYellow: '#ffff55',
    brightBlue: '#5555ff',
    brightMagenta: '#ff55ff',
    brightCyan: '#55ffff',
    brightWhite: '#ffffff',
  };

  const term = new Terminal({
    cols: 80,
    rows: 25,
    scrollback: 0, // the screen is all there is: what scrolls off the top is gone
    theme: PcTheme,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Consolas, "Courier New", monospace',
    fontSize: 16,
    cursorStyle: 'underline',
    cursorInactiveStyle: 'underline',
  });
  term.open(document.getElementById('terminal'));
  term.focus();
  // Keys go to the terminal wherever the page is clicked.
  document.addEventListener('click', () => term.focus());
  const endedLine = document.getElementById('ended');

  // Key bytes not yet read by the program, oldest first, as the input of a terminal holds them.
  const pending = [];
  const encoder = new TextEncoder();
  let wake = null; // ends the program's wait for keys, while it waits
  let waitsWithoutLimit = false; // the program waits for a key and nothing else
  let writesInFlight = 0; // given to the terminal and not yet on its screen
  let idleWaiters = [];

  term.onData((data) => {
    for (const byte of encoder.encode(data)) pending.push(byte);
    if (wake) wake();
  });

  function isIdle() {
    return waitsWithoutLimit && pending.length === 0 && writesInFlight === 0;
  }

  function noteIdle() {
    if (!isIdle()) return;
    const waiters = idleWaiters;
    idleWaiters = [];
    for (const resolve of waiters) resolve();
  }

  // Until a key byte arrives or, when timeoutMs is not negative, that time has passed.
  function keysOrTimeout(timeoutMs) {
    return new Promise((resolve) => {
      let timer = null;
      wake = () => {
        wake = null;
        waitsWithoutLimit = false;
        if (timer !== null) clearTimeout(timer);
        resolve();
      };
      if (timeoutMs >= 0) {
        timer = setTimeout(wake, timeoutMs);
      } else {
        waitsWithoutLimit = true;
        noteIdle();
      }
    });
  }

  async function read(capacity, timeoutMs) {
    if (pending.length === 0) await keysOrTimeout(timeoutMs);
    return Uint8Array.from(pending.splice(0, capacity));
  }

  function write(bytes) {
    ++writesInFlight;
    term.write(bytes, () => {
      --writesInFlight;
      noteIdle();
    });
  }

  // A run has ended: the screen stays as it is, one line below it says so, and the next key,
  // which is dropped, lets the program start the next run.
  async function ended() {
    endedLine.hidden = false;
    if (pending.length === 0) await keysOrTimeout(-1);
    pending.length = 0;
    endedLine.hidden = true;
  }

  window.Module = {zsolvePage: {read, write, ended}};

  // For the page's tests: the terminal, and a promise that the program has drawn everything and
  // waits for a key.
  window.zsolveTerminal = term;
  window.zsolveIdle = () =>
    new Promise((resolve) => {
      idleWaiters.push(resolve);
      noteIdle();
    });
})();

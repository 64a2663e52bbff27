// The page around zsolve: an 80x25 xterm.js terminal in the colours of a PC text screen, the
// bytes of its keys into the program and the program's bytes onto it, and what a web page adds
// to a terminal: the clipboard keys, a font that fits the window and grows with the browser's
// zoom, keys that a phone's keyboard lacks, a way out for the keyboard (Shift+Tab), what the
// screen says told to screen readers, and the screen as text on paper. The program reaches
// this through Module.zsolvePage (src/console/browser/page_console.cpp); it is set up before
// the program's script runs.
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
  const Columns = 80;
  const Rows = 25;
  const SmallestFontSize = 4;

  const FontFamily = '"DejaVu Sans Mono", "Liberation Mono", Consolas, "Courier New", monospace';
  const terminalBox = document.getElementById('terminal');
  const endedLine = document.getElementById('ended');
  const EndedWords = endedLine.textContent;
  endedLine.textContent = '';
  const copyButton = document.getElementById('copy');
  const keyRow = document.getElementById('keys');
  const announcer = document.getElementById('announce');
  const lens = document.getElementById('lens');
  // A touch screen has the row of keys that its keyboard lacks from the start.
  if (matchMedia('(any-pointer: coarse)').matches) keyRow.hidden = false;

  // --- The font follows the window: the largest size at which all 80 columns and 25 rows, and
  // what is below them, fit in it. Only at a size the page was not loaded at: the browser's zoom
  // makes the text larger, and the screen then scrolls.

  const main = document.querySelector('main');
  const LoadPixelRatio = window.devicePixelRatio || 1;
  // Below this, a window too short for 25 rows (a phone on its side, its keyboard open) shows
  // fewer of them at the size that fits its width, and keeps the cursor's line in view.
  const ReadableFontSize = 8;

  // What of the window is visible, in CSS pixels at the zoom the page was loaded at: the visual
  // viewport, which a phone's keyboard makes shorter, as it is before a pinch-zoom.
  function visibleRoom() {
    const root = document.documentElement;
    const view = window.visualViewport;
    const zoom = (window.devicePixelRatio || 1) / LoadPixelRatio;
    const width = view ? Math.min(root.clientWidth, view.width * view.scale) : root.clientWidth;
    const height = view ? Math.min(root.clientHeight, view.height * view.scale) : root.clientHeight;
    return {width: width * zoom, height: height * zoom};
  }

  // --- The rows as a screen reader's browse mode reads them: each row with text, and nothing
  // else. xterm.js makes every row focusable, which inside the terminal's mouse handling screen
  // readers call "clickable", and it leaves a blank row as a list item read as "blank"; the rows
  // keep their places (aria-posinset) whichever are hidden.
  function quietRow(row) {
    row.removeAttribute('tabindex');
    if (row.textContent.trim() === '') row.setAttribute('aria-hidden', 'true');
    else row.removeAttribute('aria-hidden');
  }

  function quietRows(list) {
    const quietAll = () => {
      for (const row of list.children) quietRow(row);
    };
    quietAll();
    // xterm.js writes a row's text anew whenever it changes, and makes rows when the screen is.
    new MutationObserver(quietAll)
      .observe(list, {childList: true, characterData: true, subtree: true});
  }

  // --- What a screen reader hears of the typing. In screen-reader mode xterm.js lets each key
  // type into its hidden textarea, and what gathers there is read as words: keys in quick
  // succession together ("12" as twelve), and all of it again when Enter empties it. So it is
  // emptied as soon as a key has typed into it, and before each key. Not during an input
  // method's composition, which reads the textarea when it ends.
  function typedTextNeverAWord(textarea) {
    textarea.addEventListener('keydown', (event) => {
      if (event.isComposing || event.keyCode === 229 || event.key === 'Dead') return;
      textarea.value = '';
    }, {capture: true});
    textarea.addEventListener('input', (event) => {
      if (event.inputType === 'insertText' && !event.isComposing) textarea.value = '';
    });
  }

  // The room in the window for the screen itself, in CSS pixels.
  function screenRoom() {
    const body = getComputedStyle(document.body);
    const boxStyle = getComputedStyle(terminalBox);
    const around = (style, a, b) => parseFloat(style[a]) + parseFloat(style[b]);
    const width = around(body, 'paddingLeft', 'paddingRight') +
      around(boxStyle, 'paddingLeft', 'paddingRight') +
      around(boxStyle, 'borderLeftWidth', 'borderRightWidth');
    let height = around(body, 'paddingTop', 'paddingBottom') +
      around(boxStyle, 'paddingTop', 'paddingBottom') +
      around(boxStyle, 'borderTopWidth', 'borderBottomWidth');
    for (const element of [document.getElementById('below'), lens, keyRow]) {
      // The keys kept at the bottom of the window have their room in the body's padding.
      if (element.hidden || getComputedStyle(element).position === 'fixed') continue;
      height += element.getBoundingClientRect().height + parseFloat(getComputedStyle(element).marginTop);
    }
    const visible = visibleRoom();
    return {width: visible.width - width, height: visible.height - height};
  }

  const term = new Terminal({
    cols: Columns,
    rows: Rows,
    scrollback: 0, // the screen is all there is: what scrolls off the top is gone
    theme: PcTheme,
    fontFamily: FontFamily,
    // The size that the page's style sheet gives the screen's box before it is drawn.
    fontSize: Math.max(SmallestFontSize, parseFloat(getComputedStyle(terminalBox).fontSize) || 16),
    cursorStyle: 'underline',
    cursorInactiveStyle: 'underline',
    // The rows as a list that screen readers can walk through.
    screenReaderMode: true,
  });
  term.open(terminalBox);
  // xterm.js reads out every character drawn, the editing's echo included; the page tells what
  // happened instead (announceScreen below), so its own live region is kept quiet.
  for (const region of terminalBox.querySelectorAll('[aria-live]')) {
    region.removeAttribute('aria-live');
    region.setAttribute('aria-hidden', 'true');
  }
  quietRows(terminalBox.querySelector('.xterm-accessibility-tree'));
  typedTextNeverAWord(term.textarea);
  const screenElement = terminalBox.querySelector('.xterm-screen');

  // The terminal's font size, and the controls' text, which is as large.
  function setFontSize(size) {
    if (term.options.fontSize !== size) term.options.fontSize = size;
    main.style.setProperty('--font-size', `${size}px`);
  }

  // Whether the screen fits the room, across its width alone while the cursor's line is followed.
  function screenFits(follow) {
    const room = screenRoom();
    const box = screenElement.getBoundingClientRect();
    return box.width <= room.width && (follow || box.height <= room.height);
  }

  // The screen grows with the font size, but in steps, as its cells are whole device pixels:
  // from the size in proportion, half points down until it fits, then up while it does.
  function fitTerminal() {
    const room = screenRoom();
    const box = screenElement.getBoundingClientRect();
    const inProportion = (ratio) => Math.floor(term.options.fontSize * ratio * 2) / 2;
    const across = inProportion(room.width / box.width);
    const whole = inProportion(Math.min(room.width / box.width, room.height / box.height));
    const follow = whole < ReadableFontSize && across > whole;
    let size = Math.max(SmallestFontSize, follow ? across : whole);
    setFontSize(size);
    while (size > SmallestFontSize && !screenFits(follow)) setFontSize(size -= 0.5);
    for (;;) {
      setFontSize(size + 0.5);
      if (!screenFits(follow)) break;
      size += 0.5;
    }
    setFontSize(size);
  }
  fitTerminal();
  // Fitted again only when the room changed: trying a size that does not fit may show a scroll
  // bar for a moment, which some browsers report as a resize of the visual viewport. A change
  // of the browser's zoom alone, which leaves the window's size in device pixels as it was,
  // keeps the size as it is, whatever scroll bars the larger screen brings.
  function windowShape() {
    const ratio = window.devicePixelRatio || 1;
    return {room: visibleRoom(), ratio, width: window.innerWidth * ratio, height: window.innerHeight * ratio};
  }
  let fitPending = false;
  let fitted = windowShape();
  function refit() {
    if (fitPending) return;
    fitPending = true;
    requestAnimationFrame(() => {
      fitPending = false;
      const shape = windowShape();
      const zoomed = shape.ratio !== fitted.ratio && Math.abs(shape.width - fitted.width) <= 2 &&
        Math.abs(shape.height - fitted.height) <= 2;
      const moved = shape.room.width !== fitted.room.width || shape.room.height !== fitted.room.height;
      fitted = shape;
      if (moved && !zoomed) fitTerminal();
      pinKeyRow();
      keepCursorInView();
    });
  }
  window.addEventListener('resize', refit);
  // A phone's keyboard opening or closing, or a pinch-zoom, which leaves the size as it is.
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', refit);
    window.visualViewport.addEventListener('scroll', pinKeyRow);
  }

  // On a touch screen, the style sheet keeps the keys at the bottom of the window.
  function keysPinned() {
    return !keyRow.hidden && getComputedStyle(keyRow).position === 'fixed';
  }

  // The keys of a touch screen at the bottom of the visual viewport, at their own size however
  // the page is pinch-zoomed; the page has room below for the part of the window that the
  // phone's keyboard covers, so that every row can be scrolled above it.
  function pinKeyRow() {
    const view = window.visualViewport;
    if (!view || !keysPinned()) return;
    const below = window.innerHeight - view.offsetTop - view.height;
    keyRow.style.transform = `translate(${view.offsetLeft}px, ${-below}px) scale(${1 / view.scale})`;
    const keyboard = Math.max(0, window.innerHeight - view.height * view.scale);
    document.body.style.setProperty('--covered-height', `${keyboard}px`);
  }
  pinKeyRow();

  // The cursor's cell scrolled into what is visible, above the touch keys, when the screen is
  // larger than the window (zoomed, or on a short window) and the terminal has the keyboard.
  function keepCursorInView() {
    const view = window.visualViewport;
    if (!view || document.activeElement !== term.textarea) return;
    const box = screenElement.getBoundingClientRect();
    const width = box.width / Columns;
    const height = box.height / Rows;
    const left = box.left + term.buffer.active.cursorX * width;
    const top = box.top + term.buffer.active.cursorY * height;
    const keys = keysPinned() ? keyRow.getBoundingClientRect().height : 0;
    const bottom = view.offsetTop + view.height - keys;
    const right = view.offsetLeft + view.width;
    const dy = top < view.offsetTop ? top - view.offsetTop : Math.max(0, top + height - bottom);
    const dx = left < view.offsetLeft ? left - view.offsetLeft : Math.max(0, left + width - right);
    if (dx !== 0 || dy !== 0) window.scrollBy(dx, dy);
  }

  term.focus();
  // Keys go to the terminal wherever the page is clicked or tapped; on a phone the tap opens
  // its keyboard. A button pressed from the keyboard keeps the focus the keyboard gave it.
  document.addEventListener('click', (event) => {
    if (event.detail === 0 && event.target instanceof HTMLButtonElement) return;
    term.focus();
  });
  document.addEventListener('touchend', () => term.focus());

  // Key bytes not yet read by the program, oldest first: one array per key (or per paste), as
  // xterm.js hands over all the bytes of one key at once.
  const pending = [];
  // The bytes read so far end where a key's bytes end. A started escape sequence then has all
  // it will get, and the program need not wait to tell ESC from the start of a longer key.
  let readEndsKey = true;
  const encoder = new TextEncoder();
  let wake = null; // ends the program's wait for keys, while it waits
  let waitsWithoutLimit = false; // the program waits for a key and nothing else
  let writesInFlight = 0; // given to the terminal and not yet on its screen
  let idleWaiters = [];

  function takeKey(data) {
    const bytes = encoder.encode(data);
    if (bytes.length === 0) return;
    pending.push(bytes);
    if (wake) wake();
  }
  term.onData(takeKey);

  function isIdle() {
    return waitsWithoutLimit && pending.length === 0 && writesInFlight === 0;
  }

  function noteIdle() {
    if (!isIdle()) return;
    announceScreen();
    keepCursorInView();
    showInLens();
    const waiters = idleWaiters;
    idleWaiters = [];
    for (const resolve of waiters) resolve();
  }

  function nextKeys() {
    return new Promise((resolve) => {
      wake = () => {
        wake = null;
        waitsWithoutLimit = false;
        resolve();
      };
      waitsWithoutLimit = true;
      noteIdle();
    });
  }

  // Up to capacity bytes from the keys in order; a key longer than that is split, the rest kept
  // first in line.
  function takeBytes(capacity) {
    const taken = [];
    while (pending.length > 0 && taken.length < capacity) {
      const key = pending[0];
      const count = Math.min(key.length, capacity - taken.length);
      for (let i = 0; i < count; ++i) taken.push(key[i]);
      if (count === key.length) pending.shift();
      else pending[0] = key.subarray(count);
      readEndsKey = count === key.length;
    }
    return Uint8Array.from(taken);
  }

  // A timed read is the program waiting for the rest of a key it holds the start of. Here it
  // has had the whole key, so the time is taken as run out at once: ESC followed quickly by
  // another key is two keys, however fast they come.
  async function read(capacity, timeoutMs) {
    if (timeoutMs >= 0 && readEndsKey) return new Uint8Array(0);
    if (pending.length === 0) await nextKeys();
    return takeBytes(capacity);
  }

  // A line end or a clear (ESC [ 2 J) was drawn since the screen was last told.
  let linesSinceAnnounced = false;
  function bringsLines(bytes) {
    if (bytes.includes(10)) return true;
    for (let at = bytes.indexOf(27); at >= 0; at = bytes.indexOf(27, at + 1)) {
      if (bytes[at + 1] === 91 && bytes[at + 2] === 50 && bytes[at + 3] === 74) return true;
    }
    return false;
  }

  function write(bytes) {
    if (bringsLines(bytes)) linesSinceAnnounced = true;
    ++writesInFlight;
    term.write(bytes, () => {
      --writesInFlight;
      noteIdle();
    });
  }

  const HideCursor = '\x1b[?25l';
  const ShowCursor = '\x1b[?25h';

  // A run has ended: the screen stays as it is without its cursor, one line below it says so,
  // and the next key, which is dropped, lets the program start the next run.
  async function ended() {
    write(HideCursor);
    // Its words come into the status region anew each time, as screen readers tell new words.
    endedLine.textContent = EndedWords;
    endedLine.hidden = false;
    copyButton.hidden = true;
    if (pending.length === 0) await nextKeys();
    pending.length = 0;
    readEndsKey = true;
    endedLine.hidden = true;
    endedLine.textContent = '';
    write(ShowCursor);
  }

  window.Module = {zsolvePage: {read, write, ended}};

  // --- What is told, in words. Screen readers hand a live region's text to the speech engine
  // with punctuation off, which drops "=", "+" and "-" and leaves "0.53" to the engine's guess;
  // so the words for them are written out, and the digits after a point apart, as they are
  // read aloud. Only what is told changes: the screen and what is copied keep the signs.

  const SymbolWords = {
    '!': 'exclamation mark', '"': 'quote', '#': 'hash', '$': 'dollar', '%': 'percent',
    '&': 'ampersand', "'": 'apostrophe', '(': 'open bracket', ')': 'close bracket', '*': 'star',
    '+': 'plus', ',': 'comma', '-': 'minus', '.': 'point', '/': 'slash', ':': 'colon',
    ';': 'semicolon', '<': 'less than', '=': 'equals', '>': 'greater than', '?': 'question mark',
    '@': 'at', '[': 'open square bracket', '\\': 'backslash', ']': 'close square bracket',
    '^': 'caret', '_': 'underscore', '`': 'backtick', '{': 'open brace', '|': 'bar',
    '}': 'close brace', '~': 'tilde',
  };

  // "5294118" after a point is read as the digits it is, not as five million and more.
  function digitsApart(digits) {
    return digits.split('').join(' ');
  }

  // A value as the program writes it: "-0.5+0.5i", "12", "-i", "1.2e+300", "inf".
  function valueWords(text) {
    const words = [];
    for (const [token, whole, fraction, sign, exponent] of
      text.matchAll(/(\d+)(?:\.(\d+))?(?:e([+-])(\d+))?|inf|nan|./g)) {
      if (whole !== undefined) {
        let number = whole;
        if (fraction !== undefined) number += ` point ${digitsApart(fraction)}`;
        const power = sign === '-' ? `minus ${exponent}` : exponent;
        if (exponent !== undefined) number += ` times 10 to the power ${power}`;
        words.push(number);
      } else if (token === 'inf') {
        words.push('infinity');
      } else if (token === 'nan') {
        words.push('not a number');
      } else if (token.trim() !== '') {
        words.push(SymbolWords[token] ?? token);
      }
    }
    return words.join(' ');
  }

  // A verdict, or the result copied: what follows "z = " is a value.
  function resultWords(text) {
    const at = text.indexOf('z = ');
    return at < 0 ? text : `${text.slice(0, at)}z equals ${valueWords(text.slice(at + 4))}`;
  }

  // What was typed, as typed: numbers whole, each letter and sign a word of its own, the digits
  // after a point or a comma apart. Blanks part the words.
  function entryWords(text) {
    const words = [];
    let previous = '';
    let beforePrevious = '';
    for (const [token] of text.matchAll(/\d+|\s+|./g)) {
      if (/^\d/.test(token)) {
        const afterPoint = (previous === '.' || previous === ',') && /^\d/.test(beforePrevious);
        words.push(afterPoint ? digitsApart(token) : token);
      } else if (token.trim() !== '') {
        words.push(SymbolWords[token] ?? token);
      }
      beforePrevious = previous;
      previous = token;
    }
    return words.length === 0 ? 'empty' : words.join(' ');
  }

  // Told once at load, before the first prompt: what the page is, and how an entry is typed.
  const Introduction = 'zsolve: first degree complex equations in one variable. ' +
    'It solves m1 times the quantity a1 z plus b1, equals m2 times the quantity a2 z plus b2, ' +
    'for the complex variable z. Type each coefficient as a number, with i for its imaginary ' +
    'part, such as 3, minus 2 point 5 i, or 1 plus 2 i, and press Enter.';
  let introduced = false;

  function withIntroduction(words) {
    if (introduced) return words;
    introduced = true;
    return `${Introduction} ${words}`;
  }

  // --- What the screen says, told once each: a prompt as it is asked, a refused entry, the
  // verdict. The rows themselves are in the terminal's accessibility tree.

  const EntryPrompt = /^ {2}(m1|a1|b1|m2|a2|b2) \?$/;
  const EntryHeading = 'Please, enter the equation coefficients:';
  const ClosingPrompt = 'ENTER ESC to terminate the program, any other key for new equation';
  const VerdictStart = 'The equation has ';
  let lastPrompt = null; // the name of the entry last asked for, or 'closing'

  function rowText(row) {
    const line = term.buffer.active.getLine(term.buffer.active.baseY + row);
    return line ? line.translateToString(true) : '';
  }

  function announce(text) {
    // The same words again are changed by a blank that is not read, so that they are read again.
    announcer.textContent = announcer.textContent === text ? `${text}\u00a0` : text;
  }

  // The entry last typed for name: its text from the row of its prompt on, across the rows it
  // wrapped onto, up to the row before the cursor.
  function entryAbove(name, cursorRow) {
    const start = `  ${name} ? `;
    for (let row = cursorRow - 1; row >= 0; --row) {
      const text = rowText(row);
      if (text.startsWith(start)) {
        let entry = text.slice(start.length);
        for (let next = row + 1; next < cursorRow; ++next) entry += rowText(next);
        return entry;
      }
    }
    return null;
  }

  function verdictAbove(cursorRow) {
    for (let row = cursorRow - 1; row >= 0; --row) {
      if (rowText(row).startsWith(VerdictStart)) return rowText(row).trimEnd();
    }
    return null;
  }

  // Called when the program waits for a key; only a new line or a clear can bring a prompt.
  function announceScreen() {
    if (!linesSinceAnnounced) return;
    linesSinceAnnounced = false;
    const buffer = term.buffer.active;
    const row = buffer.cursorY;
    const text = rowText(row).trimEnd();
    const entry = EntryPrompt.exec(text);
    if (entry && buffer.cursorX === text.length + 1) {
      const name = entry[1];
      let words = `${name} ?`;
      if (lastPrompt === name) {
        const refused = entryAbove(name, row);
        words = refused === null ? `Refused. ${words}` : `Refused: ${entryWords(refused)}. ${words}`;
      } else if (row > 0 && rowText(row - 1).trimEnd() === EntryHeading) {
        words = withIntroduction(`${EntryHeading} ${words}`);
      }
      lastPrompt = name;
      copyButton.hidden = true;
      announce(words);
    } else if (text === ClosingPrompt && buffer.cursorX === text.length + 1) {
      const verdict = verdictAbove(row);
      lastPrompt = 'closing';
      offerResult(verdict);
      announce(verdict === null ? ClosingPrompt : `${resultWords(verdict)}. ${ClosingPrompt}`);
    }
  }

  // --- The clipboard: Ctrl+C (Cmd+C) copies a selection, Ctrl+V (Cmd+V) pastes; the result
  // has a button that copies it.

  let result = '';
  function offerResult(verdict) {
    if (verdict === null) return;
    const at = verdict.indexOf('z = ');
    result = at >= 0 ? verdict.slice(at) : verdict;
    copyButton.setAttribute('aria-label', `Copy the result: ${result}`);
    copyButton.title = `Copy ${result}`;
    copyButton.hidden = false;
  }

  // Through the copy event, which every browser allows within a click without asking.
  function copyText(text) {
    const put = (event) => {
      event.clipboardData.setData('text/plain', text);
      event.preventDefault();
      event.stopImmediatePropagation(); // not the terminal's selection, which it would copy
    };
    document.addEventListener('copy', put, {capture: true, once: true});
    const done = document.execCommand('copy');
    document.removeEventListener('copy', put, {capture: true});
    if (!done && navigator.clipboard) return navigator.clipboard.writeText(text);
    return Promise.resolve();
  }

  function copyResult() {
    copyText(result).then(() => announce(`Copied ${resultWords(result)}`), () => announce('Not copied'));
  }
  copyButton.addEventListener('click', copyResult);

  // Ctrl with these letters or digits would only type a control character, which any entry
  // refuses: the browser has them (Ctrl+L the address bar, Ctrl+F find, Ctrl+R reload, ...).
  // The ones an entry uses stay the terminal's: Ctrl+C, H (Backspace), I (Tab), J and M (Enter),
  // S, Y, Z, and Ctrl+3 and Ctrl+8, which xterm.js sends as ESC and Backspace.
  const BrowserCtrlKeys = new Set([...'ABDEFGKLOPQRUX4567'].map((key) => key.charCodeAt(0)));

  // By keyCode, which is how xterm.js turns Ctrl with a key into a control character.
  function isBrowserKey(event) {
    return event.ctrlKey && !event.altKey && !event.shiftKey && !event.metaKey &&
      BrowserCtrlKeys.has(event.keyCode);
  }

  // A key event the terminal leaves to the browser (false) does what the browser does with it:
  // copy or paste, which reach xterm.js as clipboard events, and Shift+Tab, which leaves the
  // terminal. Any other key is the terminal's. Ctrl+Shift+C with nothing selected copies the
  // result from the keyboard without leaving the terminal.
  term.attachCustomKeyEventHandler((event) => {
    if (isBrowserKey(event) || leavesTerminal(event)) return false;
    if (event.type !== 'keydown' || event.altKey || !(event.ctrlKey || event.metaKey)) return true;
    const letter = event.key.toLowerCase();
    if (letter === 'c' && event.shiftKey && !term.hasSelection() && !copyButton.hidden) {
      event.preventDefault();
      copyResult();
      return false;
    }
    if (letter === 'c') return !term.hasSelection();
    return letter !== 'v';
  });

  // --- An upright phone's lens (its style sheet shows it): the cursor's line and the last line
  // above it with text, again and larger, the columns around the cursor, which is marked
  // unless the run has ended.

  const LensColumns = 32;
  function showInLens() {
    if (getComputedStyle(lens).display === 'none') return;
    const buffer = term.buffer.active;
    const start = Math.max(0, Math.min(Columns - LensColumns, buffer.cursorX - LensColumns + 8));
    const part = (row) =>
      (row < 0 ? '' : rowText(row).padEnd(Columns).slice(start, start + LensColumns));
    let row = buffer.cursorY - 1;
    while (row >= 0 && rowText(row).trim() === '') --row;
    const above = document.createElement('div');
    above.textContent = part(row);
    const line = document.createElement('div');
    const text = part(buffer.cursorY);
    const at = buffer.cursorX - start;
    const cursor = document.createElement('span');
    cursor.textContent = text[at] ?? ' ';
    if (endedLine.hidden) cursor.className = 'cursor';
    line.append(text.slice(0, at), cursor, text.slice(at + 1));
    lens.replaceChildren(above, line);
  }

  // --- The way out for the keyboard: Tab is a key of zsolve, and Shift+Tab leaves the
  // terminal, for the first of the buttons below it that is shown, or (when none is) as the
  // browser moves the focus back. It never reaches zsolve; Shift+Tab from that button comes
  // back, to the terminal as it was. The terminal's description says so.

  term.textarea.setAttribute('aria-describedby', 'leaving');

  // Tab into a page where nothing has the focus starts, in Firefox, from the last caret: that
  // of the textarea when it was empty as the focus left it, which it always is, being emptied
  // per key. Tab would then look only past the terminal and never reach it. The page's caret,
  // unless text is selected, goes where the terminal starts, so that Tab comes back to it.
  term.textarea.addEventListener('blur', () => {
    const selection = document.getSelection();
    if (!selection || (selection.rangeCount > 0 && !selection.isCollapsed)) return;
    selection.collapse(terminalBox, 0);
  });

  function leavesTerminal(event) {
    const modified = event.ctrlKey || event.altKey || event.metaKey;
    if (event.key !== 'Tab' || !event.shiftKey || modified) return false;
    if (event.type === 'keydown') {
      const shown = [copyButton, ...keyRow.querySelectorAll('button')]
        .find((button) => !button.hidden && !button.parentElement.hidden);
      if (shown) {
        event.preventDefault();
        shown.focus();
      }
    }
    return true;
  }

  // --- Touch: the keys that a phone's keyboard lacks, as the bytes the terminal sends for them.

  const KeyBytes = {
    Escape: '\x1b',
    ArrowLeft: '\x1b[D',
    ArrowRight: '\x1b[C',
    Home: '\x1b[H',
    End: '\x1b[F',
    Enter: '\r',
  };
  for (const button of keyRow.querySelectorAll('button')) {
    // The focus stays in the terminal, so that the phone's keyboard stays open.
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => term.input(KeyBytes[button.dataset.key], true));
  }

  function showKeyRow() {
    if (!keyRow.hidden) return;
    keyRow.hidden = false;
    fitTerminal();
  }
  document.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'touch') showKeyRow();
  }, {capture: true});
  document.addEventListener('touchstart', showKeyRow, {capture: true, passive: true});

  // --- On paper: the screen's rows as text, in black on white, in place of the page (its style
  // sheet for print shows nothing else).

  const printout = document.getElementById('printout');
  window.addEventListener('beforeprint', () => {
    const rows = [];
    for (let row = 0; row < Rows; ++row) rows.push(rowText(row).trimEnd());
    while (rows.length > 0 && rows[rows.length - 1] === '') rows.pop();
    printout.textContent = rows.join('\n');
  });
  window.addEventListener('afterprint', () => {
    printout.textContent = '';
  });

  // For the page's tests: the terminal, and a promise that the program has drawn everything and
  // waits for a key.
  window.zsolveTerminal = term;
  window.zsolveIdle = () =>
    new Promise((resolve) => {
      idleWaiters.push(resolve);
      noteIdle();
    });
})();

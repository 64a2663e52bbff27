// zsolve's web page in a headless browser (ZSOLVE_BROWSER: chromium or firefox): real key,
// pointer and touch events into the page, and the screen read back from xterm.js's buffer after
// each step: the text of every row, the cursor and the colours. The inputs of the transcripts
// are replayed as keys and the screen they leave is compared with the one the same keys give at
// a terminal (tests/main/screen_after_keys). Besides: what screen readers are given, the
// clipboard, the screen's fit from a phone to 4K, the touch keys, the page's head, its sizes;
// and the keyboard's way out of the terminal, zoom, forced colours, the load's layout shift, a
// window too short for the screen, and print.
// Run by web/test/run.sh, which says what the environment must name.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const zlib = require('node:zlib');
const { launchBrowser, idle, press: pressKey } = require('./browsers');

const PagePath = path.resolve(process.env.ZSOLVE_PAGE);
const ScreenAfterKeys = path.resolve(process.env.ZSOLVE_SCREEN_AFTER_KEYS);
const Transcripts = path.resolve(process.env.ZSOLVE_TRANSCRIPTS);
const BrowserKind = process.env.ZSOLVE_BROWSER || 'chromium';
const BuiltSizes = path.resolve(process.env.ZSOLVE_SIZES);
const ScreenshotDir = process.env.ZSOLVE_SCREENSHOTS ? path.resolve(process.env.ZSOLVE_SCREENSHOTS) : null;
const Repository = path.resolve(__dirname, '..', '..');
const DocumentedSizes = path.join(Repository, 'web', 'sizes.txt');

// The colours the page must show: the PC palette, in the order of its indices, and the
// terminal's own colours, which are the PC's light grey on black.
const Palette = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500',
  '#aaaaaa', '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55',
  '#ffffff'];
const OwnForeground = Palette[7];
const OwnBackground = Palette[0];
const LightGray = Palette[7];
const LightGreen = Palette[10];
const Yellow = Palette[14];
const Black = Palette[0];

const Heading = [
  'First degree complex equations in one variable',
  '==============================================',
  '',
  'Solving equations of the form m1(a1z + b1) = m2(a2z + b2),',
  'where z is a complex variable and m1,a1,b1,m2,a2,b2 are complex coefficients.',
  '',
  'Please, enter the equation coefficients:',
];
const ClosingPrompt = 'ENTER ESC to terminate the program, any other key for new equation';
const FirstEntryRow = Heading.length; // the row of the prompt for m1, counting from 0

// A test that hangs (a key the program never answers) fails at this limit instead.
const TestLimitMs = 120000;

const DesktopViewport = { width: 860, height: 560 };

let browser;

before(async () => {
  browser = await launchBrowser(BrowserKind);
});

after(async () => {
  if (browser) await browser.close();
});

// A page freshly loaded from the file, its first screen drawn. Every byte the terminal sends to
// the program is kept in window.sentBytes.
async function openPage(viewport = DesktopViewport, from = browser) {
  const page = await from.newPage(viewport);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.goto(pathToFileURL(PagePath).href);
  await page.evaluate(() => {
    window.sentBytes = '';
    window.zsolveTerminal.onData((data) => { window.sentBytes += data; });
  });
  await idle(page);
  page.errors = errors;
  return page;
}

async function closePage(page) {
  assert.deepEqual(page.errors, [], 'the page raised no error');
  await page.close();
}

async function press(page, key) {
  await pressKey(page, key);
  await idle(page);
}

async function type(page, text) {
  for (const character of text) {
    await page.keyboard.type(character);
    await idle(page);
  }
}

async function enter(page, entries) {
  for (const entry of entries) {
    await type(page, entry);
    await press(page, 'Enter');
  }
}

// The screen as xterm.js holds it: rows without trailing blanks, the cursor (counting from 0),
// each cell's colours as the terminal's theme shows them, and whether the page says that the
// program has ended.
async function readScreen(page) {
  return page.evaluate(() => {
    const term = window.zsolveTerminal;
    const buffer = term.buffer.active;
    const theme = term.options.theme;
    // xterm.js numbers its palette as ANSI does.
    const names = ['black', 'red', 'green', 'yellow', 'blue', 'magenta', 'cyan', 'white'];
    const paletteName = (index) =>
      (index >= 8 ? `bright${names[index - 8][0].toUpperCase()}${names[index - 8].slice(1)}` : names[index]);
    const colour = (cell, foreground) => {
      if (foreground ? cell.isFgDefault() : cell.isBgDefault()) {
        return (foreground ? theme.foreground : theme.background).toLowerCase();
      }
      if (foreground ? cell.isFgPalette() : cell.isBgPalette()) {
        const index = foreground ? cell.getFgColor() : cell.getBgColor();
        return index < 16 ? theme[paletteName(index)].toLowerCase() : `palette ${index}`;
      }
      return `rgb ${(foreground ? cell.getFgColor() : cell.getBgColor()).toString(16)}`;
    };
    const rows = [];
    const foreground = [];
    const background = [];
    for (let y = 0; y < term.rows; ++y) {
      const line = buffer.getLine(buffer.baseY + y);
      // A blank the program wrote is kept by xterm.js's own trimming; both are dropped here.
      rows.push(line.translateToString(true).replace(/ +$/, ''));
      const fg = [];
      const bg = [];
      for (let x = 0; x < term.cols; ++x) {
        const cell = line.getCell(x);
        fg.push(colour(cell, true));
        bg.push(colour(cell, false));
      }
      foreground.push(fg);
      background.push(bg);
    }
    return {
      size: [term.cols, term.rows],
      rows,
      cursor: { row: buffer.cursorY, column: buffer.cursorX },
      foreground,
      background,
      ended: !document.getElementById('ended').hidden,
      sent: window.sentBytes,
    };
  });
}

// Until the terminal draws its cursor (shown true) or draws none.
async function cursorDrawn(page, shown) {
  await page.waitForFunction(
    (wanted) => (document.querySelector('#terminal .xterm-rows .xterm-cursor') !== null) === wanted,
    {}, shown);
}

// Until the screen shows what the terminal holds: xterm.js draws in the next frame what it has
// been given, so a screenshot taken as soon as the program waits may show the screen before
// the last keys. Each row's text as drawn, and the cursor drawn in its cell.
async function screenDrawn(page) {
  await page.waitForFunction(() => {
    const buffer = window.zsolveTerminal.buffer.active;
    const rows = document.querySelectorAll('#terminal .xterm-rows > div');
    for (let y = 0; y < rows.length; ++y) {
      const line = buffer.getLine(buffer.baseY + y).translateToString(true);
      if (rows[y].textContent.trimEnd() !== line.trimEnd()) return false;
    }
    const cursor = rows[buffer.cursorY]?.querySelector('.xterm-cursor');
    if (!cursor) return false;
    const before = document.createRange();
    before.setStart(rows[buffer.cursorY], 0);
    before.setEndBefore(cursor);
    return before.toString().length === buffer.cursorX;
  });
}

// The 25 rows: the lines given, then empty ones.
function screenOf(lines) {
  return [...lines, ...Array(25 - lines.length).fill('')];
}

function entryLines(entries) {
  return entries.map(([name, text]) => `  ${name} ? ${text}`);
}

// The colours of columns [from, to) of one row.
function coloursAt(screen, row, from, to, which = 'foreground') {
  return screen[which][row].slice(from, to);
}

function assertColour(screen, row, from, to, expected, what, which = 'foreground') {
  assert.deepEqual(coloursAt(screen, row, from, to, which), Array(to - from).fill(expected), what);
}

function assertBlackBackground(screen) {
  for (let row = 0; row < 25; ++row) {
    assertColour(screen, row, 0, 80, Black, `the background of row ${row}`, 'background');
  }
}

test('the page is one file under 400 KB with gzip, and it loads nothing else', { timeout: TestLimitMs }, async () => {
  const gzipped = zlib.gzipSync(fs.readFileSync(PagePath), { level: 9 }).length;
  assert.ok(gzipped < 400 * 1024, `${gzipped} bytes with gzip`);
  const page = await browser.newPage(DesktopViewport);
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  await page.goto(pathToFileURL(PagePath).href);
  await idle(page);
  // Firefox tells its driver nothing of file:// requests; the page's own record of what it
  // loaded is there in both.
  const loaded = await page.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name));
  assert.deepEqual(loaded.filter((url) => !url.startsWith('data:')), []);
  if (BrowserKind === 'chromium') {
    assert.deepEqual(requests.filter((url) => !url.startsWith('data:')), [pathToFileURL(PagePath).href]);
  }
  await page.close();
});

test('the page is one 80x25 terminal showing the heading in its colours', { timeout: TestLimitMs }, async () => {
  const page = await openPage();
  const screen = await readScreen(page);
  assert.deepEqual(screen.size, [80, 25]);
  assert.deepEqual(screen.rows, screenOf([...Heading, '  m1 ?']));
  assert.deepEqual(screen.cursor, { row: FirstEntryRow, column: 7 });
  assert.equal(screen.ended, false);
  assertColour(screen, 0, 0, 46, Yellow, 'the title');
  assertColour(screen, 1, 0, 46, Yellow, 'the rule under the title');
  assertColour(screen, 3, 0, 30, LightGray, '"Solving equations of the form "');
  assertColour(screen, 3, 30, 57, Yellow, 'the form of the equation');
  assertColour(screen, 3, 57, 58, LightGray, 'the comma after the form');
  assertColour(screen, 4, 0, 77, LightGray, 'the line under the form');
  assertColour(screen, FirstEntryRow, 0, 7, LightGray, 'the prompt for m1');
  assertBlackBackground(screen);
  // Nothing is sent to the program until a key is pressed.
  assert.equal(screen.sent, '');
  await closePage(page);
});

test('the example session: each entry echoed, the result in its colours, the closing prompt', { timeout: TestLimitMs }, async () => {
  const page = await openPage();
  const entries = [['m1', '1'], ['a1', '1'], ['b1', '-1'], ['m2', '0']];
  for (let i = 0; i < entries.length; ++i) {
    await type(page, entries[i][1]);
    let screen = await readScreen(page);
    const typed = entryLines(entries.slice(0, i + 1));
    assert.deepEqual(screen.rows, screenOf([...Heading, ...typed]));
    assert.deepEqual(screen.cursor, { row: FirstEntryRow + i, column: typed[i].length });
    await press(page, 'Enter');
    screen = await readScreen(page);
    if (i + 1 < entries.length) {
      assert.equal(screen.rows[FirstEntryRow + i + 1], `  ${entries[i + 1][0]} ?`);
      assert.deepEqual(screen.cursor, { row: FirstEntryRow + i + 1, column: 7 });
    }
  }
  const screen = await readScreen(page);
  assert.deepEqual(screen.rows, screenOf([...Heading, ...entryLines(entries), '',
    'The equation has a unique solution: z = 1', '', ClosingPrompt]));
  assert.deepEqual(screen.cursor, { row: 14, column: ClosingPrompt.length + 1 });
  assertColour(screen, 7, 0, 9, LightGray, 'the echo of an entry');
  assertColour(screen, 12, 0, 36, LightGray, '"The equation has a unique solution: "');
  assertColour(screen, 12, 36, 41, LightGreen, '"z = 1"');
  assertColour(screen, 14, 0, 67, LightGray, 'the closing prompt');
  assertBlackBackground(screen);
  assert.equal(screen.sent, '1\r1\r-1\r0\r');
  await closePage(page);
});

test('each verdict with its layout and colours, one equation after another', { timeout: TestLimitMs }, async () => {
  const cases = [
    { entries: ['i', '1', '1', '1', '1', '0'], result: 'a unique solution: z = -0.5+0.5i' },
    { entries: ['2', '1', '3', '1', '2', '5'], result: 'no solution' },
    { entries: ['2', '1', '3', '1', '2', '6'], result: 'an infinity of solutions' },
    // m2 zero: a2 and b2 are not asked for.
    { entries: ['1', '2', '1', '0'], result: 'a unique solution: z = -0.5' },
  ];
  const page = await openPage();
  for (const { entries, result } of cases) {
    await enter(page, entries);
    const screen = await readScreen(page);
    const names = ['m1', 'a1', 'b1', 'm2', 'a2', 'b2'];
    const typed = entryLines(entries.map((text, i) => [names[i], text]));
    const unique = result.startsWith('a unique solution');
    const resultRow = FirstEntryRow + entries.length + 1;
    const tail = unique ? ['', ClosingPrompt] : [ClosingPrompt];
    assert.deepEqual(screen.rows, screenOf([...Heading, ...typed, '',
      `The equation has ${result}`, ...tail]), result);
    assert.deepEqual(screen.cursor, { row: resultRow + tail.length, column: ClosingPrompt.length + 1 });
    const verdictAt = 'The equation has '.length;
    if (unique) {
      const zAt = result.indexOf('z = ') + verdictAt;
      assertColour(screen, resultRow, 0, zAt, LightGray, 'the verdict of a unique solution');
      assertColour(screen, resultRow, zAt, verdictAt + result.length, LightGreen, '"z = ..."');
    } else {
      assertColour(screen, resultRow, 0, verdictAt, LightGray, '"The equation has "');
      assertColour(screen, resultRow, verdictAt, verdictAt + result.length, LightGreen, result);
    }
    assertColour(screen, resultRow + tail.length, 0, ClosingPrompt.length, LightGray,
      'the closing prompt');
    assertBlackBackground(screen);
    // Any key but ESC: the next equation, on a cleared screen, in light grey on black.
    await press(page, 'x');
    const next = await readScreen(page);
    assert.deepEqual(next.rows, screenOf([...Heading, '  m1 ?']));
    assertColour(next, 0, 0, 46, Yellow, 'the title of the next equation');
    assertBlackBackground(next);
  }
  await closePage(page);
});

test('the editing keys, and a refused entry asked for again below it', { timeout: TestLimitMs }, async () => {
  const page = await openPage();
  const at = (column) => ({ row: FirstEntryRow, column });
  // [what to do, the entry line then, the cursor then]
  const steps = [
    [() => type(page, '123'), '  m1 ? 123', at(10)],
    [() => press(page, 'Home'), '  m1 ? 123', at(7)],
    [() => type(page, '9'), '  m1 ? 923', at(8)], // typing overwrites
    [() => press(page, 'End'), '  m1 ? 923', at(10)],
    [() => press(page, 'ArrowLeft'), '  m1 ? 923', at(9)],
    [() => press(page, 'ArrowLeft'), '  m1 ? 923', at(8)],
    [() => press(page, 'Backspace'), '  m1 ? 923', at(8)], // not at the end: nothing
    [() => press(page, 'ArrowRight'), '  m1 ? 923', at(9)],
    [() => press(page, 'End'), '  m1 ? 923', at(10)],
    [() => press(page, 'Backspace'), '  m1 ? 92', at(9)],
    [() => press(page, 'Control+KeyS'), '  m1 ? 9', at(8)], // as Backspace
    [() => press(page, 'ArrowUp'), '  m1 ? 9', at(8)], // ignored
    [() => press(page, 'Control+KeyZ'), '  m1 ? 9', at(8)], // ignored
    [() => type(page, '45'), '  m1 ? 945', at(10)],
    [() => press(page, 'Home'), '  m1 ? 945', at(7)],
    [() => press(page, 'Escape'), '  m1 ?', at(7)], // as End, then Backspace to the start
    [() => type(page, '77'), '  m1 ? 77', at(9)],
    [() => press(page, 'ArrowLeft'), '  m1 ? 77', at(8)],
    [() => press(page, 'Control+KeyY'), '  m1 ?', at(7)], // as ESC
    [() => type(page, '2 + 3i'), '  m1 ? 2 + 3i', at(13)],
  ];
  for (const [step, line, cursor] of steps) {
    await step();
    const screen = await readScreen(page);
    assert.deepEqual(screen.rows, screenOf([...Heading, line]), `after ${step}`);
    assert.deepEqual(screen.cursor, cursor, `the cursor after ${step}`);
  }
  // Blanks are characters: the entry is refused, stays, and m1 is asked for again below it.
  await press(page, 'Enter');
  let screen = await readScreen(page);
  assert.deepEqual(screen.rows, screenOf([...Heading, '  m1 ? 2 + 3i', '  m1 ?']));
  assert.deepEqual(screen.cursor, { row: FirstEntryRow + 1, column: 7 });
  // A comma for the point; the edited entries give the equation 1.5(2z - 3) = 0.
  await enter(page, ['1,5', '2', '-3', '0']);
  screen = await readScreen(page);
  assert.deepEqual(screen.rows, screenOf([...Heading, '  m1 ? 2 + 3i',
    ...entryLines([['m1', '1,5'], ['a1', '2'], ['b1', '-3'], ['m2', '0']]), '',
    'The equation has a unique solution: z = 1.5', '', ClosingPrompt]));
  assert.equal(screen.sent,
    '123\x1b[H9\x1b[F\x1b[D\x1b[D\x7f\x1b[C\x1b[F\x7f\x13\x1b[A\x1a45\x1b[H\x1b77\x1b[D\x19' +
    '2 + 3i\r1,5\r2\r-3\r0\r');
  await closePage(page);
});

test('an extended key at the closing prompt starts the next equation, and its second code is dropped', { timeout: TestLimitMs }, async () => {
  const page = await openPage();
  for (const key of ['ArrowUp', 'F2', 'Delete', 'Home', 'PageDown']) {
    await enter(page, ['1', '1', '-1', '0']);
    assert.equal((await readScreen(page)).rows[14], ClosingPrompt);
    await press(page, key);
    let screen = await readScreen(page);
    assert.deepEqual(screen.rows, screenOf([...Heading, '  m1 ?']), key);
    assert.deepEqual(screen.cursor, { row: FirstEntryRow, column: 7 }, key);
    // The first ReadLine of the pass starts empty: the key's second code did not reach it.
    await type(page, '5');
    screen = await readScreen(page);
    assert.equal(screen.rows[FirstEntryRow], '  m1 ? 5', key);
    await press(page, 'Backspace');
  }
  await closePage(page);
});

test('ESC at the closing prompt ends the run: the screen stays, the page says so, a key starts a new run', { timeout: TestLimitMs }, async () => {
  const page = await openPage();
  await enter(page, ['2', '1', '3', '1', '2', '6']);
  const before = await readScreen(page);
  await cursorDrawn(page, true);
  await press(page, 'Escape');
  const ended = await readScreen(page);
  assert.equal(ended.ended, true);
  // The screen stays, but nothing is typed at its cursor any more.
  await cursorDrawn(page, false);
  assert.deepEqual(ended.rows, before.rows);
  assert.deepEqual(ended.cursor, before.cursor);
  assert.deepEqual(ended.foreground, before.foreground);
  assert.equal(await page.$eval('#ended', (line) => line.innerText),
    'zsolve has ended. Press any key to run it again.');
  // The key that starts the new run is not typed into it.
  await press(page, 'q');
  let screen = await readScreen(page);
  assert.equal(screen.ended, false);
  await cursorDrawn(page, true);
  assert.deepEqual(screen.rows, screenOf([...Heading, '  m1 ?']));
  assert.deepEqual(screen.cursor, { row: FirstEntryRow, column: 7 });
  assertColour(screen, 0, 0, 46, Yellow, 'the title of the new run');
  assertColour(screen, 3, 0, 30, LightGray, 'the text before the form in the new run');
  assertBlackBackground(screen);
  // The new run starts afresh and ends the same way.
  await enter(page, ['1', 'i', '1', '0']);
  screen = await readScreen(page);
  assert.equal(screen.rows[12], 'The equation has a unique solution: z = i');
  await press(page, 'Escape');
  assert.equal((await readScreen(page)).ended, true);
  await press(page, 'Enter');
  screen = await readScreen(page);
  assert.equal(screen.ended, false);
  assert.deepEqual(screen.rows, screenOf([...Heading, '  m1 ?']));
  await closePage(page);
});

// The keys that give the bytes of a transcript at a terminal, each with the bytes the terminal
// sends for it: a line end (CR, LF or CR LF, as the piped input has them) is Enter, 127 is
// Backspace and the other control bytes are Ctrl with a letter, or ESC.
function keysOfTranscript(bytes) {
  const keys = [];
  for (let i = 0; i < bytes.length; ++i) {
    const byte = bytes[i];
    if (byte === 13 || byte === 10) {
      if (byte === 13 && bytes[i + 1] === 10) ++i;
      keys.push({ press: 'Enter', sends: '\r' });
    } else if (byte === 127) {
      keys.push({ press: 'Backspace', sends: '\x7f' });
    } else if (byte === 27) {
      keys.push({ press: 'Escape', sends: '\x1b' });
    } else if (byte >= 1 && byte <= 26) {
      keys.push({ press: `Control+Key${String.fromCharCode(64 + byte)}`, sends: String.fromCharCode(byte) });
    } else if (byte >= 32 && byte < 127) {
      keys.push({ type: String.fromCharCode(byte), sends: String.fromCharCode(byte) });
    } else {
      throw new Error(`no key for byte ${byte}`);
    }
  }
  return keys;
}

// The keys of keysOfTranscript, one after the other.
async function pressKeys(page, keys) {
  for (const key of keys) {
    if (key.type !== undefined) await type(page, key.type);
    else await press(page, key.press);
  }
}

function referenceScreen(sent) {
  const json = execFileSync(ScreenAfterKeys, { input: Buffer.from(sent, 'latin1') });
  const screen = JSON.parse(json);
  const shown = (index, own) => (index < 0 ? own : Palette[index]);
  return {
    rows: screen.rows,
    cursor: screen.cursor,
    foreground: screen.foreground.map((row) => row.map((c) => shown(c, OwnForeground))),
    background: screen.background.map((row) => row.map((c) => shown(c, OwnBackground))),
    ended: screen.ended,
    faults: screen.faults,
  };
}

// The screen of the page against the one that the bytes its terminal sent leave at a terminal.
async function assertSameAsTerminal(page, what) {
  const screen = await readScreen(page);
  const expected = referenceScreen(screen.sent);
  assert.deepEqual(expected.faults, [], `${what}: the terminal took every byte as meant`);
  assert.deepEqual(screen.rows, expected.rows, what);
  assert.deepEqual(screen.cursor, expected.cursor, `${what}: the cursor`);
  assert.deepEqual(screen.foreground, expected.foreground, `${what}: the foreground colours`);
  assert.deepEqual(screen.background, expected.background, `${what}: the background colours`);
  assert.equal(screen.ended, expected.ended, `${what}: the page says the run has ended after ESC`);
  return screen;
}

test('numbers at the ends of the range read and print as at a terminal', { timeout: TestLimitMs }, async () => {
  const tiny = (zeros, digits) => `0.${'0'.repeat(zeros)}${digits}`;
  const equations = [
    ['1', '1', '-123456789012345678901234567890', '0'], // 30 digits
    ['1', tiny(39, '1'), '1', '0'], // z = -1e40
    ['7', '3', `-1${'0'.repeat(94)}1`, '0'], // z beyond 2^56, its trailing digits decided exactly
    ['3', tiny(199, '49'), '-1', '0'], // an entry read through decimal text: 4.9e-201
    [tiny(199, '1'), tiny(199, '1'), '1', '0'], // D underflows to zero: no solution
    ['1', '1', `-${tiny(30, '123456789012345678901234567890')}`, '0'], // z shown as 0
  ];
  const page = await openPage();
  for (const entries of equations) {
    await enter(page, entries);
    const screen = await assertSameAsTerminal(page, entries.join(', '));
    assert.equal(screen.rows[screen.cursor.row], ClosingPrompt);
    await press(page, 'Enter');
  }
  await closePage(page);
});

const transcriptInputs = fs.readdirSync(Transcripts).filter((name) => name.endsWith('.in')).sort();

test('the transcripts typed as keys leave the screen that the same keys leave at a terminal', { timeout: TestLimitMs }, async (t) => {
  assert.ok(transcriptInputs.length > 0, `transcripts in ${Transcripts}`);
  for (const name of transcriptInputs) {
    await t.test(name, async () => {
      const keys = keysOfTranscript(fs.readFileSync(path.join(Transcripts, name)));
      const page = await openPage();
      await pressKeys(page, keys);
      const screen = await assertSameAsTerminal(page, name);
      assert.equal(screen.sent, keys.map((key) => key.sends).join(''),
        'the bytes the terminal sent for the keys');
      await closePage(page);
    });
  }
});

test('the page has its icon inline, a description, a scale of 1 on phones, and a text for when scripts are off', { timeout: TestLimitMs }, async () => {
  const page = await openPage();
  const head = await page.evaluate(async () => {
    const icon = document.querySelector('link[rel="icon"]')?.href ?? '';
    const iconWidth = await new Promise((resolve) => {
      const image = new Image();
      image.onload = () => resolve(image.naturalWidth);
      image.onerror = () => resolve(0);
      image.src = icon;
    });
    return {
      icon,
      iconWidth,
      description: document.querySelector('meta[name="description"]')?.content ?? '',
      viewport: document.querySelector('meta[name="viewport"]')?.content ?? '',
    };
  });
  assert.match(head.icon, /^data:image\/svg\+xml,/);
  assert.ok(head.iconWidth > 0, 'the icon is an image');
  assert.match(head.description, /m1\(a1z \+ b1\) = m2\(a2z \+ b2\)/);
  assert.deepEqual(head.viewport.split(/, */).sort(), ['initial-scale=1', 'width=device-width']);
  await closePage(page);
  // Firefox's WebDriver BiDi has no command to turn scripts off.
  if (BrowserKind !== 'chromium') return;
  const off = await browser.newPage(DesktopViewport);
  await off.setJavaScriptEnabled(false);
  await off.goto(pathToFileURL(PagePath).href);
  assert.match(await off.evaluate(() => document.body.innerText), /needs JavaScript, which is off/);
  await off.close();
});

// "name bytes gzip" lines; # starts a comment.
function readSizes(file) {
  const sizes = new Map();
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    const fields = line.replace(/#.*/, '').trim().split(/\s+/);
    if (fields.length === 3) sizes.set(fields[0], fields.slice(1).map(Number));
  }
  return sizes;
}

function assertNear(documented, built, what) {
  assert.ok(Math.abs(documented - built) <= 0.02 * built,
    `${what}: ${documented} documented, ${built} built: more than 2% off`);
}

test('the sizes documented for the page and the program are those of the build, within 2%', { timeout: TestLimitMs }, () => {
  const built = readSizes(BuiltSizes);
  const documented = readSizes(DocumentedSizes);
  for (const name of ['page', 'program']) {
    assert.ok(built.has(name) && documented.has(name), `${name} in both lists`);
    assertNear(documented.get(name)[0], built.get(name)[0], `the ${name}'s bytes`);
    assertNear(documented.get(name)[1], built.get(name)[1], `the ${name}'s bytes with gzip`);
  }
  // The same figures as the documentation states them, wherever it does.
  const number = (text) => Number(text.replace(/,/g, ''));
  const sentences = [
    // Wherever its lines are broken.
    ['page', /[Tt]he\s+page\s+is\s+([\d,]+)\s+bytes\s+\(([\d,]+)\s+with\s+gzip\)/g],
    ['program', /the\s+program\s+in\s+it[^.]*?\s+is\s+([\d,]+)\s+bytes\s+\(([\d,]+)\s+with\s+gzip\)/g],
  ];
  const docs = fs.existsSync(path.join(Repository, 'docs'))
    ? fs.readdirSync(path.join(Repository, 'docs')).filter((name) => name.endsWith('.md')).map((name) => path.join('docs', name))
    : [];
  for (const file of ['README.md', ...docs]) {
    const text = fs.readFileSync(path.join(Repository, file), 'utf8');
    for (const [name, sentence] of sentences) {
      for (const match of text.matchAll(sentence)) {
        assertNear(number(match[1]), built.get(name)[0], `${file}: the ${name}'s bytes`);
        assertNear(number(match[2]), built.get(name)[1], `${file}: the ${name}'s bytes with gzip`);
      }
    }
  }
});

test('ESC right after a key clears the entry, and Alt with a key is still one key', { timeout: TestLimitMs }, async () => {
  const page = await openPage();
  // No wait between the keys: each is as fast as the driver can send it.
  await page.keyboard.type('55');
  await pressKey(page, 'Escape');
  await page.keyboard.type('3');
  await idle(page);
  let screen = await readScreen(page);
  assert.equal(screen.rows[FirstEntryRow], '  m1 ? 3');
  // Alt+X arrives as ESC and X at once: an extended key, which an entry ignores.
  await pressKey(page, 'Alt+KeyX');
  await page.keyboard.type('4');
  await idle(page);
  screen = await readScreen(page);
  assert.equal(screen.rows[FirstEntryRow], '  m1 ? 34');
  assert.equal(screen.sent, '55\x1b3\x1bx4');
  await closePage(page);
});

// The text of the rows in the terminal's accessibility tree, once it shows the screen given.
async function accessibleRows(page, rows) {
  await page.waitForFunction((wanted) => {
    const items = [...document.querySelectorAll('#terminal [role="listitem"]')];
    return items.length === wanted.length &&
      items.every((item, i) => item.textContent.replace(/\u00a0/g, ' ').trimEnd() === wanted[i]);
  }, {}, rows);
}

test('screen readers: the rows in the accessibility tree; each prompt, a refused entry and the verdict told once; the end as a status', { timeout: TestLimitMs }, async () => {
  const page = await openPage();
  // Everything the live region says from now on, in order.
  const first = await page.evaluate(() => {
    const region = document.getElementById('announce');
    window.said = [];
    new MutationObserver(() => window.said.push(region.textContent.trimEnd()))
      .observe(region, { childList: true, characterData: true, subtree: true });
    return region.textContent;
  });
  // After the introduction, which the tests of the words below check.
  assert.ok(first.endsWith(' Please, enter the equation coefficients: m1 ?'), first);
  await enter(page, ['2 + i', '1', '1', '-1', '0']);
  const verdict = 'The equation has a unique solution: z = 1';
  assert.deepEqual(await page.evaluate(() => window.said), [
    'Refused: 2 plus i. m1 ?', 'a1 ?', 'b1 ?', 'm2 ?',
    `The equation has a unique solution: z equals 1. ${ClosingPrompt}`]);
  // The live regions are the page's own and the status line: xterm.js's, which reads every
  // character drawn, is quiet.
  assert.deepEqual(await page.evaluate(() =>
    [...document.querySelectorAll('[aria-live], [role="status"]')].map((element) => element.id)),
  ['status', 'announce']);
  const screen = await readScreen(page);
  await accessibleRows(page, screen.rows);
  // The browser's own accessibility tree holds them: an item for each row with text (the blank
  // ones are hidden from it), and the verdict among them.
  assert.equal((await page.$$('::-p-aria([role="listitem"])')).length,
    screen.rows.filter((row) => row !== '').length);
  if (BrowserKind === 'chromium') {
    const tree = JSON.stringify(await page.accessibility.snapshot({ interestingOnly: false }));
    assert.ok(tree.includes(JSON.stringify(verdict)), 'the verdict in the accessibility tree');
  } else {
    // Firefox's driver has no snapshot; its accessibility locator finds the row by its name.
    assert.equal((await page.$$(`::-p-aria([name="${verdict}"][role="listitem"])`)).length, 1);
  }
  await press(page, 'Escape');
  const status = await page.$$('::-p-aria([role="status"])');
  assert.equal(status.length, 1);
  assert.equal(await status[0].evaluate((element) => element.innerText.trim()),
    'zsolve has ended. Press any key to run it again.');
  assert.equal((await page.evaluate(() => window.said)).length, 5, 'nothing more told at the end');
  await closePage(page);
});

// The middle of a cell of the terminal, in the page's pixels.
async function cellPoint(page, row, column) {
  return page.evaluate((r, c) => {
    const box = document.querySelector('#terminal .xterm-screen').getBoundingClientRect();
    const width = box.width / 80;
    const height = box.height / 25;
    return { x: box.left + (c + 0.5) * width, y: box.top + (r + 0.5) * height, width };
  }, row, column);
}

// Drags the mouse over columns [from, to) of a row, as a user selects text.
async function selectCells(page, row, from, to) {
  const start = await cellPoint(page, row, from);
  const end = await cellPoint(page, row, to - 1);
  await page.mouse.move(start.x - start.width / 4, start.y);
  await page.mouse.down();
  await page.mouse.move(end.x, end.y, { steps: 4 });
  await page.mouse.move(end.x + end.width / 4, end.y);
  await page.mouse.up();
}

async function clipboardText(page) {
  return page.evaluate(() => navigator.clipboard.readText());
}

test('the clipboard: Ctrl+C copies a selection and leaves the screen, is the key without one; Ctrl+V pastes; a button copies the result', { timeout: TestLimitMs }, async () => {
  const page = await openPage();
  await enter(page, ['1', '1', '-1', '0']);
  const before = await readScreen(page);
  await selectCells(page, 12, 36, 41);
  assert.equal(await page.evaluate(() => window.zsolveTerminal.getSelection()), 'z = 1');
  await press(page, 'Control+KeyC');
  assert.equal(await clipboardText(page), 'z = 1');
  assert.deepEqual(await readScreen(page), before, 'the screen, the cursor and the keys sent');
  // A click elsewhere ends the selection: Ctrl+C is then the key, which starts a new equation.
  const elsewhere = await cellPoint(page, 20, 10);
  await page.mouse.click(elsewhere.x, elsewhere.y);
  assert.equal(await page.evaluate(() => window.zsolveTerminal.hasSelection()), false);
  await press(page, 'Control+KeyC');
  let screen = await readScreen(page);
  assert.deepEqual(screen.rows, screenOf([...Heading, '  m1 ?']));
  assert.equal(screen.sent, '1\r1\r-1\r0\r\x03');
  // A pasted line end is Enter.
  await page.evaluate((text) => navigator.clipboard.writeText(text), '2\n1\n3\n1\n2\n6\n');
  await press(page, 'Control+KeyV');
  screen = await readScreen(page);
  assert.deepEqual(screen.rows, screenOf([...Heading,
    ...entryLines([['m1', '2'], ['a1', '1'], ['b1', '3'], ['m2', '1'], ['a2', '2'], ['b2', '6']]), '',
    'The equation has an infinity of solutions', ClosingPrompt]));
  // The result in one click, with the keys going on to the terminal after it.
  await page.evaluate(() => navigator.clipboard.writeText(''));
  await page.click('#copy');
  assert.equal(await clipboardText(page), 'The equation has an infinity of solutions');
  assert.equal(await page.evaluate(() => document.getElementById('announce').textContent),
    'Copied The equation has an infinity of solutions');
  assert.equal(await page.evaluate(() => document.activeElement === window.zsolveTerminal.textarea), true);
  // From the keyboard, with nothing selected: Ctrl+Shift+C, which leaves the screen.
  await page.evaluate(() => navigator.clipboard.writeText(''));
  const shown = await readScreen(page);
  await press(page, 'Control+Shift+KeyC');
  assert.equal(await clipboardText(page), 'The equation has an infinity of solutions');
  assert.deepEqual(await readScreen(page), shown);
  await press(page, 'x');
  assert.deepEqual((await readScreen(page)).rows, screenOf([...Heading, '  m1 ?']));
  // The next equation has no result yet: the last one is not copied.
  await page.evaluate(() => navigator.clipboard.writeText(''));
  await press(page, 'Control+Shift+KeyC');
  assert.equal(await clipboardText(page), '');
  await closePage(page);
});

const PhoneViewports = [
  { width: 320, height: 568, isMobile: true, hasTouch: true },
  { width: 375, height: 667, isMobile: true, hasTouch: true },
];
// Firefox's driver emulates no touch screen: the phones' sizes are plain windows there.
const Viewports = [...PhoneViewports, { width: 1920, height: 1080 }, { width: 3840, height: 2160 }]
  .map((viewport) => (BrowserKind === 'chromium' ? viewport : { width: viewport.width, height: viewport.height }));
const Screenshots = ['320x568', '375x667', '1920x1080'];

// Where the terminal's screen is, by xterm.js's geometry, against the window's.
async function geometry(page) {
  return page.evaluate(() => {
    const term = window.zsolveTerminal;
    const box = document.querySelector('#terminal .xterm-screen').getBoundingClientRect();
    const root = document.documentElement;
    const keys = document.getElementById('keys');
    return {
      size: [term.cols, term.rows],
      fontSize: term.options.fontSize,
      screen: { left: box.left, top: box.top, right: box.right, bottom: box.bottom },
      cell: { width: box.width / term.cols, height: box.height / term.rows },
      window: { width: root.clientWidth, height: root.clientHeight },
      scrolls: root.scrollWidth > root.clientWidth || root.scrollHeight > root.clientHeight,
      scale: window.visualViewport ? window.visualViewport.scale : 1,
      keysBottom: keys.hidden ? null : keys.getBoundingClientRect().bottom,
    };
  });
}

function assertAllVisible(shape, what) {
  assert.deepEqual(shape.size, [80, 25], what);
  assert.ok(shape.screen.left >= 0 && shape.screen.top >= 0, `${what}: the top left is on the screen`);
  assert.ok(shape.screen.right <= shape.window.width, `${what}: column 80 is on the screen (${JSON.stringify(shape)})`);
  assert.ok(shape.screen.bottom <= shape.window.height, `${what}: row 25 is on the screen (${JSON.stringify(shape)})`);
  assert.equal(shape.scrolls, false, `${what}: the page does not scroll`);
  assert.equal(shape.scale, 1, `${what}: the page is not zoomed out`);
  if (shape.keysBottom !== null) assert.ok(shape.keysBottom <= shape.window.height, `${what}: the touch keys are on the screen`);
  // A readable cell: the width of a narrow letter at the least.
  assert.ok(shape.cell.width >= 3, `${what}: ${shape.cell.width} px a column`);
}

test('every screen size: all 80 columns and 25 rows visible from 320x568 to 3840x2160, and after a resize', { timeout: TestLimitMs }, async () => {
  if (ScreenshotDir) fs.mkdirSync(ScreenshotDir, { recursive: true });
  const fontSizes = [];
  for (const viewport of Viewports) {
    const what = `${viewport.width}x${viewport.height}`;
    const page = await openPage(viewport);
    await enter(page, ['0', 'i', '1', '1', '1', '1', '0']);
    const shape = await geometry(page);
    assertAllVisible(shape, what);
    fontSizes.push(shape.fontSize);
    if (ScreenshotDir && Screenshots.includes(what)) {
      await page.screenshot({ path: path.join(ScreenshotDir, `${what}.png`) });
    }
    await closePage(page);
  }
  // The font follows the window: the larger, the larger.
  assert.ok(fontSizes[0] <= fontSizes[1] && fontSizes[1] < fontSizes[2] && fontSizes[2] < fontSizes[3],
    `font sizes ${fontSizes}`);
  // A window made smaller takes its screen along.
  const page = await openPage({ width: 1920, height: 1080 });
  await page.setViewport({ width: 400, height: 300 });
  await page.waitForFunction(() =>
    document.querySelector('#terminal .xterm-screen').getBoundingClientRect().right <= document.documentElement.clientWidth);
  assertAllVisible(await geometry(page), '400x300 after 1920x1080');
  await closePage(page);
});

// The middle of an element of the page.
async function middleOf(page, selector) {
  return page.$eval(selector, (element) => {
    const box = element.getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
  });
}

test('touch: a tap on the terminal takes the keyboard there, and the keys below it give the screen that the same keys give', { timeout: TestLimitMs }, async () => {
  // [typed, or the key of the row]
  const steps = [['1'], ['2'], ['3'], [null, 'Home'], ['9'], [null, 'End'], [null, 'ArrowLeft'],
    [null, 'ArrowLeft'], [null, 'ArrowRight'], [null, 'Enter'], ['5'], ['5'], [null, 'Escape'],
    ['7'], [null, 'Enter'], ['1'], [null, 'Enter'], ['-'], ['1'], [null, 'Enter'], ['0'],
    [null, 'Enter'], [null, 'ArrowRight'], ['1'], [null, 'Enter'], [null, 'Escape']];
  // The screen after each key of the row, then after the same keys pressed. The pages are
  // driven one at a time: a tab in the background draws no frames, which touch needs.
  const touched = await openPage(Viewports[1]);
  const terminal = await middleOf(touched, '#terminal');
  await touched.evaluate(() => document.activeElement.blur());
  await touched.touchscreen.tap(terminal.x, terminal.y);
  // The tap took the focus to the terminal, and the keys are shown.
  await touched.waitForFunction(() => document.activeElement === window.zsolveTerminal.textarea);
  await touched.waitForFunction(() => !document.getElementById('keys').hidden);
  const byTouch = [];
  for (const [text, key] of steps) {
    if (text !== null) {
      await type(touched, text);
      continue;
    }
    const button = await middleOf(touched, `#keys [data-key="${key}"]`);
    const sent = await touched.evaluate(() => window.sentBytes.length);
    await touched.touchscreen.tap(button.x, button.y);
    // The click that a tap makes may come after the tap returns.
    await touched.waitForFunction((before) => window.sentBytes.length > before, {}, sent);
    await idle(touched);
    assert.equal(await touched.evaluate(() => document.activeElement === window.zsolveTerminal.textarea), true,
      `the focus stays in the terminal after ${key}`);
    byTouch.push(await readScreen(touched));
  }
  await closePage(touched);
  const keyed = await openPage(Viewports[1]);
  const byKeys = [];
  for (const [text, key] of steps) {
    if (text !== null) {
      await type(keyed, text);
      continue;
    }
    await press(keyed, key);
    byKeys.push(await readScreen(keyed));
  }
  await closePage(keyed);
  for (let i = 0; i < byKeys.length; ++i) assert.deepEqual(byTouch[i], byKeys[i], `after key ${i + 1}`);
  const screen = byTouch[byTouch.length - 1];
  assert.equal(screen.ended, true);
  // 923(7z + 1) = -1(0z + 1)
  assert.equal(screen.rows[14], 'The equation has a unique solution: z = -0.1430119');
});

// The bytes of a session of keys, the same for the same seed: entries that are mostly
// coefficients as people type them, some with a wrong character or an edit among them. ESC
// never comes right after Enter, so that it never ends the run at a closing prompt (the screen
// at a terminal would end there, and the page's would go on to a next run).
function randomSession(seed) {
  let state = seed >>> 0;
  const next = () => { // mulberry32
    state = (state + 0x6d2b79f5) >>> 0;
    let t = Math.imul(state ^ (state >>> 15), state | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const pick = (items) => items[Math.floor(next() * items.length)];
  const digits = () => `${pick('0123456789')}${next() < 0.4 ? pick('0123456789') : ''}`;
  const real = () => `${next() < 0.3 ? '-' : ''}${digits()}${next() < 0.3 ? `${pick('.,')}${digits()}` : ''}`;
  const coefficient = () => pick([real, real, () => `${real()}i`, () => `${real()}${pick('+-')}${digits()}i`,
    () => pick(['i', '-i', '0'])])();
  let text = '';
  const entries = 6 + Math.floor(next() * 10);
  for (let i = 0; i < entries; ++i) {
    let entry = coefficient();
    const roll = next();
    if (roll < 0.1) entry += pick(' x+');
    else if (roll < 0.25) entry += pick(['\x7f', '\x13', '\x1b5', '\x191', '\x1a', '\x03']);
    text += `${entry}\r`;
  }
  return Buffer.from(text, 'latin1');
}

// The session cut after its last Enter that leaves a verdict and the closing prompt at a
// terminal, so that the screens compared hold one; as it is when none does.
function endAtVerdict(bytes) {
  for (let end = bytes.lastIndexOf(13); end > 0; end = bytes.lastIndexOf(13, end - 1)) {
    const cut = bytes.subarray(0, end + 1);
    const screen = referenceScreen(cut.toString('latin1'));
    if (screen.rows[screen.cursor.row] === ClosingPrompt) return cut;
  }
  return bytes;
}

test('30 sessions of random keys leave the screen that the same keys leave at a terminal', { timeout: 4 * TestLimitMs }, async (t) => {
  for (let seed = 1; seed <= 30; ++seed) {
    await t.test(`seed ${seed}`, async () => {
      const keys = keysOfTranscript(endAtVerdict(randomSession(seed)));
      const page = await openPage();
      await pressKeys(page, keys);
      const screen = await assertSameAsTerminal(page, `seed ${seed}`);
      assert.equal(screen.sent, keys.map((key) => key.sends).join(''));
      await closePage(page);
    });
  }
});

// --- What a screen reader is told, and what its browse mode reads. A speech engine is handed a
// live region's text with punctuation off, so the signs, the point and i are told in words.

const Introduction = 'zsolve: first degree complex equations in one variable. ' +
  'It solves m1 times the quantity a1 z plus b1, equals m2 times the quantity a2 z plus b2, ' +
  'for the complex variable z. Type each coefficient as a number, with i for its imaginary ' +
  'part, such as 3, minus 2 point 5 i, or 1 plus 2 i, and press Enter.';
const FirstPrompt = 'Please, enter the equation coefficients: m1 ?';

// Keeps in window.said every text the live region is given from now on.
async function listen(page) {
  await page.evaluate(() => {
    const region = document.getElementById('announce');
    window.said = [];
    new MutationObserver(() => window.said.push(region.textContent.trimEnd()))
      .observe(region, { childList: true, characterData: true, subtree: true });
  });
}

async function lastSaid(page) {
  return page.evaluate(() => window.said[window.said.length - 1]);
}

test('told in words: the sign of each part, the point, i, and the digits after the point one by one', { timeout: TestLimitMs }, async () => {
  const tiny = `0.${'0'.repeat(199)}1`; // 1e-200
  // [entries, z as the screen shows it, as it is told]
  const cases = [
    // (2 - i) / (4 + i) = (7 - 6i) / 17
    [['1', '4+i', '-2+i', '0'], '0.4117647-0.3529412i',
      '0 point 4 1 1 7 6 4 7 minus 0 point 3 5 2 9 4 1 2 i'],
    [['1', '4-i', '-2-i', '0'], '0.4117647+0.3529412i',
      '0 point 4 1 1 7 6 4 7 plus 0 point 3 5 2 9 4 1 2 i'],
    [['1', '1', '12', '0'], '-12', 'minus 12'],
    [['1', 'i', '-1', '0'], '-i', 'minus i'],
    [['2', '1', '-0,5i', '0'], '0.5i', '0 point 5 i'],
    // 10^100 / 10^-200, beyond the digits a fixed-point text is given: the exponent form.
    [['1', tiny, `-1${'0'.repeat(100)}`, '0'], '1.0000000000000001e+300',
      `1 point ${'0 '.repeat(15)}1 times 10 to the power 300`],
  ];
  const page = await openPage();
  await listen(page);
  for (const [entries, shown, told] of cases) {
    await enter(page, entries);
    const screen = await readScreen(page);
    assert.equal(screen.rows[screen.cursor.row - 2], `The equation has a unique solution: z = ${shown}`);
    assert.equal(await lastSaid(page), `The equation has a unique solution: z equals ${told}. ${ClosingPrompt}`);
    // The button and what it copies keep the signs; only what is told has the words.
    assert.equal(await page.$eval('#copy', (button) => button.getAttribute('aria-label')), `Copy the result: z = ${shown}`);
    await page.click('#copy');
    assert.equal(await clipboardText(page), `z = ${shown}`);
    assert.equal(await lastSaid(page), `Copied z equals ${told}`);
    await press(page, 'Enter');
  }
  // A verdict without z is told as it is shown.
  await enter(page, ['2', '1', '3', '1', '2', '5']);
  assert.equal(await lastSaid(page), `The equation has no solution. ${ClosingPrompt}`);
  await closePage(page);
});

test('a refused entry told in words: each sign, letter and bracket a word, an empty entry as "empty"', { timeout: TestLimitMs }, async () => {
  // [typed at m1, as it is told]
  const cases = [
    ['2 + i', '2 plus i'],
    ['', 'empty'],
    ['0', '0'],
    ['-1.25.5', 'minus 1 point 2 5 point 5'],
    ['1,5 i', '1 comma 5 i'],
    ['3x', '3 x'],
    ['(2)*i', 'open bracket 2 close bracket star i'],
  ];
  const page = await openPage();
  await listen(page);
  for (const [typed, told] of cases) {
    await enter(page, [typed]);
    assert.equal(await lastSaid(page), `Refused: ${told}. m1 ?`, JSON.stringify(typed));
  }
  await closePage(page);
});

test('the introduction: told once at load before the first prompt, not for the next equations; the page has its heading', { timeout: TestLimitMs }, async () => {
  const page = await openPage();
  const first = () => page.evaluate(() => document.getElementById('announce').textContent);
  assert.equal(await first(), `${Introduction} ${FirstPrompt}`);
  await listen(page);
  // The next equation, and the next run after ESC, start with the prompt alone.
  await enter(page, ['1', '1', '-1', '0']);
  await press(page, 'x');
  assert.equal(await lastSaid(page), FirstPrompt);
  await enter(page, ['1', '1', '-1', '0']);
  await press(page, 'Escape');
  await press(page, 'Enter');
  assert.equal(await lastSaid(page), FirstPrompt);
  // A reload is a new visit: told again.
  await page.reload();
  await idle(page);
  assert.equal(await first(), `${Introduction} ${FirstPrompt}`);
  const headings = await page.$$('::-p-aria([role="heading"])');
  assert.equal(headings.length, 1);
  assert.deepEqual(await headings[0].evaluate((element) => [element.tagName, element.textContent]),
    ['H1', 'zsolve: first degree complex equations in one variable']);
  await closePage(page);
});

// Each row of the terminal's accessibility tree: its text, whether it can take the focus and
// whether it is hidden from the tree.
async function treeRows(page) {
  return page.$$eval('#terminal [role="listitem"]', (items) => items.map((item) => ({
    text: item.textContent.replace(/\u00a0/g, ' ').trimEnd(),
    focusable: item.hasAttribute('tabindex'),
    hidden: item.getAttribute('aria-hidden') === 'true',
  })));
}

test('browse mode: no row takes the focus, a blank row is hidden from the tree, each row with text is an item', { timeout: TestLimitMs }, async () => {
  const page = await openPage();
  const check = async (what) => {
    const screen = await readScreen(page);
    await accessibleRows(page, screen.rows);
    const rows = await treeRows(page);
    assert.deepEqual(rows.map((row) => row.text), screen.rows, what);
    assert.deepEqual(rows.filter((row) => row.focusable), [], `${what}: focusable rows`);
    assert.deepEqual(rows.map((row) => row.hidden), screen.rows.map((text) => text === ''), `${what}: hidden rows`);
    assert.equal((await page.$$('::-p-aria([role="listitem"])')).length,
      screen.rows.filter((text) => text !== '').length, `${what}: the items in the tree`);
  };
  await check('at load');
  await enter(page, ['1', '1', '-1', '0']);
  await check('at the verdict');
  // The rows below the prompt are cleared: hidden again.
  await press(page, 'x');
  await check('at the next equation');
  await closePage(page);
});

test('Ctrl with a key zsolve has no use for goes to the browser; the ones an entry uses stay the terminal\'s', { timeout: TestLimitMs }, async () => {
  const page = await openPage();
  // Whether the page kept each key from the browser, seen after the terminal's own listener and
  // in its phase, as the terminal stops the propagation of a key it takes. The test then keeps
  // the key from the browser itself, so that no dialog opens and nothing reloads. Ctrl+Q is left
  // out: Firefox quits.
  await page.evaluate(() => {
    window.keptFromBrowser = [];
    window.zsolveTerminal.textarea.addEventListener('keydown', (event) => {
      if (event.key === 'Control') return;
      window.keptFromBrowser.push(event.defaultPrevented);
      event.preventDefault();
    }, { capture: true });
  });
  const browserKeys = [...'ABDEFGKLOPRUX'].map((letter) => `Key${letter}`).concat(['Digit4', 'Digit5', 'Digit6', 'Digit7']);
  for (const key of browserKeys) await press(page, `Control+${key}`);
  let screen = await readScreen(page);
  assert.equal(screen.sent, '', 'nothing sent to zsolve');
  assert.deepEqual(screen.rows, screenOf([...Heading, '  m1 ?']));
  assert.deepEqual(await page.evaluate(() => window.keptFromBrowser), browserKeys.map(() => false));
  // 1, 2, Ctrl+S (Backspace), 3, Ctrl+H (Backspace), Ctrl+3 (ESC), 4, Ctrl+8 (Backspace), 5,
  // Ctrl+Z (ignored), Ctrl+Y (as ESC), 6, Ctrl+I (Tab), Ctrl+M (Enter): m1 is "6\t", refused.
  await page.evaluate(() => { window.keptFromBrowser = []; });
  const keys = ['1', '2', 'Control+KeyS', '3', 'Control+KeyH', 'Control+Digit3', '4', 'Control+Digit8', '5',
    'Control+KeyZ', 'Control+KeyY', '6', 'Control+KeyI', 'Control+KeyM'];
  for (const key of keys) await (key.length === 1 ? type(page, key) : press(page, key));
  screen = await readScreen(page);
  assert.equal(screen.sent, '12\x133\b\x1b4\x7f5\x1a\x196\t\r');
  assert.equal(screen.rows[FirstEntryRow + 1], '  m1 ?');
  assert.deepEqual(await page.evaluate(() => window.keptFromBrowser), keys.map((key) => key.startsWith('Control')));
  await closePage(page);
});

test('typing fast: the textarea a screen reader reads holds one key at most, and every key arrives', { timeout: TestLimitMs }, async () => {
  const page = await openPage();
  // What the textarea holds as each key comes (before the page sees it) and once it has typed.
  await page.evaluate(() => {
    const textarea = window.zsolveTerminal.textarea;
    window.longestTyped = 0;
    const measure = () => { window.longestTyped = Math.max(window.longestTyped, textarea.value.length); };
    window.addEventListener('keydown', measure, { capture: true });
    textarea.addEventListener('input', measure, { capture: true });
  });
  // No wait between the keys: as fast as the driver sends them.
  await page.keyboard.type('12345+6i');
  await idle(page);
  assert.equal((await readScreen(page)).rows[FirstEntryRow], '  m1 ? 12345+6i');
  assert.ok(await page.evaluate(() => window.longestTyped) <= 1);
  // Nothing is left for Enter to empty, which a screen reader would read again.
  assert.equal(await page.evaluate(() => window.zsolveTerminal.textarea.value), '');
  await closePage(page);
});

// --- The keyboard's way out of the terminal, zoom, forced colours, a steady load, a short
// window, the controls' size and print.

// A screenshot kept with the others (ZSOLVE_SCREENSHOTS), to be looked at.
function keepScreenshot(name, png) {
  if (!ScreenshotDir) return;
  fs.mkdirSync(ScreenshotDir, { recursive: true });
  fs.writeFileSync(path.join(ScreenshotDir, `${name}.png`), png);
}

// The pixels of a PNG screenshot (8 bits a channel, RGB or RGBA, not interlaced), as
// { width, height, at(x, y) }, at giving the colour as 0xrrggbb.
function decodePng(png) {
  const width = png.readUInt32BE(16);
  const height = png.readUInt32BE(20);
  const channels = { 2: 3, 6: 4 }[png[25]];
  assert.ok(png[24] === 8 && channels && png[28] === 0, 'an 8-bit RGB(A) PNG, not interlaced');
  const chunks = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    if (png.toString('latin1', at + 4, at + 8) === 'IDAT') chunks.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? pixels[y * stride + i - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const corner = y > 0 && i >= channels ? pixels[(y - 1) * stride + i - channels] : 0;
      const paeth = () => {
        const p = left + up - corner;
        const [a, b, c] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - corner)];
        return a <= b && a <= c ? left : b <= c ? up : corner;
      };
      const predicted = [0, left, up, (left + up) >> 1, filter === 4 ? paeth() : 0][filter];
      pixels[y * stride + i] = (line[i] + predicted) & 0xff;
    }
  }
  const at = (x, y) => {
    const i = y * stride + x * channels;
    return (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
  };
  return { width, height, at };
}

// The pixels of the terminal's screen, in device pixels, that differ between two screenshots.
async function differingScreenPixels(page, before, after) {
  const box = await page.$eval('#terminal .xterm-screen', (element) => {
    const rect = element.getBoundingClientRect();
    return { left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom, ratio: devicePixelRatio };
  });
  const [a, b] = [decodePng(before), decodePng(after)];
  let count = 0;
  for (let y = Math.floor(box.top * box.ratio); y < Math.ceil(box.bottom * box.ratio); ++y) {
    for (let x = Math.floor(box.left * box.ratio); x < Math.ceil(box.right * box.ratio); ++x) {
      if (a.at(x, y) !== b.at(x, y)) ++count;
    }
  }
  return count;
}

test('Shift+Tab leaves the terminal and never reaches zsolve: at a result the copy button is reached and used, Shift+Tab from it comes back, and during an entry the keys typed are kept', { timeout: TestLimitMs }, async () => {
  const page = await openPage();
  const focus = () => page.evaluate(() => {
    const element = document.activeElement;
    return element === window.zsolveTerminal.textarea ? 'terminal' : element.id || element.tagName.toLowerCase();
  });
  // The terminal says how to leave it.
  const description = await page.evaluate(() => {
    const ids = (window.zsolveTerminal.textarea.getAttribute('aria-describedby') || '').split(/\s+/);
    return ids.map((id) => document.getElementById(id)?.textContent ?? '').join(' ');
  });
  assert.match(description, /Shift\+Tab leaves the terminal/);
  assert.match(description, /Tab is a key of zsolve/);
  if (BrowserKind === 'chromium') {
    // As the browser gives it to screen readers: the description of the focused textbox.
    const tree = await page.accessibility.snapshot({ interestingOnly: false });
    const focused = (node) => (node.focused ? node : (node.children || []).map(focused).find(Boolean));
    assert.equal(focused(tree)?.description, description);
  }
  await enter(page, ['1', '1', '-1', '0']);
  const result = await readScreen(page);
  assert.equal(result.rows[12], 'The equation has a unique solution: z = 1');
  // At the result: Shift+Tab reaches the copy button, and the result stays.
  await pressKey(page, 'Shift+Tab');
  assert.equal(await focus(), 'copy');
  assert.deepEqual(await readScreen(page), result, 'the screen, the cursor and the keys sent');
  assert.equal(await page.$eval('#copy', (button) => button.hidden), false);
  await page.evaluate(() => navigator.clipboard.writeText(''));
  await pressKey(page, 'Enter');
  assert.equal(await clipboardText(page), 'z = 1');
  assert.equal(await focus(), 'copy', 'a button pressed from the keyboard keeps the focus');
  assert.deepEqual(await readScreen(page), result);
  // Back into the terminal, which goes on from its closing prompt.
  await pressKey(page, 'Shift+Tab');
  assert.equal(await focus(), 'terminal');
  assert.deepEqual(await readScreen(page), result);
  await press(page, 'x');
  let screen = await readScreen(page);
  assert.deepEqual(screen.rows, screenOf([...Heading, '  m1 ?']));
  assert.equal(screen.sent, `${result.sent}x`);
  // Tab stays a key of zsolve: typed into an entry, it is refused with it.
  await press(page, 'Tab');
  await press(page, 'Enter');
  screen = await readScreen(page);
  assert.equal(await focus(), 'terminal');
  assert.equal(screen.rows[FirstEntryRow + 1], '  m1 ?');
  const sent = `${result.sent}x\t\r`;
  assert.equal(screen.sent, sent);
  // During an entry, with no button below, the focus leaves the page (last here, as headless
  // Firefox then leaves its window without focus); Tab into the page comes back to the entry as
  // it was. Firefox starts that Tab from the page's last caret, which must not be the emptied
  // textarea's.
  await type(page, '12');
  await pressKey(page, 'Shift+Tab');
  assert.notEqual(await focus(), 'terminal');
  await pressKey(page, 'Tab');
  assert.equal(await focus(), 'terminal');
  await type(page, '3');
  screen = await readScreen(page);
  assert.equal(screen.rows[FirstEntryRow + 1], '  m1 ? 123');
  assert.equal(screen.sent, `${sent}123`);
  await closePage(page);
});

// The terminal's font size in CSS pixels and in the device's, once the page has fitted the
// screen to its window as it is.
async function fontSizes(page) {
  // The page fits again in the frame after a resize.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  return page.evaluate(() => {
    const css = window.zsolveTerminal.options.fontSize;
    return { css, device: css * devicePixelRatio, ratio: devicePixelRatio };
  });
}

test('browser zoom enlarges the text in proportion, the screen scrolling; a resize at the same zoom fits it again', { timeout: TestLimitMs }, async () => {
  const page = await openPage({ width: 1280, height: 800 });
  const before = await fontSizes(page);
  // 200% zoom, as a browser does it: half the CSS pixels, each twice the device's.
  await page.setViewport({ width: 640, height: 400, deviceScaleFactor: 2 });
  await page.waitForFunction(() => devicePixelRatio === 2);
  const zoomed = await fontSizes(page);
  assert.equal(zoomed.device, 2 * before.device, `${before.device} device pixels at 100%, ${zoomed.device} at 200%`);
  // All 80 columns are still there, beyond the window's edge.
  const shape = await geometry(page);
  assert.deepEqual(shape.size, [80, 25]);
  assert.ok(shape.screen.right > shape.window.width && shape.scrolls, 'the zoomed screen scrolls');
  // Typing at the bottom right of the zoomed screen keeps the cursor's line in the window.
  await enter(page, ['1', '1', '-1', '0']);
  const cursor = await page.evaluate(() => {
    const box = document.querySelector('#terminal .xterm-screen').getBoundingClientRect();
    const buffer = window.zsolveTerminal.buffer.active;
    return { top: box.top + buffer.cursorY * box.height / 25, bottom: box.top + (buffer.cursorY + 1) * box.height / 25 };
  });
  assert.ok(cursor.top >= 0 && cursor.bottom <= shape.window.height, `the cursor's line in view: ${JSON.stringify(cursor)}`);
  // Back to 100%: the size of the load again.
  await page.setViewport({ width: 1280, height: 800, deviceScaleFactor: 1 });
  await page.waitForFunction(() => devicePixelRatio === 1);
  assert.equal((await fontSizes(page)).device, before.device);
  // A window made smaller at the same zoom is fitted again: the text goes down with it.
  await page.setViewport({ width: 640, height: 400, deviceScaleFactor: 1 });
  const smaller = await fontSizes(page);
  assert.ok(smaller.css < before.css / 1.5, `${smaller.css} px in a window of half the size`);
  assertAllVisible(await geometry(page), '640x400 after 1280x800');
  await closePage(page);
});

test('forced colours: the cursor\'s cell stands out as it moves, and nothing kept for screen readers is drawn', { timeout: TestLimitMs }, async () => {
  const forced = await launchBrowser(BrowserKind, { forcedColours: true });
  try {
    const page = await openPage(DesktopViewport, forced);
    assert.equal(await page.evaluate(() => matchMedia('(forced-colors: active)').matches), true);
    await type(page, '12345');
    const cell = await page.evaluate(() => {
      const box = document.querySelector('#terminal .xterm-screen').getBoundingClientRect();
      return (box.width / 80) * (box.height / 25) * devicePixelRatio ** 2;
    });
    await screenDrawn(page);
    const atEnd = await page.screenshot();
    await press(page, 'ArrowLeft');
    await press(page, 'ArrowLeft');
    await screenDrawn(page);
    const moved = await page.screenshot();
    keepScreenshot('forced-colours', moved);
    // The cursor leaves one cell for another: both change all over, not by a line of pixels.
    const changed = await differingScreenPixels(page, atEnd, moved);
    assert.ok(changed >= cell, `${changed} pixels changed by moving the cursor, ${Math.round(cell)} a cell`);
    // What only screen readers have, filled with text that the screen does not show, is not
    // drawn: the screen is the same when it is taken out.
    const Hidden = '.xterm-accessibility-tree > div, .xterm-helper-textarea, .unseen, #leaving, #printout';
    await page.evaluate((selector) => {
      for (const element of document.querySelectorAll(selector)) {
        if (element.tagName === 'TEXTAREA') element.value = 'W'.repeat(80);
        else element.textContent = 'W'.repeat(80);
      }
    }, Hidden);
    const filled = await page.screenshot();
    await page.addStyleTag({ content: `${Hidden} { visibility: hidden !important; }` });
    const without = await page.screenshot();
    assert.equal(await differingScreenPixels(page, filled, without), 0, 'hidden text drawn over the screen');
    await closePage(page);
  } finally {
    await forced.close();
  }
});

test('a steady load: the screen\'s box has its size before the terminal is drawn, and the layout shifts by less than 0.1 on a 4x slower CPU', { timeout: TestLimitMs }, async () => {
  const viewports = [DesktopViewport, { width: 1920, height: 1080 }, Viewports[1], { ...Viewports[1], width: 667, height: 170 }];
  for (const viewport of viewports) {
    const what = `${viewport.width}x${viewport.height}`;
    const page = await browser.newPage(viewport);
    // Where the box and what is below it are as the page's first script is about to run: as
    // they are painted before the terminal is there.
    await page.evaluateOnNewDocument(() => {
      const observer = new MutationObserver(() => {
        if (!document.querySelector('body > script')) return;
        observer.disconnect();
        const place = (id) => {
          const box = document.getElementById(id).getBoundingClientRect();
          return { left: box.left, top: box.top, width: box.width, height: box.height };
        };
        window.firstLayout = { terminal: place('terminal'), below: place('below') };
      });
      observer.observe(document, { childList: true, subtree: true });
    });
    if (BrowserKind === 'chromium') await page.emulateCPUThrottling(4);
    await page.goto(pathToFileURL(PagePath).href);
    await idle(page);
    const { first, last } = await page.evaluate(() => {
      const box = document.getElementById('terminal').getBoundingClientRect();
      const below = document.getElementById('below').getBoundingClientRect();
      return {
        first: window.firstLayout,
        last: {
          terminal: { left: box.left + scrollX, top: box.top + scrollY, width: box.width, height: box.height },
          below: { left: below.left + scrollX, top: below.top + scrollY },
        },
      };
    });
    assert.ok(first, `${what}: the layout before the first script`);
    assert.equal(first.terminal.height > 0 && first.terminal.width > 0, true);
    // Within 2% of the window.
    const near = (a, b, room, name) =>
      assert.ok(Math.abs(a - b) <= 0.02 * room, `${what}: ${name} ${a} before the terminal, ${b} after`);
    near(first.terminal.width, last.terminal.width, viewport.width, 'the box\'s width');
    near(first.terminal.height, last.terminal.height, viewport.height, 'the box\'s height');
    near(first.terminal.left, last.terminal.left, viewport.width, 'the box\'s left');
    near(first.below.top, last.below.top, viewport.height, 'the top of what is below');
    // Chromium measures the layout shift itself.
    if (BrowserKind === 'chromium') {
      const shift = await page.evaluate(() => new Promise((resolve) => {
        new PerformanceObserver((list) => resolve(list.getEntries().reduce((sum, entry) => sum + entry.value, 0)))
          .observe({ type: 'layout-shift', buffered: true });
        setTimeout(() => resolve(0), 500); // no entry: no shift
      }));
      assert.ok(shift < 0.1, `${what}: a layout shift of ${shift}`);
    }
    await page.close();
  }
});

// What is visible of the page, in its CSS pixels: the visual viewport, the cursor's cell, the
// touch keys (null when hidden), and the screen's box.
async function visibleParts(page) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  return page.evaluate(() => {
    const rect = (box) => ({ left: box.left, top: box.top, right: box.right, bottom: box.bottom });
    const view = window.visualViewport;
    const screen = document.querySelector('#terminal .xterm-screen').getBoundingClientRect();
    const buffer = window.zsolveTerminal.buffer.active;
    const width = screen.width / 80;
    const height = screen.height / 25;
    const keys = document.getElementById('keys');
    return {
      fontSize: window.zsolveTerminal.options.fontSize,
      view: { left: view.offsetLeft, top: view.offsetTop, right: view.offsetLeft + view.width, bottom: view.offsetTop + view.height },
      cursor: {
        left: screen.left + buffer.cursorX * width, right: screen.left + (buffer.cursorX + 1) * width,
        top: screen.top + buffer.cursorY * height, bottom: screen.top + (buffer.cursorY + 1) * height,
      },
      keys: keys.hidden ? null : rect(keys.getBoundingClientRect()),
      screen: rect(screen),
    };
  });
}

function assertCursorAndKeysVisible(parts, what) {
  const { view, cursor, keys } = parts;
  const shown = JSON.stringify(parts);
  // A pixel of rounding either way.
  const within = (inner, outer) => inner.top >= outer.top - 1 && inner.bottom <= outer.bottom + 1 &&
    inner.left >= outer.left - 1 && inner.right <= outer.right + 1;
  assert.ok(within(cursor, view), `${what}: the cursor's cell is visible (${shown})`);
  if (keys === null) return;
  assert.ok(within(keys, view), `${what}: the touch keys are visible (${shown})`);
  assert.ok(cursor.bottom <= keys.top + 1, `${what}: the cursor's cell is above the touch keys (${shown})`);
}

test('a window too short for the screen, as a phone on its side with its keyboard open: the font fits the width, the cursor\'s line and the touch keys stay visible, and all of it again once the window is tall', { timeout: TestLimitMs }, async () => {
  const phone = BrowserKind === 'chromium' ? { width: 667, height: 375, isMobile: true, hasTouch: true } : { width: 667, height: 375 };
  const page = await openPage(phone);
  assertAllVisible(await geometry(page), '667x375');
  // The keyboard takes the lower part of the window.
  await page.setViewport({ ...phone, height: 170 });
  let parts = await visibleParts(page);
  assert.ok(parts.fontSize >= 12, `${parts.fontSize} px in 667x170`);
  assert.ok(parts.screen.right <= 667 && parts.screen.left >= 0, 'all 80 columns across the window');
  assertCursorAndKeysVisible(parts, 'the first prompt');
  for (const entry of ['1', '2', '3', '1', '1', '0']) {
    await type(page, entry);
    assertCursorAndKeysVisible(await visibleParts(page), `typing ${entry}`);
    await press(page, 'Enter');
    assertCursorAndKeysVisible(await visibleParts(page), `after ${entry}`);
  }
  const screen = await readScreen(page);
  assert.equal(screen.rows[screen.cursor.row], ClosingPrompt);
  if (ScreenshotDir) keepScreenshot('667x170', await page.screenshot());
  // The keyboard closed: the whole screen again.
  await page.setViewport(phone);
  await visibleParts(page);
  assertAllVisible(await geometry(page), '667x375 after 667x170');
  await closePage(page);
});

test('the controls are as large as the text; an upright phone has its touch keys at its foot and the cursor\'s line larger above them; the screen prints as text', { timeout: TestLimitMs }, async () => {
  let page = await openPage({ width: 3840, height: 2160 });
  await enter(page, ['1', '1', '-1', '0']);
  const sizes = await page.evaluate(() => ({
    screen: window.zsolveTerminal.options.fontSize,
    button: parseFloat(getComputedStyle(document.getElementById('copy')).fontSize),
  }));
  assert.ok(sizes.button >= sizes.screen && sizes.screen > 60, JSON.stringify(sizes));
  await closePage(page);
  if (BrowserKind === 'chromium') {
    // Upright, the keys are at the bottom, larger, within the thumb's reach.
    page = await openPage(Viewports[1]);
    const keys = await page.$eval('#keys', (row) => {
      const box = row.getBoundingClientRect();
      const key = row.querySelector('button').getBoundingClientRect();
      return { bottom: box.bottom, window: document.documentElement.clientHeight, key: key.height };
    });
    assert.ok(Math.abs(keys.bottom - keys.window) <= 1 && keys.key >= 56, JSON.stringify(keys));
    // Between the screen and the keys, its cursor's line and the last one above with text,
    // larger, at the columns around the cursor.
    await type(page, '12');
    const lens = await page.$eval('#lens', (element) => ({
      rows: [...element.children].map((row) => row.textContent.trimEnd()),
      cursor: element.querySelector('.cursor')?.textContent,
      size: parseFloat(getComputedStyle(element).fontSize),
      bottom: element.getBoundingClientRect().bottom,
      keys: document.getElementById('keys').getBoundingClientRect().top,
    }));
    assert.deepEqual(lens.rows, ['Please, enter the equation coeff', '  m1 ? 12']);
    assert.equal(lens.cursor, ' ');
    assert.ok(lens.size >= 2 * (await visibleParts(page)).fontSize && lens.bottom <= lens.keys, JSON.stringify(lens));
    keepScreenshot('375x667-keys', await page.screenshot());
    // Pinch-zoomed, the text is larger on the glass and the size the page set stays; the keys
    // stay at the bottom of what is shown, at their own size.
    const before = await visibleParts(page);
    const session = await page.createCDPSession();
    await session.send('Emulation.setPageScaleFactor', { pageScaleFactor: 2 });
    const zoomed = await visibleParts(page);
    assert.equal(zoomed.fontSize, before.fontSize);
    const { keys: shown, view } = zoomed;
    assert.ok(shown.left >= view.left - 1 && shown.right <= view.right + 1 && Math.abs(shown.bottom - view.bottom) <= 1,
      `the keys at the bottom of what is shown: ${JSON.stringify(zoomed)}`);
    assert.ok(Math.abs((zoomed.keys.bottom - zoomed.keys.top) * 2 - (before.keys.bottom - before.keys.top)) <= 1,
      `the keys' height: ${JSON.stringify([before.keys, zoomed.keys])}`);
    await session.send('Emulation.setPageScaleFactor', { pageScaleFactor: 1 });
    await closePage(page);
  }
  // Printed: the rows of the screen as text, as they are when the page is printed.
  page = await openPage();
  await enter(page, ['1', '1', '-1', '0']);
  const screen = await readScreen(page);
  const text = screen.rows.slice(0, screen.cursor.row + 1).join('\n');
  await page.evaluate(() => {
    window.printed = [];
    const printout = document.getElementById('printout');
    addEventListener('beforeprint', () => window.printed.push(printout.textContent));
    addEventListener('afterprint', () => window.printed.push(printout.textContent));
  });
  await page.pdf();
  assert.deepEqual(await page.evaluate(() => window.printed), [text, '']);
  // Chromium shows the page as printed: the text alone, black on white.
  if (BrowserKind === 'chromium') {
    await page.emulateMediaType('print');
    await page.evaluate(() => dispatchEvent(new Event('beforeprint')));
    const shown = await page.evaluate(() => {
      const printout = document.getElementById('printout');
      const style = getComputedStyle(printout);
      return {
        text: printout.innerText,
        main: getComputedStyle(document.querySelector('main')).display,
        colours: [style.color, getComputedStyle(document.body).backgroundColor],
      };
    });
    assert.deepEqual(shown, { text, main: 'none', colours: ['rgb(0, 0, 0)', 'rgb(255, 255, 255)'] });
    keepScreenshot('print', await page.screenshot());
    await page.emulateMediaType(null);
  }
  await closePage(page);
});

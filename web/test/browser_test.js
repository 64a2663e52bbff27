// zsolve's web page in headless Chromium: real key events into the page's terminal, and the
// screen read back from xterm.js's buffer after each step: the text of every row, the cursor and
// the colours. The inputs of the transcripts are replayed as keys and the screen they leave is
// compared with the one the same keys give at a terminal (tests/main/screen_after_keys).
// Run by web/test/run.sh, which says what the environment must name.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const zlib = require('node:zlib');
const { launchChromium, idle } = require('./chromium');

const PagePath = path.resolve(process.env.ZSOLVE_PAGE);
const ScreenAfterKeys = path.resolve(process.env.ZSOLVE_SCREEN_AFTER_KEYS);
const Transcripts = path.resolve(process.env.ZSOLVE_TRANSCRIPTS);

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

let browser;

before(async () => {
  browser = await launchChromium({ width: 860, height: 560 });
});

after(async () => {
  if (browser) await browser.close();
});

// A page freshly loaded from the file, its first screen drawn. Every byte the terminal sends to
// the program is kept in window.sentBytes.
async function openPage() {
  const page = await browser.context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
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
  await page.keyboard.press(key);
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
  const page = await browser.context.newPage();
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  await page.goto(pathToFileURL(PagePath).href);
  await idle(page);
  assert.deepEqual(requests.filter((url) => !url.startsWith('data:')), [pathToFileURL(PagePath).href]);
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
  await press(page, 'Escape');
  const ended = await readScreen(page);
  assert.equal(ended.ended, true);
  assert.deepEqual(ended.rows, before.rows);
  assert.deepEqual(ended.cursor, before.cursor);
  assert.deepEqual(ended.foreground, before.foreground);
  assert.equal(await page.locator('#ended').innerText(),
    'zsolve has ended. Press any key to run it again.');
  // The key that starts the new run is not typed into it.
  await press(page, 'q');
  let screen = await readScreen(page);
  assert.equal(screen.ended, false);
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
      for (const key of keys) {
        if (key.type !== undefined) await type(page, key.type);
        else await press(page, key.press);
      }
      const screen = await assertSameAsTerminal(page, name);
      assert.equal(screen.sent, keys.map((key) => key.sends).join(''),
        'the bytes the terminal sent for the keys');
      await closePage(page);
    });
  }
});

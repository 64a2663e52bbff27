// What a blind user hears of the web page: Chromium on an X display read by Orca, X key events
// typed at it (xdotool), and the words that Orca gave speech-dispatcher, read from its log. The
// README's session, with a refused entry typed fast before it, then Ctrl+L. Run by
// web/test/screen_reader.sh, which starts the display, the bus, speech-dispatcher and Orca.
'use strict';

const { test, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const { pathToFileURL } = require('node:url');
const puppeteer = require('puppeteer-core');

const PagePath = process.env.ZSOLVE_PAGE;
const SpeechLog = process.env.ZSOLVE_SPEECH_LOG;
// Orca and Chromium starting on a busy machine take a few seconds; a word never said fails here.
const WaitLimitMs = 60000;
const ClosingPrompt = 'ENTER ESC to terminate the program, any other key for new equation';

// Every text speech-dispatcher was given to say, in order, without its markup.
function spoken() {
  let log = '';
  try {
    log = fs.readFileSync(SpeechLog, 'utf8');
  } catch {
    return [];
  }
  const entities = { lt: '<', gt: '>', quot: '"', apos: "'", amp: '&' };
  return [...log.matchAll(/Queueing message \|([\s\S]*?)\| with priority/g)].map((match) =>
    match[1].replace(/<[^>]*>/g, '').replace(/&(lt|gt|quot|apos|amp);/g, (_, name) => entities[name])
      .replace(/\s+/g, ' ').trim());
}

// Until a message from index `from` on is the text given (or matches it); its index.
async function heard(wanted, from = 0) {
  const start = Date.now();
  for (;;) {
    const messages = spoken();
    const at = messages.findIndex((text, i) => i >= from &&
      (wanted instanceof RegExp ? wanted.test(text) : text === wanted));
    if (at >= 0) return at;
    if (Date.now() - start > WaitLimitMs) {
      assert.fail(`never heard ${wanted}; heard from ${from} on: ${JSON.stringify(messages.slice(from))}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

function xdotool(...args) {
  return execFileSync('xdotool', args).toString().trim();
}

let browser;
after(async () => {
  if (browser) await browser.close();
});

test('Orca reads the page: the introduction, each prompt once, a refusal and the verdict in words; fast typing never a word; Ctrl+L to the browser', { timeout: 5 * WaitLimitMs }, async () => {
  const started = Date.now();
  await heard('Screen reader on.');
  const root = process.getuid?.() === 0;
  browser = await puppeteer.launch({
    executablePath: process.env.ZSOLVE_CHROMIUM,
    headless: false,
    defaultViewport: null,
    args: [...(root ? ['--no-sandbox'] : []), '--force-renderer-accessibility', '--no-first-run',
      '--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--window-position=0,0', '--window-size=1000,800'],
  });
  const [page] = await browser.pages();
  const idle = () => page.evaluate(() => window.zsolveIdle());
  const loaded = spoken().length;
  await page.goto(pathToFileURL(PagePath).href);
  await idle();

  // At load: the heading and the form in words, then the first prompt, in one message, before
  // anything else of zsolve's.
  const introduction = await heard(/^zsolve: first degree complex equations in one variable\./, loaded);
  assert.match(spoken()[introduction],
    /m1 times the quantity a1 z plus b1, equals m2 times the quantity a2 z plus b2.* Please, enter the equation coefficients: m1 \?$/);
  assert.ok(!spoken().slice(loaded, introduction).some((text) => text.includes('m1')));

  // The keys go to the page: a click below the terminal gives it the keyboard.
  const chromiumWindow = xdotool('search', '--onlyvisible', '--class', 'chromium').split('\n').pop();
  xdotool('windowfocus', '--sync', chromiumWindow);
  xdotool('mousemove', '500', '700', 'click', '1');
  await page.waitForFunction(() => document.activeElement === window.zsolveTerminal.textarea);
  const focused = spoken().length;

  // A refused entry typed fast, 5 ms a key: Orca echoes each key, and no two keys are ever
  // read together as a word.
  xdotool('type', '--delay', '5', '2 + i');
  await page.waitForFunction(() =>
    window.zsolveTerminal.buffer.active.getLine(7).translateToString(true) === '  m1 ? 2 + i');
  xdotool('key', 'Return');
  await idle();
  const refused = await heard('Refused: 2 plus i. m1 ?', focused);
  // Up to the refusal, each key typed is heard once, as its name, and never two together (as
  // "+ i" or "2 + i"), neither as they are typed nor when Return empties the textarea.
  const typing = spoken().slice(focused, refused);
  const together = typing.filter((text) => /^[2+i ]+$/.test(text) && text.replace(/ /g, '').length > 1);
  assert.deepEqual(together, [], `heard: ${JSON.stringify(typing)}`);
  for (const key of ['2', 'plus', 'i']) {
    assert.equal(typing.filter((text) => text === key).length, 1, `${key} in ${JSON.stringify(typing)}`);
  }

  // The README's session: 0 (refused), then i, 1, 1, 1, 1 and 0.
  const steps = [['0', 'Refused: 0. m1 ?'], ['i', 'a1 ?'], ['1', 'b1 ?'], ['1', 'm2 ?'], ['1', 'a2 ?'],
    ['1', 'b2 ?'],
    ['0', `The equation has a unique solution: z equals minus 0 point 5 plus 0 point 5 i. ${ClosingPrompt}`]];
  let at = refused;
  for (const [key, words] of steps) {
    xdotool('key', key);
    xdotool('key', 'Return');
    await idle();
    at = await heard(words, at + 1);
  }
  // Each told once.
  const told = spoken().slice(introduction);
  for (const words of [spoken()[introduction], 'Refused: 2 plus i. m1 ?', ...steps.map(([, text]) => text)]) {
    assert.equal(told.filter((text) => text === words).length, 1, words);
  }

  // Ctrl+L is the browser's: Orca is in the address bar, and zsolve did not take it, as the
  // closing prompt, which any key of its own would have ended, is still there.
  const before = spoken().length;
  xdotool('key', 'ctrl+l');
  await heard(/Address and search bar/, before);
  const row = (y) => page.evaluate((at) =>
    window.zsolveTerminal.buffer.active.getLine(at).translateToString(true).trimEnd(), y);
  assert.equal(await row(18), ClosingPrompt);
  if (process.env.ZSOLVE_SPEECH_SHOW) console.log(JSON.stringify(spoken(), null, 1));
  console.log(`heard ${spoken().length} messages in ${((Date.now() - started) / 1000).toFixed(1)} s`);
});

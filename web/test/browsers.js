// The browsers installed on the machine, started headless for the page's tests and screenshots
// through puppeteer-core: Chromium over its DevTools protocol, Firefox over WebDriver BiDi. Each
// is found on PATH (or named by ZSOLVE_CHROMIUM, ZSOLVE_FIREFOX); nothing is downloaded.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const Browsers = {
  chromium: { names: ['chromium', 'chromium-browser'], variable: 'ZSOLVE_CHROMIUM', debian: 'chromium' },
  firefox: { names: ['firefox-esr', 'firefox'], variable: 'ZSOLVE_FIREFOX', debian: 'firefox-esr' },
};

function findOnPath(kind) {
  const { names, variable, debian } = Browsers[kind];
  if (process.env[variable]) return process.env[variable];
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not in this folder
      }
    }
  }
  throw new Error(`no ${names[0]} on PATH (Debian: apt-get install ${debian})`);
}

function launchOptions(kind, forcedColours) {
  const executablePath = findOnPath(kind);
  if (kind === 'firefox') {
    return {
      browser: 'firefox',
      executablePath,
      headless: true,
      extraPrefsFirefox: {
        // Lets the tests read the clipboard without the paste prompt a user would see.
        'dom.events.testing.asyncClipboard': true,
        // The page's colours overridden by the system's, as in a high-contrast theme.
        ...(forcedColours ? { 'browser.display.document_color_use': 2 } : {}),
      },
    };
  }
  // Chromium refuses to start as root with its sandbox; users are not root and keep it.
  const root = process.getuid?.() === 0;
  return {
    executablePath,
    headless: true,
    args: [...(root ? ['--no-sandbox'] : []), '--disable-gpu', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  };
}

// One browser of the kind named ('chromium' or 'firefox'), in a fresh profile of its own.
// newPage(viewport) opens a tab of that size, with touch when viewport.hasTouch (Chromium);
// pages may read and write the clipboard. With forcedColours, every page is shown in forced
// colours (high contrast): Firefox's pages by a preference, Chromium's by emulation.
async function launchBrowser(kind, { forcedColours = false } = {}) {
  const browser = await puppeteer.launch(launchOptions(kind, forcedColours));
  if (kind === 'chromium') {
    await browser.defaultBrowserContext().overridePermissions('file://',
      ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  }
  return {
    kind,
    browser,
    async newPage(viewport) {
      const page = await browser.newPage();
      await page.setViewport(viewport);
      if (forcedColours && kind === 'chromium') {
        const session = await page.createCDPSession();
        await session.send('Emulation.setEmulatedMedia', { features: [{ name: 'forced-colors', value: 'active' }] });
      }
      return page;
    },
    close: () => browser.close(),
  };
}

// Until the program on the page has drawn everything and waits for a key.
async function idle(page) {
  await page.evaluate(() => window.zsolveIdle());
}

// A key as "Enter", "ArrowLeft" or with modifiers "Control+KeyS": the modifiers held down
// while the key is pressed.
async function press(page, combination) {
  const keys = combination.split('+');
  const key = keys.pop();
  for (const modifier of keys) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  for (const modifier of keys.reverse()) await page.keyboard.up(modifier);
}

module.exports = { launchBrowser, idle, press };

// The Chromium installed on the machine, started headless for the page's tests and screenshots:
// found on PATH (or named by ZSOLVE_CHROMIUM), with a fresh profile, nothing downloaded.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

function findChromium() {
  if (process.env.ZSOLVE_CHROMIUM) return process.env.ZSOLVE_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not in this folder
      }
    }
  }
  throw new Error('no chromium on PATH (Debian: apt-get install chromium)');
}

// A browser context in a profile of its own; close() ends the browser and removes the profile.
async function launchChromium(viewport) {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'zsolve-web-'));
  // Chromium refuses to start as root with its sandbox; users are not root and keep it.
  const root = process.getuid?.() === 0;
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: findChromium(),
    headless: true,
    chromiumSandbox: !root,
    args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
    viewport,
  });
  return {
    context,
    async close() {
      await context.close();
      fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

// Until the program on the page has drawn everything and waits for a key.
async function idle(page) {
  await page.evaluate(() => window.zsolveIdle());
}

module.exports = { launchChromium, idle };

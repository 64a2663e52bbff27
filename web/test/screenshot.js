// The screenshot of the page in the README (docs/web.png): the session of the README typed as
// keys, then ESC, which leaves the screen and the line that says the program has ended.
//   NODE_PATH=build-web/web/test-driver/node_modules node web/test/screenshot.js \
//     build-web/web/index.html docs/web.png
'use strict';

const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launchBrowser, idle, press } = require('./browsers');

async function main([pagePath, picture]) {
  const browser = await launchBrowser('chromium');
  try {
    const page = await browser.newPage({ width: 820, height: 560 });
    await page.goto(pathToFileURL(path.resolve(pagePath)).href);
    await idle(page);
    for (const entry of ['0', 'i', '1', '1', '1', '1', '0']) {
      await page.keyboard.type(entry);
      await press(page, 'Enter');
      await idle(page);
    }
    await press(page, 'Escape');
    await idle(page);
    await page.screenshot({ path: picture });
  } finally {
    await browser.close();
  }
}

main(process.argv.slice(2)).catch((error) => {
  console.error(error);
  process.exit(1);
});

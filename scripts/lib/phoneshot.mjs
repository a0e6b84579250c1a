// The browser build on a phone held sideways, as the touch tests open it (Chromium's touch
// emulation at 3 pixels per CSS pixel): START tapped, then the whole screen with the on-screen
// controls once they show in play. Writes the PNG named on the command line.
import { writeFileSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';
import { allShown, openPhone, phones, tapAt } from '../../web/harness/phone.mjs';
import { heartCount, titleShown } from '../../web/harness/screens.mjs';
import { serveSite } from '../../web/harness/server.mjs';
import { freshProfile, launch, screenshot } from '../../web/harness/session.mjs';

async function waitForScreen(page, seen, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const shot = await screenshot(page);
    if (seen(shot)) return shot;
    if (Date.now() > end) throw new Error('the screen looked for did not come');
    await sleep(100);
  }
}

const site = await serveSite();
const profile = freshProfile();
const browser = await launch(profile.dir);
try {
  const session = { browser, site };
  const { page } = await openPhone(session, phones.landscape);
  const title = await waitForScreen(page, titleShown);
  await tapAt(page, title, 0, 0);
  await waitForScreen(page, (s) => heartCount(s) === 3 && allShown(s));
  writeFileSync(process.argv[2], await page.screenshot({ type: 'png' }));
} finally {
  await browser.close();
  await site.close();
  profile.remove();
}

// Saves the browser build's title screen at a given size as a PNG file, for the desktop test
// that compares it with the desktop game's:  node capture-title.mjs OUT.png WIDTH HEIGHT
import { writeFileSync } from 'node:fs';
import { titleShown } from '../harness/screens.mjs';
import { serveSite } from '../harness/server.mjs';
import { freshProfile, launch, openGame, waitForScreen } from '../harness/session.mjs';

const [out, width, height] = [process.argv[2], Number(process.argv[3]), Number(process.argv[4])];
const site = await serveSite();
const profile = freshProfile();
const browser = await launch(profile.dir, width, height);
try {
  const { page } = await openGame(browser, site.url);
  const shot = await waitForScreen(page, 'title', titleShown);
  if (!titleShown(shot)) throw new Error('the browser shows no title screen');
  writeFileSync(out, shot.png);
} finally {
  await browser.close();
  await site.close();
  profile.remove();
}

// What the tests add to the browser harness (web/harness/): a session for a test file, set up
// before its tests and taken down after them, and the checks several of them make.
import assert from 'node:assert/strict';
import { after, before } from 'node:test';
import { pageMovement } from '../harness/phone.mjs';
import { serveSite } from '../harness/server.mjs';
import { freshProfile, launch } from '../harness/session.mjs';

// For a test file: the site served, a fresh profile and a browser on it for its tests, all
// removed after them. restart() closes the browser and opens another on the same profile.
// `siteOptions` go to serveSite, such as the headers a host sends.
export function browserSession(siteOptions) {
  const session = {
    async restart() {
      await session.browser.close();
      session.browser = await launch(session.profile.dir);
    },
  };
  before(async () => {
    session.site = await serveSite(undefined, siteOptions);
    session.profile = freshProfile();
    session.browser = await launch(session.profile.dir);
  });
  after(async () => {
    await session.browser?.close();
    await session.site?.close();
    session.profile?.remove();
  });
  return session;
}

// The page never scrolled or zoomed, and let the browser act on no touch of the picture.
export async function assertPageStill(page) {
  assert.deepEqual(await pageMovement(page), {
    scroll: [0, 0],
    scale: 1,
    moved: [],
    letThrough: [],
    page: ['none', 'none', 'none'],
  });
}

// The player's table in the browser's storage: two tabs saving one after the other, and a tab
// closed or reloaded the moment a name is entered.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { playToNaming, showTableRows, storedTable } from '../harness/game.mjs';
import { sameRow, tablesDiffer } from '../harness/screens.mjs';
import { faults, openGame, waitFor, waitForFrames } from '../harness/session.mjs';
import { browserSession } from './browser.mjs';

// Names whose glyphs differ in ink from each other and from the default AAA, as the rows are
// told apart by the ink under each glyph.
const names = { firstTab: 'iii', secondTab: 'www', closed: 'mmm', reloaded: 'lll' };

describe('the stored table', { timeout: 600000 }, () => {
  const session = browserSession();

  it('keeps the records of two tabs that save one after the other', async () => {
    const a = await openGame(session.browser, session.site.url);
    const b = await openGame(session.browser, session.site.url);

    await a.page.bringToFront();
    await playToNaming(a.page, 'tabs-a', names.firstTab);
    await a.page.keyboard.press('Enter');
    await waitFor(() => storedTable(a.page), (t) => t.includes('III'));

    // The second tab read the table before the first one saved.
    await b.page.bringToFront();
    await playToNaming(b.page, 'tabs-b', names.secondTab);
    await b.page.keyboard.press('Enter');
    const stored = await waitFor(() => storedTable(b.page), (t) => t.includes('WWW'));

    // Both tabs show both records, the first without a reload.
    const shownByB = await showTableRows(b.page, 'tabs-b-table');
    await a.page.bringToFront();
    const shownByA = await showTableRows(a.page, 'tabs-a-table');
    assert.ok(!sameRow(shownByB.first, shownByB.second), 'the two new rows look alike');
    assert.ok(!sameRow(shownByB.second, shownByB.last), 'no second new row in the table');
    assert.ok(
      sameRow(shownByA.first, shownByB.first) && sameRow(shownByA.second, shownByB.second),
      'the first tab shows another table than the second',
    );
    await b.page.bringToFront(); // a tab behind another gets no frames
    await b.page.reload();
    await waitForFrames(b.page, b.messages);
    const reloaded = await showTableRows(b.page, 'tabs-reloaded');
    assert.ok(
      sameRow(reloaded.first, shownByB.first) && sameRow(reloaded.second, shownByB.second),
      'a reload shows another table',
    );
    assert.match(stored, /WWW/, 'the second tab did not store its record');
    assert.match(stored, /III/, "the second tab's save lost the first tab's record");
    assert.deepEqual(faults([...a.messages, ...b.messages]), []);
    await a.page.close();
    await b.page.close();
  });

  for (const how of ['closed', 'reloaded']) {
    it(`keeps a record when its tab is ${how} as Enter is pressed`, async () => {
      const game = await openGame(session.browser, session.site.url);
      let { page } = game;
      const shownBefore = await showTableRows(page, `${how}-before`);
      await playToNaming(page, how, names[how]);
      const before = await storedTable(page);
      // A player leaves at once when the page asks to stay while its save is on the way.
      page.on('dialog', (dialog) => dialog.accept());
      await page.keyboard.press('Enter');
      if (how === 'closed') {
        await page.close({ runBeforeUnload: true });
        page = (await openGame(session.browser, session.site.url)).page;
      } else {
        await page.reload();
        await waitForFrames(page, game.messages);
      }
      const upper = names[how].toUpperCase();
      const after = await waitFor(() => storedTable(page), (t) => t.includes(upper));
      const shown = await showTableRows(page, `${how}-table`);
      assert.ok(tablesDiffer(shown, shownBefore), 'the table shows no new record');
      assert.ok(after.includes(upper), `the record is lost: the table was "${before}"`);
      await page.close();
    });
  }
});


// A browser test that hangs: it starts a browser in the engine named, with the display and sound
// server that engine gets, writes the run contained-run gave it (VANTREL_TEST_RUN) to the file
// VANTREL_HUNG_READY names, then waits for ever. contained.test.mjs has it ended at a timeout.
import { writeFileSync } from 'node:fs';
import { freshProfile, launch } from '../harness/session.mjs';

const browser = await launch(freshProfile().dir);
await browser.newPage();
writeFileSync(process.env.VANTREL_HUNG_READY, `${process.env.VANTREL_TEST_RUN}\n`);
setInterval(() => {}, 60000);

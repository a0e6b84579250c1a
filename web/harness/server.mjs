// The browser build served on 127.0.0.1 as a static host would serve it, with what the tests and
// the bench put into its page: scripts of theirs run before the page's own, and the page's
// console lines sent back where the engine gives no console of its own.
import { existsSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { EventEmitter } from 'node:events';

export const sourceDir = fileURLToPath(new URL('../..', import.meta.url));

// VANTREL_SITE names another build's site, such as an older one to compare with.
export const siteDir = process.env.VANTREL_SITE ?? join(sourceDir, 'build-web', 'site');

const types = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// What the page itself reports where the browser gives the tests no console (WebKit): each
// console line and uncaught error, as { type, text }.
export const pageReports = new EventEmitter();

// Runs first in the page, before its own scripts: sends the page's console lines and uncaught
// errors to the server that served it.
export function reportToServer() {
  const report = (type, text) => navigator.sendBeacon('/report', JSON.stringify({ type, text }));
  for (const type of ['log', 'info', 'warn', 'error', 'debug']) {
    const write = console[type].bind(console);
    console[type] = (...args) => {
      report(type, args.map(String).join(' '));
      write(...args);
    };
  }
  window.addEventListener('error', (event) =>
    report('pageerror', String(event.error ?? event.message)),
  );
  window.addEventListener('unhandledrejection', (event) =>
    report('pageerror', String(event.reason)),
  );
}

// The page's address with scripts of a test to run in it before the page's own, at every load
// of it: the server puts them at the top of the page it serves, as a script file of the site, which
// a policy that refuses inline scripts lets in too. That way every engine runs them, WebKit's
// WebDriver having no means of its own.
export function withScripts(url, scripts) {
  if (!scripts.length) return url;
  const address = new URL(url);
  address.searchParams.set('setup', scripts.map((fn) => `(${fn})();`).join('\n'));
  return address.href;
}

// The scripts' file, at an address of its own that carries them.
export const setupScript = '/test-setup.js';

function pageWithScripts(page, address) {
  if (!address.searchParams.get('setup')) return page;
  const text = page.toString('utf8');
  const at = text.search(/<head>/i) + '<head>'.length;
  const script = `<script src="${setupScript}${address.search.replaceAll('&', '&amp;')}"></script>`;
  return Buffer.from(text.slice(0, at) + script + text.slice(at));
}

// A service worker that keeps nothing: a page kept by the site's own worker would be served
// without the scripts a test puts into it, and later pages from the first one's build.
const workerKeepingNothing = Buffer.from('// No offline copy in this test.\n');

// Serves a site's files (the browser build's unless told) as any static host would, with the
// `headers` given on each and the types of `types` (by extension) over the usual ones; resolves
// to the page's address and a close. Takes the page's own reports at /report. Only with
// `offline` does it serve the site's own service worker.
export async function serveSite(dir = siteDir, { offline = false, headers = {}, types: named = {} } = {}) {
  if (!existsSync(join(dir, 'vantrel.wasm')))
    throw new Error(`no browser build in ${dir}: build it with scripts/web --build-only`);
  const server = createServer((request, response) => {
    const address = new URL(request.url, 'http://host');
    if (request.method === 'POST' && address.pathname === '/report') {
      const body = [];
      request.on('data', (data) => body.push(data));
      request.on('end', () => {
        pageReports.emit('report', JSON.parse(Buffer.concat(body).toString()));
        response.writeHead(204).end();
      });
      return;
    }
    const name = address.pathname.replace(/^\/$/, '/index.html');
    let body;
    try {
      if (name.includes('..')) throw new Error('outside the site');
      body =
        name === setupScript
          ? Buffer.from(address.searchParams.get('setup') ?? '')
          : readFileSync(join(dir, name));
    } catch {
      response.writeHead(404, headers).end();
      return;
    }
    if (name === '/index.html') body = pageWithScripts(body, address);
    if (name === '/sw.js' && !offline) body = workerKeepingNothing;
    response.writeHead(200, {
      ...headers,
      'Content-Type': named[extname(name)] ?? types[extname(name)] ?? 'application/octet-stream',
    });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

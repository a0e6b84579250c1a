// Keeps the game's files so that, once loaded, it starts without a network. Each build's files
// live in a cache of their own, named by a stamp of the build that the build writes here with
// each file's SHA-256. A page gets every file from one build:
// - A new worker takes only bytes whose hashes are its own (a host caught between two builds
//   fails its install, which the next check tries again) and keeps all or none of them.
// - It then waits: a page the old worker serves keeps getting the old build's files (the sounds
//   come after the first frame) from the old cache, which lives as long as the old worker.
// - A page that starts while it waits asks it to take over and reloads once it has, before it
//   has fetched anything of the old build; it does so only where no other window is open on the
//   old build. A reload alone would not do it: the browser sends the reload to the old worker,
//   as the page being reloaded is still its client then.
const build = '@VANTREL_BUILD@';
const files = {
@VANTREL_SITE_FILES@
};
const cacheName = `vantrel-${build}`;

const hex = (buffer) =>
  [...new Uint8Array(buffer)].map((byte) => byte.toString(16).padStart(2, '0')).join('');

// The server's copy, past the browser's HTTP cache, which may hold another build's file.
async function fetchChecked(name) {
  const response = await fetch(new Request(name, { cache: 'no-cache' }));
  if (!response.ok) throw new Error(`${name}: ${response.status}`);
  const hash = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
  if (hash !== files[name]) throw new Error(`${name} is not of build ${build}`);
  return response;
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const names = Object.keys(files);
      const responses = await Promise.all(names.map(fetchChecked));
      const cache = await caches.open(cacheName);
      await Promise.all(names.map((name, i) => cache.put(name, responses[i])));
    })(),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys().then((names) =>
      Promise.all(
        names
          .filter((name) => name.startsWith('vantrel-') && name !== cacheName)
          .map((name) => caches.delete(name)),
      ),
    ),
  );
});

// Answers whether it takes over, through the port the page sends.
self.addEventListener('message', (event) => {
  if (event.data !== 'take over' || !event.ports[0]) return;
  event.waitUntil(
    (async () => {
      const windows = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
      const alone = windows.every((client) => client.id === event.source.id);
      if (alone) await self.skipWaiting();
      event.ports[0].postMessage(alone);
    })(),
  );
});

// The site's own files from this build's cache; anything else goes to the network as it would.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  const scope = new URL(self.registration.scope);
  if (event.request.method !== 'GET' || !url.href.startsWith(scope.href)) return;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!Object.hasOwn(files, name)) return;
  event.respondWith(
    caches
      .open(cacheName)
      .then((cache) => cache.match(name))
      .then((kept) => kept ?? fetch(event.request)),
  );
});

// Keeps the game's files so that, once loaded, it starts without a network. Each build's files
// live in a cache of their own, named by a hash of them that the build writes here: a changed
// file makes a new worker, which fetches the whole new set before it takes over and drops the old
// one, so a page never gets the files of two builds.
const build = '@VANTREL_BUILD@';
const files = [@VANTREL_SITE_FILES@];
const cacheName = `vantrel-${build}`;

// All or none: addAll keeps nothing where one file fails to come. The browser's HTTP cache may
// hold an older build's file, so each is asked of the server.
self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(cacheName)
      .then((cache) => cache.addAll(files.map((name) => new Request(name, { cache: 'no-cache' }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(
          names
            .filter((name) => name.startsWith('vantrel-') && name !== cacheName)
            .map((name) => caches.delete(name)),
        ),
      )
      .then(() => self.clients.claim()),
  );
});

// The site's own files from this build's cache; anything else goes to the network as it would.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  const scope = new URL(self.registration.scope);
  if (event.request.method !== 'GET' || !url.href.startsWith(scope.href)) return;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!files.includes(name)) return;
  event.respondWith(
    caches
      .open(cacheName)
      .then((cache) => cache.match(name))
      .then((kept) => kept ?? fetch(event.request)),
  );
});

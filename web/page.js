// The page's own scripts (index.html), in a file of the site so that a host's Content Security
// Policy can let in the site's own scripts and nothing else (README.md).

// Letters typed into the name field reach the game as the field's text, so a real keyboard's
// letter keys must not type them a second time through the game's key events (registered
// later, so this listener runs first).
(function () {
  var field = document.getElementById('name-field');
  ['keydown', 'keypress'].forEach(function (type) {
    window.addEventListener(type, function (event) {
      if (document.activeElement === field && event.keyCode >= 65 && event.keyCode <= 90)
        event.stopImmediatePropagation();
    }, true);
  });
  document.addEventListener('contextmenu', function (event) { event.preventDefault(); });
})();

var Module = {
  canvas: document.getElementById('canvas'),
  print: function (text) { console.log(text); },
  printErr: function (text) { console.warn(text); },
  setStatus: function (text) {
    var status = document.getElementById('status');
    if (status) status.textContent = text;
  },
  // The sounds' folder, made before the game closes its shipped folder to writing, for their
  // package to fill when it comes.
  preRun: [function () { Module.FS_createPath('/', 'assets/soundFX', true, true); }],
};

// Start-up, where it can fail, in the player's words: the page checks for WebGL 2 before it
// downloads anything, fetches the game's files itself so that a failed download is told and not
// thrown, and plays without storage where the browser keeps none, saying so once.
(function () {
  function show(id, what, hint) {
    var box = document.getElementById(id);
    box.querySelector('.what').textContent = what;
    box.querySelector('.hint').textContent = hint;
    box.hidden = false;
    var status = document.getElementById('status');
    if (id === 'trouble' && status) status.remove();
  }

  function fetched(name) {
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status);
      return response.arrayBuffer();
    });
  }

  function failedDownload(error) {
    console.warn('Vantrel: a download failed (' + error + ')');
    show('trouble', "THE GAME'S FILES DID NOT ARRIVE",
         'Check the connection, then reload the page.');
  }

  Module.storageRefused = function () {
    show('note', 'SCORES LAST UNTIL THE PAGE IS CLOSED:',
         'this browser keeps no data for the page.');
    ['pointerdown', 'keydown'].forEach(function (type) {
      window.addEventListener(type, function () {
        document.getElementById('note').hidden = true;
      }, { once: true, capture: true });
    });
  };
  Module.onAbort = function () {
    show('trouble', 'THE GAME STOPPED',
         'Reload the page; if it stops again, try another browser.');
  };

  var probe = document.createElement('canvas').getContext('webgl2');
  if (!probe) {
    show('trouble', 'THIS BROWSER DRAWS NO WEBGL 2',
         'Turn on hardware acceleration in its settings, or open the page in another browser.');
    return;
  }
  var lose = probe.getExtension('WEBGL_lose_context');
  if (lose) lose.loseContext();

  // Each package's bytes, fetched here, for its script to take once.
  var packages = {};
  Module.getPreloadedPackage = function (name) {
    var bytes = packages[name];
    delete packages[name];
    return bytes;
  };

  function runScript(name, then, failed) {
    var script = document.createElement('script');
    script.src = name;
    script.onload = then;
    script.onerror = function () { failed(name); };
    document.body.appendChild(script);
  }

  // The sounds cannot play before the player's first click or key, so the first frame does
  // not wait for them: they come after it, and the game loads them once they are in (a click
  // before then brings the music when they are).
  function fetchSounds() {
    function missing(error) {
      console.warn('Vantrel: the sounds did not arrive, the game plays without them (' +
                   error + ')');
    }
    fetched('vantrel-sounds.data').then(function (bytes) {
      packages['vantrel-sounds.data'] = bytes;
      runScript('vantrel-sounds.js', function () {
        Module.ccall('takeArrivedSounds', null, [], []);
      }, missing);
    }, missing);
  }

  // Playable offline (sw.js): registered after the first frame too, so that its download of
  // the whole site does not hold up the game's own. Each start asks for a new build: the check
  // the browser makes on its own when the page opens is not made every time.
  function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then(function (kept) {
      return kept.update();
    }).catch(function (error) {
      console.warn('Vantrel: no new build of the game was looked for (' + error + ')');
    });
  }

  Module.onRuntimeInitialized = function () {
    document.getElementById('status').remove();
    // The game's first frame runs in the next animation frame, this one in the one after.
    requestAnimationFrame(function () {
      requestAnimationFrame(function () {
        fetchSounds();
        keepForOffline();
      });
    });
  };

  // Compiled as it downloads where the host names its type, as browsers ask; whole otherwise.
  function compiledGame() {
    return fetch('vantrel.wasm').then(function (response) {
      if (!response.ok) throw new Error('vantrel.wasm: ' + response.status);
      var type = (response.headers.get('Content-Type') || '').split(';')[0].trim();
      if (WebAssembly.compileStreaming && type === 'application/wasm')
        return WebAssembly.compileStreaming(response);
      return response.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
    });
  }

  // The WebAssembly compiles while the data package downloads, and the game's script runs as
  // soon as the package is in: it waits for the compiled game only where it needs it.
  var started = false;
  function start() {
    if (started) return;
    started = true;
    var game = compiledGame();
    game.catch(function () {}); // told once, by whichever download fails first
    Module.instantiateWasm = function (imports, receive) {
      game.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) {
          return { instance: instance, module: module };
        });
      }).then(function (made) { receive(made.instance, made.module); }, failedDownload);
      return {};
    };
    fetched('vantrel.data').then(function (bytes) {
      packages['vantrel.data'] = bytes;
      runScript('vantrel.js', function () {}, failedDownload);
    }, failedDownload);
  }

  // A new build that the service worker has kept whole waits for the page's next start: then,
  // before anything of the old build is fetched, it is asked to take over, and the page loads
  // again from it. It declines while another window still plays the old build.
  function startFromTheNewestBuild() {
    if (!('serviceWorker' in navigator)) return start();
    navigator.serviceWorker.getRegistration().then(function (registration) {
      var waiting = registration && registration.waiting;
      if (!waiting) return start();
      // A worker slow to get there leaves the page to start as it is rather than never; it
      // still loads again from the new build once that is in place.
      var notTakenOver = setTimeout(start, 10000);
      waiting.addEventListener('statechange', function () {
        if (waiting.state !== 'activated') return;
        clearTimeout(notTakenOver);
        location.reload();
      });
      var answer = new MessageChannel();
      answer.port1.onmessage = function (event) {
        if (event.data) return;
        clearTimeout(notTakenOver);
        start();
      };
      waiting.postMessage('take over', [answer.port2]);
    }).catch(start);
  }

  startFromTheNewestBuild();
})();

// The player's files live in the browser's IndexedDB: the page gives the game a home folder,
// fills it from there before the game starts and keeps every file the game leaves in it. The
// game decides what it keeps there, as it does under a desktop's home.
//
// A save must survive other tabs of the page and a tab closed at once. So the record is first
// written down on its own, in the same event as the key that saved it, and then placed, under a
// lock every tab takes, in the table as storage holds it by then: any tab that takes the lock
// places whatever records are waiting, in one transaction with the table they go into. The game
// stays synchronous: it places records in its own files, and the page moves those files to and
// from storage around it. A record's game travels with it: written down with the record, kept
// by the game beside the table when it is placed, and stored, or dropped, as its files are.
//
// Where the browser keeps nothing (storage missing, refused or never answering) the game plays
// on with its files in memory and the page says so once.
(function () {
  var home = '/home/web_user';
  var databaseName = 'vantrel';
  var lockName = 'vantrel-player-files';
  // IndexedDB answers in milliseconds; one that has not answered by then may never do.
  var openWait = 3000;

  var db = null;
  var refused = false;
  var savesInFlight = 0;
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(lockName) : null;

  function refuse(error) {
    if (db) db.close();
    db = null;
    if (refused) return;
    refused = true;
    console.warn('Vantrel: this browser keeps no data for the page (' + error +
                 '): scores last until it is closed');
    if (Module['storageRefused']) Module['storageRefused'](String(error));
  }

  // The game's own files lie a few folders below home under short names. A stored name longer
  // or deeper than these bounds is no file of the game's, and the file system would take minutes
  // to make its folders.
  var longestStoredName = 1024;
  var deepestStoredName = 32;

  // A stored name is a path below home with no way out of it, within the bounds above.
  function localPath(key) {
    if (typeof key !== 'string' || key === '' || key[0] === '/') return null;
    if (key.length > longestStoredName) return null;
    var parts = key.split('/', deepestStoredName + 1);
    if (parts.length > deepestStoredName) return null;
    if (parts.some(function (part) { return part === '' || part === '.' || part === '..'; }))
      return null;
    return home + '/' + key;
  }

  // A record as the game saves it: a name of three letters A to Z, as the player types it, a
  // score a game can reach and, where it keeps one, its game's bytes, no larger than the game
  // reads. Anything else on the page's origin may have written the store.
  var largestGame = 1 << 20;
  function isRecord(record) {
    return record !== null && typeof record === 'object' && typeof record.name === 'string' &&
           record.name.length === 3 && /^[A-Z]{3}$/.test(record.name) &&
           Number.isInteger(record.score) && record.score >= 0 && record.score <= 2147483647 &&
           (record.game === undefined ||
            (record.game instanceof Uint8Array && record.game.length <= largestGame));
  }

  // A waiting record's game goes to the game through a file outside home, so never stored.
  var waitingGamePath = '/tmp/vantrel-waiting-game';

  function placeRecord(record) {
    var hasGame = record.game !== undefined && record.game.length > 0;
    if (hasGame) FS.writeFile(waitingGamePath, record.game);
    try {
      Module['ccall']('placeSavedRecord', 'number', ['string', 'number', 'string'],
                      [record.name, record.score, hasGame ? waitingGamePath : '']);
    } finally {
      if (hasGame) FS.unlink(waitingGamePath);
    }
  }

  // Every regular file below home, by its path relative to home.
  function homeFiles() {
    var files = {};
    (function walk(dir, prefix) {
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name;
        var mode = FS.lstat(path).mode;
        if (FS.isDir(mode)) walk(path, prefix + name + '/');
        else if (FS.isFile(mode)) files[prefix + name] = path;
      });
    })(home, '');
    return files;
  }

  function writeFile(path, contents) {
    FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
    FS.writeFile(path, contents);
  }

  // What storage holds that is no file of home and no record is set aside here, a line of JSON
  // for each, cut to a length that still tells what it was: kept for the player or a tool, as a
  // table the game cannot read is, and out of the game's way.
  var setAsidePath = home + '/stored.bad';
  var longestSetAside = 1000;

  function setAside(what, entries) {
    if (entries.length === 0) return;
    var lines = entries.map(function (entry) {
      return shape(entry).slice(0, longestSetAside - 1) + '\n';
    });
    var before = FS.analyzePath(setAsidePath).exists
                     ? FS.readFile(setAsidePath, { encoding: 'utf8' }) : '';
    FS.writeFile(setAsidePath, before + lines.join(''));
    console.warn('Vantrel: set aside ' + entries.length + ' stored ' + what + ' that the game ' +
                 'never makes, in ' + setAsidePath);
  }

  function shape(value) {
    try {
      return JSON.stringify(value) || String(value);
    } catch (error) {
      return String(value);
    }
  }

  // A stored entry under a name that is no file of home, as it is set aside.
  function stray(key, value) {
    var kept = keptText(value);
    return {
      name: String(key).slice(0, 200),
      contents: typeof kept === 'string' ? kept : new TextDecoder().decode(kept),
    };
  }

  // What a damaged entry holds, as far as it can be told: its bytes or text, else its shape.
  function keptText(value) {
    if (value && typeof value.contents === 'string') return value.contents;
    if (value && ArrayBuffer.isView(value.contents))
      return new Uint8Array(value.contents.buffer, value.contents.byteOffset,
                            value.contents.byteLength);
    return shape(value);
  }

  // Makes home hold exactly the stored files. An entry that is not a file's bytes is kept beside
  // its name as NAME.bad, as the game keeps a table it cannot read, and the page goes on without
  // it; one whose name is no file of home is set aside. Only where `tell` is each told on the
  // console, as the page brings the files in twice at the start. Returns whether any was
  // damaged, so that storage is then set right.
  function restoreFiles(keys, values, tell) {
    var stored = {};
    var damaged = [];
    var strays = [];
    keys.forEach(function (key, i) {
      var path = localPath(key);
      if (!path) strays.push(stray(key, values[i]));
      else if (values[i] && values[i].contents instanceof Uint8Array)
        stored[path] = values[i].contents;
      else damaged.push({ path: path, text: keptText(values[i]) });
    });
    var local = homeFiles();
    Object.keys(local).forEach(function (name) {
      if (!(local[name] in stored)) FS.unlink(local[name]);
    });
    Object.keys(stored).forEach(function (path) {
      try {
        writeFile(path, stored[path]);
      } catch (error) {
        damaged.push({ path: path, text: stored[path] });
      }
    });
    damaged.forEach(function (entry) {
      try {
        writeFile(entry.path + '.bad', entry.text);
        if (tell)
          console.warn('Vantrel: the stored ' + entry.path + ' is not a file\'s contents; kept ' +
                       'it as ' + entry.path + '.bad');
      } catch (error) {
        if (tell)
          console.warn('Vantrel: the stored ' + entry.path + ' is not a file\'s contents and ' +
                       'cannot be kept (' + error + ')');
      }
    });
    if (tell) setAside('files', strays);
    return damaged.length > 0 || strays.length > 0;
  }

  // Puts home's files in the store, in place of everything stored before.
  function storeFiles(files, storedKeys) {
    var local = homeFiles();
    Object.keys(local).forEach(function (name) {
      files.put({ contents: FS.readFile(local[name]) }, name);
    });
    storedKeys.forEach(function (key) {
      if (!(key in local)) files.delete(key);
    });
  }

  // Reads everything in the named stores in one transaction; `then` gets {store: {keys, values}}.
  function readAll(transaction, names, then) {
    var read = {};
    var waiting = names.length * 2;
    names.forEach(function (name) {
      var store = transaction.objectStore(name);
      read[name] = {};
      ['keys', 'values'].forEach(function (part) {
        var request = part === 'keys' ? store.getAllKeys() : store.getAll();
        request.onsuccess = function () {
          read[name][part] = request.result;
          if (--waiting === 0) then(read);
        };
      });
    });
  }

  function finished(transaction) {
    return new Promise(function (resolve, reject) {
      transaction.oncomplete = function () { resolve(); };
      transaction.onabort = function () {
        reject(transaction.error || 'the transaction was aborted');
      };
    });
  }

  // Brings home in line with storage, placing every waiting record in the table and storing the
  // result, all in one transaction under the lock. Only the lock's holder touches either.
  function settle() {
    // Records are placed by the game's own code, which runs once the game has started.
    if (!db || !Module['calledRun']) return Promise.resolve();
    var work = function () {
      if (!db) return;
      var transaction;
      try {
        transaction = db.transaction(['files', 'pending'], 'readwrite');
      } catch (error) {
        refuse(error);
        return;
      }
      var wrote = false;
      var failure = null;
      readAll(transaction, ['files', 'pending'], function (read) {
        try {
          var damaged = restoreFiles(read.files.keys, read.files.values, true);
          var records = read.pending.values;
          records.filter(isRecord).forEach(placeRecord);
          setAside('records', records.filter(function (record) { return !isRecord(record); }));
          if (!damaged && read.pending.keys.length === 0) return;
          storeFiles(transaction.objectStore('files'), read.files.keys);
          read.pending.keys.forEach(function (key) {
            transaction.objectStore('pending').delete(key);
          });
          wrote = true;
        } catch (error) {
          failure = error;
          transaction.abort();
        }
      });
      return finished(transaction).then(function () {
        if (wrote && channel) channel.postMessage('stored');
      }, function (error) {
        // A fault of the page's own leaves storage as it was, and usable.
        if (failure)
          console.warn('Vantrel: the stored files could not be brought in (' + failure + ')');
        else refuse(error);
      });
    };
    return navigator.locks ? navigator.locks.request(lockName, work) : Promise.resolve(work());
  }

  // A record the game has just saved, with its game's bytes where it keeps one: written down at
  // once, then placed under the lock.
  Module['storeRecord'] = function (name, score, game) {
    if (!db) return;
    var record = { name: name, score: score };
    if (game && game.length > 0) record.game = game;
    var transaction;
    try {
      transaction = db.transaction('pending', 'readwrite');
      transaction.objectStore('pending').add(record);
      if (transaction.commit) transaction.commit();
    } catch (error) {
      refuse(error);
      return;
    }
    savesInFlight++;
    finished(transaction).then(function () {
      savesInFlight--;
      settle();
    }, function (error) {
      savesInFlight--;
      refuse(error);
    });
  };

  // A tab closed while a record is on its way to storage asks to stay until it is there.
  window.addEventListener('beforeunload', function (event) {
    if (savesInFlight === 0) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // Another tab's save, or a tab coming back, brings the table the next screen reads.
  if (channel) channel.onmessage = function () { settle(); };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'visible') settle();
  });

  function openStorage(done) {
    var answered = false;
    function answer(opened, error) {
      if (answered) {
        if (opened) opened.close();
        return;
      }
      answered = true;
      clearTimeout(timer);
      done(opened, error);
    }
    var timer = setTimeout(function () {
      answer(null, 'IndexedDB did not answer');
    }, openWait);
    if (typeof indexedDB === 'undefined' || !indexedDB) return answer(null, 'no IndexedDB');
    var request;
    try {
      request = indexedDB.open(databaseName, 1);
    } catch (error) {
      return answer(null, error);
    }
    var madeNow = false;
    request.onupgradeneeded = function () {
      request.result.createObjectStore('files');
      request.result.createObjectStore('pending', { autoIncrement: true });
      madeNow = true;
    };
    request.onsuccess = function () {
      if (!madeNow) return answer(request.result);
      takeOverEarlierFiles(request.result, function () { answer(request.result); });
    };
    request.onerror = function (event) {
      event.preventDefault();
      answer(null, request.error);
    };
  }

  // Earlier builds of the page kept the player's folder in Emscripten's IDBFS store, a database
  // named after the folder with each file under its whole path. A store made afresh takes those
  // files over, so that no table is left behind there; the earlier store stays as it was.
  function takeOverEarlierFiles(into, done) {
    var folder = home + '/.local/share/vantrel';
    var request;
    try {
      request = indexedDB.open(folder);
    } catch (error) {
      return done();
    }
    // Where there is none, none is made.
    request.onupgradeneeded = function () { request.transaction.abort(); };
    request.onerror = function (event) {
      event.preventDefault();
      done();
    };
    request.onsuccess = function () {
      var earlier = request.result;
      if (!earlier.objectStoreNames.contains('FILE_DATA')) {
        earlier.close();
        return done();
      }
      readAll(earlier.transaction('FILE_DATA', 'readonly'), ['FILE_DATA'], function (read) {
        earlier.close();
        var transaction = into.transaction('files', 'readwrite');
        read.FILE_DATA.keys.forEach(function (key, i) {
          var value = read.FILE_DATA.values[i];
          if (typeof key === 'string' && key.indexOf(folder + '/') === 0 && value &&
              value.contents instanceof Uint8Array)
            transaction.objectStore('files').put({ contents: value.contents },
                                                 key.slice(home.length + 1));
        });
        finished(transaction).then(done, done);
      });
    };
  }

  function loadFiles(done) {
    try {
      var transaction = db.transaction('files', 'readonly');
      readAll(transaction, ['files'], function (read) {
        restoreFiles(read.files.keys, read.files.values, false);
      });
      finished(transaction).then(done, function (error) {
        refuse(error);
        done();
      });
    } catch (error) {
      refuse(error);
      done();
    }
  }

  // Opened as the script runs, while the WebAssembly is made ready, rather than after it: the
  // first frame waits for the player's table.
  var storageOpened = new Promise(function (resolve) {
    openStorage(function (opened, error) { resolve({ opened: opened, error: error }); });
  });

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    ENV['HOME'] = home;
    FS.mkdirTree(home);
    addRunDependency('player-files');
    storageOpened.then(function (storage) {
      if (!storage.opened) {
        refuse(storage.error);
        removeRunDependency('player-files');
        return;
      }
      db = storage.opened;
      // Another version of the page wants the database: this one lets it go.
      db.onversionchange = function () { refuse('a newer page took the storage'); };
      db.onclose = function () { refuse('the browser closed the storage'); };
      loadFiles(function () { removeRunDependency('player-files'); });
    });
  });
  // Records left waiting by a tab that closed before it could place them.
  Module['postRun'] = Module['postRun'] || [];
  Module['postRun'].push(settle);
})();

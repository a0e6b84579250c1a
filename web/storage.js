// The player's score table lives in the browser's IndexedDB: the folder the game keeps it in is
// filled from there before the game starts and written back after every save. Where the browser
// refuses storage (a private window, blocked site data) the game plays on and says so once.
(function () {
  var folder = '/home/web_user/.local/share/vantrel';
  var refused = false;

  function refuse(error) {
    if (refused) return;
    refused = true;
    console.warn('Vantrel: this browser keeps no data for the page (' + error +
                 '): scores last until it is closed');
  }

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdirTree(folder);
    FS.mount(IDBFS, {}, folder);
    addRunDependency('player-files');
    FS.syncfs(true, function (error) {
      if (error) refuse(error);
      removeRunDependency('player-files');
    });
  });

  Module['storePlayerFiles'] = function () {
    FS.syncfs(false, function (error) {
      if (error) refuse(error);
    });
  };
})();

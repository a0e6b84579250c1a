// What the browser build gives the game's own code in place of the desktop's libraries.
mergeInto(LibraryManager.library, {
  // There are no shared libraries to load: the game's optional ones (the sound libraries whose
  // error output it quiets) are found missing, as on a desktop without them.
  _dlopen_js: function (filename, flag) {
    return 0;
  },

  // Emscripten's GLFW throws here. The browser's key codes already follow the keyboard's layout
  // for letters, so no name is needed: the game then takes the letter of the key code.
  glfwGetKeyName: function (key, scancode) {
    return 0;
  },

  // The two calls of the browser's GLFW that the fullscreen switch needs and that Emscripten
  // leaves out: the monitor's video mode is the screen's, and going fullscreen on it is the
  // browser's fullscreen of the canvas. Leaving that another way (Escape) leaves the game
  // windowed as well.
  glfwGetVideoMode__deps: ['malloc'],
  glfwGetVideoMode: function (monitor) {
    // GLFWvidmode: width, height, red, green and blue bits, refresh rate.
    if (!GLFW.videoMode) GLFW.videoMode = _malloc(24);
    var fields = [screen.width, screen.height, 8, 8, 8, 60];
    for (var i = 0; i < fields.length; i++) HEAP32[(GLFW.videoMode >> 2) + i] = fields[i];
    return GLFW.videoMode;
  },

  glfwSetWindowMonitor: function (winid, monitor, xpos, ypos, width, height, refreshRate) {
    var win = GLFW.WindowFromId(winid);
    if (!win) return;
    var canvas = Module['canvas'];
    if (!GLFW.followsFullscreen) {
      GLFW.followsFullscreen = true;
      document.addEventListener('fullscreenchange', function () {
        if (!document.fullscreenElement) win.monitor = 0;
      });
    }
    win.monitor = monitor;
    if (monitor && !document.fullscreenElement) {
      canvas.requestFullscreen().catch(function () { win.monitor = 0; });
    } else if (!monitor && document.fullscreenElement) {
      document.exitFullscreen();
    }
  },

  // The canvas draws at the size the page gives it, as a desktop window's framebuffer follows the
  // window, with a pixel for each of the screen's pixels it covers: sharp on a screen of several
  // pixels per CSS pixel. It draws no more pixels than a 1920 x 1080 window, so a frame costs no
  // more than the desktop's largest. The browser's GLFW learns the new size from its resize
  // listeners.
  fitCanvasToPage__deps: ['$Browser'],
  fitCanvasToPage: function () {
    var most = 1920 * 1080;
    var ratio = window.devicePixelRatio || 1;
    var box = Module['canvas'].getBoundingClientRect();
    var scale = Math.min(ratio, Math.sqrt(most / (box.width * box.height)));
    var width = Math.round(box.width * scale), height = Math.round(box.height * scale);
    if (width * height > most) {
      width = Math.floor(box.width * scale);
      height = Math.floor(box.height * scale);
    }
    Browser.setCanvasSize(width, height);
    _fitCanvasToPage.ratio = ratio;
  },

  // A change of the pixel ratio alone (the window moved to another screen) need not come with a
  // resize event, nor do all browsers tell it to a media query: it is looked for at each frame.
  followPixelRatio__deps: ['fitCanvasToPage'],
  followPixelRatio: function () {
    if ((window.devicePixelRatio || 1) !== _fitCanvasToPage.ratio) _fitCanvasToPage();
  },

  // Emscripten's GLFW ignores this. A finger that works the screen's buttons (src/web/) places the
  // cursor where it touches, in the window's coordinates, which are the canvas's pixels here.
  glfwSetCursorPos: function (winid, x, y) {
    Browser.mouseX = x;
    Browser.mouseY = y;
  },
});

// Sound that a browser suspends (a page in the background, a phone call) comes back at the next
// click, key or touch, every time: Emscripten's own resume listeners go after their first event.
// Some browsers let a page resume its sound only at the end of a touch.
mergeInto(LibraryManager.library, {
  resumeSoundOnEveryGesture__deps: ['$AL'],
  resumeSoundOnEveryGesture: function () {
    ['mousedown', 'keydown', 'touchstart', 'touchend'].forEach(function (type) {
      window.addEventListener(type, function () {
        for (var id in AL.contexts) {
          var context = AL.contexts[id] && AL.contexts[id].audioCtx;
          if (context && context.state !== 'running' && context.state !== 'closed')
            context.resume();
        }
      }, true);
    });
  },
});

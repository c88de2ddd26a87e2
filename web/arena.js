// The arena page's own script, before the program: it reads the page's
// arguments, shows what stops the page (opened as a file, no WebGL, a venue
// that cannot be fetched, an exception anywhere in the program, the GL
// emulation or our GL layer) in the "Error" box, shows the end of a run over
// the picture, and starts the program (NAME.js) while it fetches the venue's
// package (NAME.data) and then runs its loader (NAME.venue.js).
var Module = (function() {
  var page = document.documentElement.dataset.page;
  var query = new URLSearchParams(window.location.search);
  var screen = document.getElementById('screen');
  var canvas = document.getElementById('canvas');
  var module = {canvas: canvas};
  var stopped = false;

  // The box with the caption "Error", its text and an OK button, over the
  // picture, and the text on the console. The first stop ends the frames.
  function showErrorBox(text) {
    console.error('Error: ' + text);
    var box = document.createElement('div');
    box.className = 'error-box';
    box.setAttribute('role', 'alertdialog');
    var caption = document.createElement('strong');
    caption.textContent = 'Error';
    var body = document.createElement('p');
    body.className = 'error-text';
    body.textContent = text;
    var ok = document.createElement('button');
    ok.textContent = 'OK';
    ok.onclick = function() { box.remove(); };
    box.append(caption, body, ok);
    screen.appendChild(box);
  }
  module.showErrorBox = showErrorBox;

  // A failure outside the program's own boxes: shown once, and the frames
  // stop (the program's state after an exception is not to be trusted).
  function stop(text) {
    if (stopped) return;
    stopped = true;
    if (module.pauseMainLoop) {
      try { module.pauseMainLoop(); } catch (e) {}
    }
    showErrorBox(text);
  }
  module.stop = stop;

  // The end of a run, over the picture: its exit code and how to start again.
  module.showExitCode = function(code) {
    console.log('Exit code ' + code);
    var line = document.getElementById('exit-code');
    if (!line) {
      line = document.createElement('p');
      line.id = 'exit-code';
      line.className = 'run-ended';
      screen.appendChild(line);
    }
    line.textContent = (code == 1 ? 'The run has ended' : 'The program did not start') +
        ' (exit code ' + code + '). Reload the page (F5) to start it again.';
    document.body.dataset.exitCode = String(code);
  };

  window.addEventListener('error', function(event) {
    var what = event.error !== undefined && event.error !== null ? event.error : event.message;
    stop(String(what && what.message !== undefined ? what.message : what));
  });
  window.addEventListener('unhandledrejection', function(event) {
    var what = event.reason;
    stop(String(what && what.message !== undefined ? what.message : what));
  });
  module.onAbort = function(what) { stop('The program stopped: ' + what); };

  // The page's arguments: each known one takes the values listed.
  var known = {fit: ['0', '1'], frames: ['browser', 'timer'], debug: ['0', '1']};
  var bad = [];
  query.forEach(function(value, name) {
    if (known[name] && known[name].indexOf(value) < 0)
      bad.push(name + '=' + value + ' (' + name + ' takes ' + known[name].join(' or ') + ')');
  });
  if (query.get('fit') != '0') document.body.classList.add('fit');
  else document.documentElement.classList.add('own-size');

  function load(src, then) {
    var script = document.createElement('script');
    script.src = src;
    script.async = false;
    script.onload = then || null;
    script.onerror = function() {
      stop(src + ' could not be loaded: write the site again with scripts/package-web.');
    };
    document.body.appendChild(script);
  }

  function webglAvailable() {
    try {
      var probe = document.createElement('canvas');
      return !!(probe.getContext('webgl') || probe.getContext('experimental-webgl'));
    } catch (e) {
      return false;
    }
  }

  if (bad.length) {
    stop('The page\'s address has an argument it does not take: ' + bad.join(', ') + '.');
  } else if (window.location.protocol == 'file:') {
    stop('This page was opened as a file, and a browser does not let a file\'s page read ' +
         'its venue. Serve the site with scripts/serve-web (or any web server) and open the ' +
         'address it prints.');
  } else if (!webglAvailable()) {
    stop('This browser gives the page no WebGL, which the arena needs to draw. Turn on ' +
         'hardware acceleration or WebGL in the browser\'s settings, or try another browser.');
  } else {
    // The program loads while the venue is fetched; it starts once the
    // venue is in its file system (a run dependency holds it until then).
    var arrived = false, holding = false;
    module.preRun = [function() {
      if (arrived) return;
      holding = true;
      module.addRunDependency('venue');
    }];
    load(page + '.js');
    var data = page + '.data';
    fetch(data).then(function(response) {
      if (!response.ok) throw new Error(data + ': ' + response.status + ' ' + response.statusText);
      return response.arrayBuffer();
    }).then(function(bytes) {
      // The loader takes the package from here instead of fetching it again.
      module.getPreloadedPackage = function() { return bytes; };
      load(page + '.venue.js', function() {
        arrived = true;
        if (holding) module.removeRunDependency('venue');
      });
    }, function(error) {
      stop('The venue could not be loaded (' + error.message + '). Write the site again ' +
           'with scripts/package-web, or serve the folder that holds it.');
    });
  }
  return module;
})();

// The page around the game: reads the address's parameters into the program's arguments, keeps the
// save folder in the browser's IndexedDB, holds the one-tab lock, shows the loading bar and the
// messages, and offers the photos as downloads.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const fill = document.getElementById('loading-fill');
  const loadingText = document.getElementById('loading-text');
  const message = document.getElementById('message');
  const DATA = '/data';

  function show(text) {
    loading.hidden = true;
    message.hidden = false;
    message.textContent = text;
  }

  // The address's parameters, by the command line's names: "?seed=1&autoplay&levels=2". Only those
  // that make sense in a page; the program checks their values and says what is wrong as it would
  // on the command line. "trace" takes no file: its lines go to the console.
  const WITH_VALUE = ['seed', 'levels', 'scene', 'start-level', 'fixed-dt', 'frames', 'seconds'];
  const FLAGS = ['autoplay', 'trace'];
  function argumentsFromAddress(search) {
    const args = [];
    for (const [name, value] of new URLSearchParams(search)) {
      if (FLAGS.includes(name)) {
        if (value !== '') return { error: `the parameter ${name} takes no value` };
        args.push(name === 'trace' ? '--trace-console' : '--' + name);
      } else if (WITH_VALUE.includes(name)) {
        args.push('--' + name, value);
      } else {
        return { error: `unknown parameter '${name}'` };
      }
    }
    return { args };
  }

  function webgl2() {
    try {
      const probe = document.createElement('canvas');
      return !!probe.getContext('webgl2');
    } catch (e) {
      return false;
    }
  }

  // The page stays put under a finger: no scroll, zoom or double-tap zoom while playing.
  for (const type of ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'dblclick', 'wheel']) {
    document.addEventListener(type, (e) => { if (e.target === canvas) e.preventDefault(); }, { passive: false });
  }

  function fitCanvas() {
    canvas.style.left = '0px';
    canvas.style.top = '0px';
    canvas.style.width = window.innerWidth + 'px';
    canvas.style.height = window.innerHeight + 'px';
  }
  fitCanvas();
  window.addEventListener('resize', fitCanvas);

  const parsed = argumentsFromAddress(window.location.search);
  let stopped = false;
  let firstFrameAt = null;

  // Saves: every save is followed by a sync to IndexedDB; the end of a run waits for the last one.
  let syncing = Promise.resolve();
  let syncAgain = false;
  let syncBusy = false;
  function syncFiles() {
    if (syncBusy) { syncAgain = true; return syncing; }
    syncBusy = true;
    syncing = new Promise((resolve) => {
      const once = () => FS.syncfs(false, (err) => {
        if (err) console.warn('Saving to the browser\'s storage failed: ' + err);
        if (syncAgain) { syncAgain = false; once(); return; }
        syncBusy = false;
        resolve();
      });
      once();
    });
    return syncing;
  }

  // "Save photos": each PNG the game wrote is offered as a download, with a link kept on screen for
  // browsers that ask first.
  let photosTimer = null;
  function offerDownload(path) {
    const box = document.getElementById('photos');
    let bytes;
    try { bytes = FS.readFile(path); } catch (e) { return; }
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
    a.download = path.split('/').pop();
    a.textContent = a.download;
    box.appendChild(a);
    box.hidden = false;
    a.click();
    clearTimeout(photosTimer);
    photosTimer = setTimeout(() => { box.hidden = true; box.textContent = ''; }, 15000);
  }

  const errors = [];
  const Module = {
    canvas,
    arguments: [],
    noInitialRun: true,
    print: (text) => console.log(text),
    // The program's stderr: its log lines (said as on the desktop) and its messages.
    printErr: (text) => {
      errors.push(text);
      if (text.startsWith('[info]')) console.log(text); else console.warn(text);
    },
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) {
        fill.style.width = (100 * Number(m[1]) / Math.max(1, Number(m[2]))) + '%';
        loadingText.textContent = 'Loading… ' + Math.round(Number(m[1]) / 1048576) + ' / ' +
          Math.round(Number(m[2]) / 1048576) + ' MB';
      }
    },
    locateFile: (path) => path,
    preRun: [],
    // Called by the program.
    shutterRun: {
      syncFiles,
      // Browsers let a page vibrate only once it has been touched.
      vibrate: (ms) => {
        const touched = !navigator.userActivation || navigator.userActivation.hasBeenActive;
        if (navigator.vibrate && touched) navigator.vibrate(ms);
      },
      firstFrame: () => {
        if (firstFrameAt !== null) return;
        firstFrameAt = performance.now();
        loading.hidden = true;
        console.log(JSON.stringify({ page: 'first-frame', ms: Math.round(firstFrameAt) }));
      },
      offerDownload,
      // The run is over (its levels played): the quit save is done; once it is in storage, say so.
      ended: (code) => {
        stopped = true;
        syncFiles().then(() => {
          console.log('{"event":"end"}');
          window.shutterRunEnded = { code };
        });
      },
      refused: (code) => {
        stopped = true;
        show(errors.join('\n') || ('The game stopped (' + code + ').'));
        window.shutterRunEnded = { code };
      },
    },
  };
  window.Module = Module;

  if (parsed.error) {
    show('shutter-run: ' + parsed.error);
    Module.preRun.push(() => { throw new Error(parsed.error); });
    return;
  }
  if (!webgl2()) {
    show('This game needs WebGL 2, which this browser does not offer (or has switched off).\n' +
         'Try a current Chrome, Firefox or Safari, with hardware acceleration on.');
    Module.preRun.push(() => { throw new Error('no WebGL 2'); });
    return;
  }
  Module.arguments = parsed.args.concat(['--data-dir', DATA,
    '--size', Math.max(1, window.innerWidth) + 'x' + Math.max(1, window.innerHeight)]);

  // One tab plays on the save: an exclusive lock, held as long as the page lives, stands in for the
  // desktop's folder lock.
  function takeTabLock() {
    if (!navigator.locks) return Promise.resolve(true);
    return new Promise((resolve) => {
      navigator.locks.request('shutter-run-save', { mode: 'exclusive', ifAvailable: true }, (lock) => {
        if (!lock) { resolve(false); return undefined; }
        resolve(true);
        return new Promise(() => {}); // kept until the page goes
      });
    });
  }

  Module.preRun.push(() => {
    addRunDependency('shutter-run-storage');
    takeTabLock().then((mine) => {
      if (!mine) {
        show('Shutter Run is open in another tab. Play there, or close it and reload this page.');
        return;
      }
      FS.mkdir(DATA);
      FS.mount(IDBFS, {}, DATA);
      FS.syncfs(true, (err) => {
        if (err) console.warn('The browser\'s storage could not be read: ' + err);
        removeRunDependency('shutter-run-storage');
      });
    });
  });
  Module.onRuntimeInitialized = () => {
    loadingText.textContent = 'Starting…';
    setTimeout(() => Module.callMain(Module.arguments), 0);
  };
  window.addEventListener('error', (e) => {
    if (!stopped && message.hidden) show('The game stopped: ' + (e.message || e));
  });
})();

// The page side of the web platform layer: the data folder in IndexedDB, its
// flushes, and the audio that pulls from the game's mixer.
Module.motomergeMount = function(dir) {
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  Module.motomergeSync = {running: false, again: false, flushes: 0, lastFlushMs: 0};
  // The first sync reads the stored folder back; then the game starts.
  FS.syncfs(true, function(err) {
    if (err) console.warn("motomerge: the saved data could not be read back: " + err);
    Module._motomerge_data_ready();
  });
};

// One flush at a time; a change during one is flushed right after it.
Module.motomergeFlush = function() {
  var s = Module.motomergeSync;
  if (!s) return;
  if (s.running) {
    s.again = true;
    return;
  }
  var started = performance.now();
  s.running = true;
  s.again = false;
  FS.syncfs(false, function(err) {
    s.running = false;
    s.flushes++;
    s.lastFlushMs = performance.now() - started;
    if (err) {
      // A temp file that came and went while the flush ran: the next one,
      // at once, stores the folder as it stands now.
      s.failures = (s.failures || 0) + 1;
      if (s.failures > 3) console.warn("motomerge: the data could not be stored: " + err);
      s.again = true;
    } else {
      s.failures = 0;
    }
    if (s.again) Module.motomergeFlush();
  });
};

Module.motomergeStartAudio = function(rate, frames) {
  var AudioCtx = window.AudioContext || window.webkitAudioContext;
  if (!AudioCtx) return;
  var ctx = new AudioCtx({sampleRate: rate});
  var node = ctx.createScriptProcessor(frames, 0, 1);
  node.onaudioprocess = function(e) {
    var out = e.outputBuffer.getChannelData(0);
    var ptr = Module._motomerge_mix(out.length);
    out.set(HEAPF32.subarray(ptr >> 2, (ptr >> 2) + out.length));
  };
  node.connect(ctx.destination);
  Module.motomergeAudio = ctx;
};

// Browsers start sound only from a touch or a click.
Module.motomergeResumeAudio = function() {
  var ctx = Module.motomergeAudio;
  if (ctx && ctx.state !== "running") ctx.resume();
};

// The page's music worker: computes music tracks with the synthesiser module
// (dominoes-synth.js) and hands back their samples as floats, moved rather than copied. Its
// names avoid the module script's own globals (run, ready), which share this scope.
//   in:  {id, track}    out: {id, rate, samples: Float32Array}
'use strict';
let synthReady = false;
let synthWaiting = [];

function synthesise(job) {
  const p = Module._synth_music(job.track) >> 1;
  const n = Module._synth_count();
  const samples = new Float32Array(n);
  for (let i = 0; i < n; i++) samples[i] = HEAP16[p + i] / 32768;
  postMessage({ id: job.id, rate: Module._synth_rate(), samples: samples }, [samples.buffer]);
}

var Module = {
  onRuntimeInitialized: function () {
    synthReady = true;
    synthWaiting.forEach(synthesise);
    synthWaiting = [];
  },
};

onmessage = function (e) {
  if (synthReady) synthesise(e.data);
  else synthWaiting.push(e.data);
};

importScripts('dominoes-synth.js');

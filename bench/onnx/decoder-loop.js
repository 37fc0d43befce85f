'use strict';
// The Cohere decoder loop inside Node alone, for the runner benchmark: the same session, the same
// single-token steps with the caches handed from one run to the next and the scores' best index
// taken, without the runner's pipe. Usage: node decoder-loop.js DECODER.onnx; it prints "ready",
// then answers every line "STEPS FIRST_OFFSET" with the milliseconds those steps took.
const ort = require('onnxruntime-node');
const readline = require('readline');

ort.env.logLevel = 'warning';

async function main() {
  const session = await ort.InferenceSession.create(process.argv[2]);
  const cacheShape = [8, 1, 8, 1024, 128];
  const cacheSize = cacheShape.reduce((a, b) => a * b, 1);
  const cross = new ort.Tensor('float32', new Float32Array(16000), [1, 16000]);
  let k = new ort.Tensor('float32', new Float32Array(cacheSize), cacheShape);
  let v = new ort.Tensor('float32', new Float32Array(cacheSize), cacheShape);
  let token = 7n;
  process.stdout.write('ready\n');
  for await (const line of readline.createInterface({ input: process.stdin })) {
    const [steps, first] = line.trim().split(/\s+/).map(Number);
    const begun = process.hrtime.bigint();
    for (let step = 0; step < steps; step++) {
      const feeds = {
        tokens: new ort.Tensor('int64', BigInt64Array.of(token), [1, 1]),
        in_n_layer_self_k_cache: k,
        in_n_layer_self_v_cache: v,
        n_layer_cross_k: cross,
        n_layer_cross_v: cross,
        offset: new ort.Tensor('int64', BigInt64Array.of(BigInt(first + step)), []),
      };
      const out = await session.run(feeds, ['logits', 'out_n_layer_self_k_cache', 'out_n_layer_self_v_cache']);
      if (typeof k.dispose === 'function') { k.dispose(); v.dispose(); }
      k = out.out_n_layer_self_k_cache;
      v = out.out_n_layer_self_v_cache;
      const scores = out.logits.data;
      let best = 0;
      for (let i = 1; i < scores.length; i++) if (scores[i] > scores[best]) best = i;
      token = BigInt(best);
    }
    const elapsed = Number(process.hrtime.bigint() - begun) / 1e6;
    process.stdout.write(`${elapsed}\n`);
  }
}

main().catch((error) => { process.stderr.write(`${error && error.stack ? error.stack : error}\n`); process.exit(1); });

'use strict';
// The ONNX runner: holds ONNX Runtime sessions and named tensors for the application, which
// speaks to it over stdin and stdout. Every message is a little-endian u32 length followed by
// that many bytes: an operation code and its fields (see OnnxRunnerProtocol.h). Requests are
// answered one at a time, in order; a free and a close need no answer. The runner ends when its input ends,
// that is, with the process that started it.

const ort = require('onnxruntime-node');

ort.env.logLevel = 'warning';

const op = { open: 1, put: 2, zeros: 3, run: 4, read: 5, free: 6, close: 7 };
const dtype = { float32: 1, int64: 7 };

const sessions = new Map();
const tensors = new Map();
let nextSession = 1;

class Reader {
  constructor(buffer) { this.buffer = buffer; this.at = 0; }
  u8() { return this.buffer.readUInt8(this.at++); }
  u32() { const v = this.buffer.readUInt32LE(this.at); this.at += 4; return v; }
  i64() { const v = this.buffer.readBigInt64LE(this.at); this.at += 8; return v; }
  str() { const n = this.u32(); const s = this.buffer.toString('utf8', this.at, this.at + n); this.at += n; return s; }
  dims() { const rank = this.u8(); const dims = []; for (let i = 0; i < rank; i++) dims.push(Number(this.i64())); return dims; }
  rest() { return this.buffer.subarray(this.at); }
}

class Writer {
  constructor() { this.parts = []; }
  u8(v) { const b = Buffer.alloc(1); b.writeUInt8(v); this.parts.push(b); return this; }
  u32(v) { const b = Buffer.alloc(4); b.writeUInt32LE(v); this.parts.push(b); return this; }
  i64(v) { const b = Buffer.alloc(8); b.writeBigInt64LE(BigInt(v)); this.parts.push(b); return this; }
  str(s) { const b = Buffer.from(s, 'utf8'); this.u32(b.length); this.parts.push(b); return this; }
  dims(d) { this.u8(d.length); for (const x of d) this.i64(x); return this; }
  bytes(b) { this.parts.push(b); return this; }
}

function send(writer) {
  const length = writer.parts.reduce((total, part) => total + part.length, 0);
  const head = Buffer.alloc(4);
  head.writeUInt32LE(length);
  process.stdout.write(Buffer.concat([head, ...writer.parts], 4 + length));
}

function typeCode(tensor) {
  if (tensor.type === 'float32') return dtype.float32;
  if (tensor.type === 'int64') return dtype.int64;
  throw new Error(`unsupported tensor type ${tensor.type}`);
}

function tensorOf(id) {
  const tensor = tensors.get(id);
  if (!tensor) throw new Error(`no tensor ${id}`);
  return tensor;
}

// The bytes as a typed array wants them: where they lie when they start on an 8-byte boundary of
// their storage (a large frame is laid out so), else copied into storage of their own.
function aligned(bytes) {
  if (bytes.byteOffset % 8 === 0) return { buffer: bytes.buffer, offset: bytes.byteOffset, length: bytes.length };
  const copy = new ArrayBuffer(bytes.length);
  new Uint8Array(copy).set(bytes);
  return { buffer: copy, offset: 0, length: bytes.length };
}

async function handle(frame) {
  const r = new Reader(frame);
  const code = r.u8();
  const ok = () => new Writer().u8(0);
  switch (code) {
    case op.open: {
      const path = r.str();
      // Then the session's options: intra-op threads (0: the runtime's choice) and whether every
      // graph optimisation applies.
      const options = {};
      const threads = r.u32();
      if (threads > 0) options.intraOpNumThreads = threads;
      if (r.u8() === 1) options.graphOptimizationLevel = 'all';
      const session = await ort.InferenceSession.create(path, options);
      const id = nextSession++;
      sessions.set(id, session);
      const w = ok().u32(id).u32(session.inputNames.length);
      for (const name of session.inputNames) w.str(name);
      w.u32(session.outputNames.length);
      for (const name of session.outputNames) w.str(name);
      return w;
    }
    case op.put: {
      const id = r.u32();
      const type = r.u8();
      const dims = r.dims();
      const data = aligned(r.rest());
      if (type === dtype.float32) {
        tensors.set(id, new ort.Tensor('float32', new Float32Array(data.buffer, data.offset, data.length / 4), dims));
      } else if (type === dtype.int64) {
        tensors.set(id, new ort.Tensor('int64', new BigInt64Array(data.buffer, data.offset, data.length / 8), dims));
      }
      else throw new Error(`unsupported tensor type ${type}`);
      return ok();
    }
    case op.zeros: {
      const id = r.u32();
      const dims = r.dims();
      const count = dims.reduce((a, b) => a * b, 1);
      tensors.set(id, new ort.Tensor('float32', new Float32Array(count), dims));
      return ok();
    }
    case op.run: {
      const session = sessions.get(r.u32());
      if (!session) throw new Error('no such session');
      const feeds = {};
      for (let n = r.u32(); n > 0; n--) { const name = r.str(); feeds[name] = tensorOf(r.u32()); }
      const wanted = [];
      for (let n = r.u32(); n > 0; n--) { const name = r.str(); wanted.push([name, r.u32()]); }
      const present = wanted.filter(([name]) => session.outputNames.includes(name));
      const results = await session.run(feeds, present.map(([name]) => name));
      const w = ok().u32(wanted.length);
      for (const [name, id] of wanted) {
        const tensor = results[name];
        if (!tensor) { w.u8(0); continue; }
        tensors.set(id, tensor);
        w.u8(1).u8(typeCode(tensor)).dims(tensor.dims);
      }
      return w;
    }
    case op.read: {
      const tensor = tensorOf(r.u32());
      const data = tensor.data;
      return ok().u8(typeCode(tensor)).dims(tensor.dims)
        .bytes(Buffer.from(data.buffer, data.byteOffset, data.byteLength));
    }
    case op.free: {
      for (let n = r.u32(); n > 0; n--) {
        const id = r.u32();
        const tensor = tensors.get(id);
        tensors.delete(id);
        if (tensor && typeof tensor.dispose === 'function') tensor.dispose();
      }
      return null;
    }
    case op.close: {
      const id = r.u32();
      const session = sessions.get(id);
      sessions.delete(id);
      if (session) await session.release();
      return null;
    }
    default:
      throw new Error(`unknown operation ${code}`);
  }
}

// Frees and closes are sent without an answer; every other request gets one, its error included.
async function answer(frame) {
  const answerless = frame.length > 0 && (frame.readUInt8(0) === op.free || frame.readUInt8(0) === op.close);
  try {
    const reply = await handle(frame);
    if (reply) send(reply);
  } catch (error) {
    if (!answerless) send(new Writer().u8(1).str(String(error && error.message ? error.message : error)));
  }
}

// What has arrived and is not yet a frame: the chunks as they came, and their total. Each frame is
// joined once, when all of it is there, so a large message costs one copy however many chunks
// bring it.
let chunks = [];
let buffered = 0;
let frameLength = -1;  // the length of the frame under way, once its four bytes have come
let queue = Promise.resolve();

// The next `count` buffered bytes, leaving the rest: the first chunk itself when it holds them all,
// else one copy into storage of the frame's own, one byte in, so that a tensor's data (after a
// put's 7 + 8 x rank bytes of fields) starts on an 8-byte boundary and is used where it lies.
function take(count) {
  buffered -= count;
  const first = chunks[0];
  if (first.length >= count) {
    if (first.length === count) chunks.shift();
    else chunks[0] = first.subarray(count);
    return first.subarray(0, count);
  }
  const storage = Buffer.allocUnsafeSlow(count + 1);
  let at = 1;
  let used = 0;
  while (at < count + 1) {
    const chunk = chunks[used];
    const wanted = count + 1 - at;
    if (chunk.length <= wanted) {
      chunk.copy(storage, at);
      at += chunk.length;
      used++;
    } else {
      chunk.copy(storage, at, 0, wanted);
      chunks[used] = chunk.subarray(wanted);
      at += wanted;
    }
  }
  chunks.splice(0, used);
  return storage.subarray(1);
}

function takeFrames() {
  for (;;) {
    if (frameLength < 0) {
      if (buffered < 4) return;
      frameLength = take(4).readUInt32LE(0);
    }
    if (buffered < frameLength) return;
    const frame = frameLength > 0 ? take(frameLength) : Buffer.alloc(0);
    frameLength = -1;
    queue = queue.then(() => answer(frame));
  }
}

process.stdin.on('data', (chunk) => {
  chunks.push(chunk);
  buffered += chunk.length;
  takeFrames();
});
process.stdin.on('end', () => queue.then(() => process.exit(0)));
process.stdin.on('error', () => process.exit(0));
process.stdout.on('error', () => process.exit(0));

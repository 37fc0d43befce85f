#!/usr/bin/python3
"""Writes the small ONNX graphs the ONNX engines' tests run through the real runner.

  encoder.onnx  "audio" [1, N] -> "n_layer_cross_k", "n_layer_cross_v" (the audio, unchanged)
  decoder.onnx  Cohere's decoder inputs and outputs; the next token is scripted by position
                (offset + input length - 1) to spell the sentence given as token ids, then the
                end token; the caches come back with one added at the fed positions' count
  ctc.onnx      "audio_signal" [1, n] -> "logits" [1, 5, V]: the frame ids 7 7 0 7 5 whatever
                the audio (an odd n fails, so that tests can make one chunk fail)

usage: make-onnx-fixture-graphs.py FOLDER ENDTOKEN VOCAB CACHE_SHAPE TOKEN_ID...
"""
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

folder, end_token, vocab = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
cache_shape = [int(d) for d in sys.argv[4].split("x")]
script = [int(t) for t in sys.argv[5:]]
opset = [helper.make_opsetid("", 13)]


def save(graph, name):
    model = helper.make_model(graph, opset_imports=opset, producer_name="pellumar-tests")
    model.ir_version = 7
    onnx.checker.check_model(model)
    onnx.save(model, f"{folder}/{name}")


def const(name, array):
    return helper.make_node("Constant", [], [name], value=numpy_helper.from_array(array, name + "_value"))


# Encoder: the waveform passes through as both cross-attention tensors.
save(helper.make_graph(
    [helper.make_node("Identity", ["audio"], ["n_layer_cross_k"]),
     helper.make_node("Identity", ["audio"], ["n_layer_cross_v"])],
    "encoder",
    [helper.make_tensor_value_info("audio", TensorProto.FLOAT, [1, "n"])],
    [helper.make_tensor_value_info("n_layer_cross_k", TensorProto.FLOAT, [1, "n"]),
     helper.make_tensor_value_info("n_layer_cross_v", TensorProto.FLOAT, [1, "n"])]), "encoder.onnx")

# Decoder: a one-hot table row per position; positions past the script say the end token.
positions = 1024
table = np.zeros((positions, vocab), dtype=np.float32)
table[:, end_token] = 1.0
first = 8  # the prompt's last position
for i, token in enumerate(script):
    table[first + i, :] = 0.0
    table[first + i, token] = 1.0
nodes = [
    const("table", table),
    const("one", np.array(1, dtype=np.int64)),
    const("one_f", np.array(1.0, dtype=np.float32)),
    const("axis0", np.array([0], dtype=np.int64)),
    const("head", np.array([1], dtype=np.int64)),
    const("vocab", np.array([vocab], dtype=np.int64)),
    helper.make_node("Shape", ["tokens"], ["tokens_shape"]),
    helper.make_node("Gather", ["tokens_shape", "one"], ["length"], axis=0),
    helper.make_node("Add", ["offset", "length"], ["end"]),
    helper.make_node("Sub", ["end", "one"], ["position"]),
    helper.make_node("Gather", ["table", "position"], ["row"], axis=0),
    helper.make_node("Unsqueeze", ["length", "axis0"], ["length_1d"]),
    helper.make_node("Concat", ["head", "length_1d", "vocab"], ["logits_shape"], axis=0),
    helper.make_node("Expand", ["row", "logits_shape"], ["logits"]),
    helper.make_node("Add", ["in_n_layer_self_k_cache", "one_f"], ["out_n_layer_self_k_cache"]),
    helper.make_node("Add", ["in_n_layer_self_v_cache", "one_f"], ["out_n_layer_self_v_cache"]),
    # The cross tensors are required inputs of the real decoder; they feed nothing here.
    helper.make_node("Identity", ["n_layer_cross_k"], ["unused_k"]),
    helper.make_node("Identity", ["n_layer_cross_v"], ["unused_v"]),
]
save(helper.make_graph(
    nodes, "decoder",
    [helper.make_tensor_value_info("tokens", TensorProto.INT64, [1, "t"]),
     helper.make_tensor_value_info("in_n_layer_self_k_cache", TensorProto.FLOAT, cache_shape),
     helper.make_tensor_value_info("in_n_layer_self_v_cache", TensorProto.FLOAT, cache_shape),
     helper.make_tensor_value_info("n_layer_cross_k", TensorProto.FLOAT, [1, "n"]),
     helper.make_tensor_value_info("n_layer_cross_v", TensorProto.FLOAT, [1, "n"]),
     helper.make_tensor_value_info("offset", TensorProto.INT64, [])],
    [helper.make_tensor_value_info("logits", TensorProto.FLOAT, [1, "t", vocab]),
     helper.make_tensor_value_info("out_n_layer_self_k_cache", TensorProto.FLOAT, cache_shape),
     helper.make_tensor_value_info("out_n_layer_self_v_cache", TensorProto.FLOAT, cache_shape)]), "decoder.onnx")

# CTC: fixed frame scores; the audio is reshaped to two rows, which an odd length cannot be.
frames = [7, 7, 0, 7, 5]
ctc_vocab = 10
scores = np.zeros((1, len(frames), ctc_vocab), dtype=np.float32)
for t, i in enumerate(frames):
    scores[0, t, i] = 1.0
save(helper.make_graph(
    [const("scores", scores),
     const("zero", np.array(0.0, dtype=np.float32)),
     const("two_rows", np.array([2, -1], dtype=np.int64)),
     helper.make_node("Reshape", ["audio_signal", "two_rows"], ["halves"]),
     helper.make_node("ReduceSum", ["halves"], ["total"], keepdims=0),
     helper.make_node("Mul", ["total", "zero"], ["nothing"]),
     helper.make_node("Add", ["scores", "nothing"], ["logits"])],
    "ctc",
    [helper.make_tensor_value_info("audio_signal", TensorProto.FLOAT, [1, "n"])],
    [helper.make_tensor_value_info("logits", TensorProto.FLOAT, [1, len(frames), ctc_vocab])]), "ctc.onnx")

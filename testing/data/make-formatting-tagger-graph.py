#!/usr/bin/env python3
"""Writes a tiny formatting-tagger graph: each word's scores are a row of a table chosen by the token
id at the word's first piece, so a test decides the tags through the tokenizer's ids.

usage: make-formatting-tagger-graph.py <heads.json> <out.onnx>
heads.json: {"vocabulary": V, "heads": {"punct": [[8 floats] * V], "case": ..., "delete": ..., "brk": ...}}
A head left out of heads.json is left out of the graph's outputs."""
import json
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

heads_path, out_path = sys.argv[1], sys.argv[2]
with open(heads_path) as f:
    heads_file = json.load(f)

inputs = [
    helper.make_tensor_value_info("input_ids", TensorProto.INT64, [1, "n"]),
    helper.make_tensor_value_info("attention_mask", TensorProto.INT64, [1, "n"]),
    helper.make_tensor_value_info("word_index", TensorProto.INT64, [1, "w"]),
]
zero = numpy_helper.from_array(np.array([0], dtype=np.int64), "zero")
nodes = [
    helper.make_node("Squeeze", ["input_ids", "zero"], ["ids"]),
    helper.make_node("Squeeze", ["word_index", "zero"], ["starts"]),
    helper.make_node("Gather", ["ids", "starts"], ["first_ids"], axis=0),
]
initializers = [zero]
outputs = []
for name in ("punct", "case", "delete", "brk"):
    rows = heads_file["heads"].get(name)
    if rows is None:
        continue
    table = np.array(rows, dtype=np.float32)
    initializers.append(numpy_helper.from_array(table, name + "_table"))
    nodes.append(helper.make_node("Gather", [name + "_table", "first_ids"], [name + "_rows"], axis=0))
    nodes.append(helper.make_node("Unsqueeze", [name + "_rows", "zero"], [name]))
    outputs.append(helper.make_tensor_value_info(name, TensorProto.FLOAT, [1, "w", table.shape[1]]))

graph = helper.make_graph(nodes, "formatting_tagger", inputs, outputs, initializers)
model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 13)])
model.ir_version = 7
onnx.checker.check_model(model)
onnx.save(model, out_path)

# Stands in for runtime/onnx-runner/runner.js in the tests of the runner's supervision. It speaks
# the runner's protocol (OnnxRunnerProtocol.h) with made-up tensors: a session with the input "x"
# and the output "y", every output of shape [1, 3] holding 1, 2, 3. The first request of kind
# TRIGGER it answers as MODE says; it then leaves the file "spent" beside the launcher that set
# MODE, so that the runner started after it behaves. MODE and TRIGGER are set by that launcher
# (HostileOnnxRunner.cpp) before it runs this file.
import os
import struct
import sys
import time

OPEN, PUT, ZEROS, RUN, READ, FREE, CLOSE = 1, 2, 3, 4, 5, 6, 7
KINDS = {'open': OPEN, 'put': PUT, 'zeros': ZEROS, 'run': RUN, 'read': READ}

mark = os.path.join(FOLDER, 'spent')  # noqa: F821 (set by the launcher)
source = sys.stdin.buffer
sink = sys.stdout.buffer


def take(count):
    data = source.read(count)
    if len(data) < count:
        sys.exit(0)
    return data


def write(data):
    sink.write(data)
    sink.flush()


def framed(payload):
    return struct.pack('<I', len(payload)) + payload


def text(value):
    data = value.encode()
    return struct.pack('<I', len(data)) + data


def shape(dims):
    return struct.pack('<B', len(dims)) + b''.join(struct.pack('<q', d) for d in dims)


def hang():
    # Only SIGKILL from the supervisor ends this.
    while True:
        time.sleep(3600)


def wanted_outputs(body):
    at = 4  # the session
    inputs = struct.unpack_from('<I', body, at)[0]
    at += 4
    for _ in range(inputs):
        at += 4 + struct.unpack_from('<I', body, at)[0] + 4
    outputs = struct.unpack_from('<I', body, at)[0]
    return outputs


def answer(kind, body, dims=(1, 3)):
    if kind == OPEN:
        return b'\0' + struct.pack('<II', 1, 1) + text('x') + struct.pack('<I', 1) + text('y')
    if kind in (PUT, ZEROS):
        return b'\0'
    if kind == RUN:
        count = wanted_outputs(body)
        return b'\0' + struct.pack('<I', count) + (b'\1\1' + shape(dims)) * count
    if kind == READ:
        return b'\0\1' + shape(dims) + struct.pack('<3f', 1, 2, 3)
    return None


def misbehave(kind, body):
    proper = answer(kind, body)
    if MODE == 'silent':  # noqa: F821
        hang()
    elif MODE == 'header-only':  # noqa: F821
        write(struct.pack('<I', len(proper)))
        hang()
    elif MODE == 'huge-length':  # noqa: F821
        write(struct.pack('<I', 0xFFFFFFFF) + proper)
        hang()
    elif MODE == 'stray':  # noqa: F821
        write(framed(proper) + b'junk')
    elif MODE == 'cut-then-exit':  # noqa: F821
        write(struct.pack('<I', len(proper)) + proper[:len(proper) // 2])
        sys.exit(1)
    elif MODE == 'cut-then-silent':  # noqa: F821
        write(struct.pack('<I', len(proper)) + proper[:len(proper) // 2])
        hang()
    elif MODE.startswith('cut-'):  # noqa: F821
        # An honest length over an answer that stops after its first N bytes.
        write(framed(proper[:int(MODE[4:])]))  # noqa: F821
    elif MODE == 'huge-dims':  # noqa: F821
        write(framed(answer(kind, body, (1 << 62, 1 << 62))))
    elif MODE == 'negative-dims':  # noqa: F821
        write(framed(answer(kind, body, (-1, 3))))
    elif MODE == 'bad-failure':  # noqa: F821
        # A failure whose message claims more bytes than follow.
        write(framed(b'\1' + struct.pack('<I', 1000) + b'abc'))
    elif MODE == 'crash-after':  # noqa: F821
        # Answers, then dies before the next call comes.
        write(framed(proper))
        os._exit(1)
    else:
        raise SystemExit('unknown mode ' + MODE)  # noqa: F821


def main():
    spent = os.path.exists(mark)
    while True:
        length = struct.unpack('<I', take(4))[0]
        body = take(length)
        kind, body = body[0], body[1:]
        if not spent and kind == KINDS[TRIGGER]:  # noqa: F821
            spent = True
            open(mark, 'w').close()
            misbehave(kind, body)
            continue
        reply = answer(kind, body)
        if reply is not None:
            write(framed(reply))


main()

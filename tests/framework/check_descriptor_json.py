#!/usr/bin/env python3
"""Strict JSON check of the descriptor documents DescriptorTest writes.

The file holds pairs of lines: a document, then the hex bytes of its "name".
Each document must parse as JSON (no NaN or Infinity), hold the members in
order and of the right types, and its "name" must decode to those bytes.
"""
import json
import sys

TOP = ["sdkTools", "name", "vendor", "uniqueId", "version", "isInstrument", "mpe",
       "numInputs", "numOutputs", "params", "programs"]
PARAM = ["index", "id", "name", "unit", "kind", "min", "max", "default", "skew", "log",
         "decimals", "choices"]
PROGRAM = ["name", "values"]
NUMBERS = {"sdkTools", "uniqueId", "version", "numInputs", "numOutputs", "index", "min", "max",
           "default", "skew", "decimals"}
STRINGS = {"name", "vendor", "id", "unit", "kind"}
BOOLS = {"isInstrument", "mpe", "log"}


def reject_constant(name):
    raise ValueError("not JSON: " + name)


def is_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool)


def check_object(pairs, members, where):
    keys = [key for key, _ in pairs]
    if keys != members:
        raise ValueError(f"{where}: members {keys}")
    for key, value in pairs:
        if key in NUMBERS and not is_number(value):
            raise ValueError(f"{where}.{key}: not a number")
        if key in STRINGS and not isinstance(value, str):
            raise ValueError(f"{where}.{key}: not a string")
        if key in BOOLS and not isinstance(value, bool):
            raise ValueError(f"{where}.{key}: not a boolean")
    return dict(pairs)


def check_document(text, name_hex, line):
    pairs = json.loads(text, object_pairs_hook=list, parse_constant=reject_constant)
    top = check_object(pairs, TOP, f"line {line}")
    for i, param in enumerate(top["params"]):
        fields = check_object(param, PARAM, f"line {line} params[{i}]")
        if not all(isinstance(c, str) for c in fields["choices"]):
            raise ValueError(f"line {line} params[{i}].choices: not strings")
    for j, program in enumerate(top["programs"]):
        fields = check_object(program, PROGRAM, f"line {line} programs[{j}]")
        if not all(is_number(v) for v in fields["values"]):
            raise ValueError(f"line {line} programs[{j}].values: not numbers")
    if top["name"].encode("utf-8").hex() != name_hex:
        raise ValueError(f"line {line}: name decodes to {top['name']!r}")


def main(path):
    with open(path, "rb") as file:
        lines = file.read().decode("utf-8").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if not lines or len(lines) % 2 != 0:
        print(f"{path}: expected pairs of lines, got {len(lines)} lines")
        return 1
    try:
        for k in range(0, len(lines), 2):
            check_document(lines[k], lines[k + 1], k + 1)
    except ValueError as error:  # json.JSONDecodeError is one too
        print(f"{path}: {error}")
        return 1
    print(f"{path}: {len(lines) // 2} documents are valid JSON")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))

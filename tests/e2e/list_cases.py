"""Lists the cases of end-to-end test files, one "FILE<tab>CASE" line each, for
ctest to register on its own: a failure then names its case.

A class (or module) with a set-up of its own for all its cases stays one
entry, so that an expensive shared fixture is made once. A file that cannot
be loaded is listed whole (case "-"), and running it shows why."""

import importlib.util
import os
import sys
import unittest


def has_shared_setup(case):
    module = sys.modules.get(type(case).__module__)
    return (type(case).setUpClass.__func__ is not unittest.TestCase.setUpClass.__func__
            or hasattr(module, "setUpModule"))


def cases(suite):
    for test in suite:
        if isinstance(test, unittest.TestSuite):
            yield from cases(test)
        else:
            yield test


def listed(path):
    name = os.path.splitext(os.path.basename(path))[0]
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    sys.modules[name] = module
    spec.loader.exec_module(module)
    ids = []
    for case in cases(unittest.defaultTestLoader.loadTestsFromModule(module)):
        if isinstance(case, unittest.loader._FailedTest):
            raise ImportError(case.id())
        klass = type(case).__name__
        entry = klass if has_shared_setup(case) else klass + "." + case._testMethodName
        if entry not in ids:
            ids.append(entry)
    return ids


def main(paths):
    for path in paths:
        sys.path.insert(0, os.path.dirname(os.path.abspath(path)))
        try:
            ids = listed(path)
        except Exception:
            ids = ["-"]
        for case in ids:
            print(path, case, sep="\t")


if __name__ == "__main__":
    main(sys.argv[1:])

"""The contract and validation commands of the built tvw, on real git repositories, compared byte for byte."""

import json
import os
import shutil
import subprocess
import time
import unittest

from support import TVW, RepositoryTest

WS = "workflow/workstreams/001-user-auth"
OPENAPI = b'openapi: 3.1.1\ninfo:\n  title: "User Auth API"\n  version: 0.1.0\npaths: {}\n'
ASYNCAPI = b'asyncapi: 3.0.0\ninfo:\n  title: "User Auth Events"\n  version: 0.1.0\nchannels: {}\noperations: {}\n'
NOT_FOUND_HINT = b". Use a workstream id/name or patch id/name from workflow/workstreams or workflow/patches.\n"


@unittest.skipUnless(TVW, "TVW must name the built program")
class Base(RepositoryTest):
    def setUp(self):
        super().setUp()
        self.tvw("init")
        self.tvw("new", "User Auth")

    def tvw(self, *arguments, cwd=None):
        return super().tvw(*arguments, cwd=cwd, timeout=120)


class ScaffoldAndValidateTest(Base):
    def test_tour(self):
        self.tvw("new", "Billing")
        self.tvw("patch", "new", "fix")
        for word, name, content in (("openapi", b"OpenAPI", OPENAPI), ("asyncapi", b"AsyncAPI", ASYNCAPI)):
            with self.subTest(word=word):
                rel = f"{WS}/contracts/{word}.yaml".encode()
                self.assertOutcome(
                    self.tvw(word, "init", "001"),
                    0,
                    b"Created " + name + b" contract: " + rel + b"\n"
                    b"Next step: edit the contract and run `tvw " + word.encode()
                    + b" validate <workstream-or-path>`.\n",
                )
                self.assertEqual(self.read(rel.decode()), content)
                self.assertFails(self.tvw(word, "init", "001-user-auth"),
                                 b"Contract already exists: " + self.path(rel.decode()).encode())
                self.assertOutcome(self.tvw(word, "validate", "001"), 0,
                                   b"Validated " + name + b" contract: " + rel + b"\n")

        schemas = f"{WS}/contracts/schemas/".encode()
        for name, slug in (("Order Created", b"order-created"), ('say "hi"\\\x01', b"say-hi"), ("Account", b"account")):
            with self.subTest(name=name):
                self.assertOutcome(
                    self.tvw("schema", "new", "001", name),
                    0,
                    b"Created JSON Schema: " + schemas + slug + b".schema.json\n"
                    b"Next step: edit the schema and run `tvw schema validate <workstream-or-path>`.\n",
                )
        document = json.loads(self.read(f"{WS}/contracts/schemas/say-hi.schema.json"))
        self.assertEqual(document["title"], 'Say "hi"\\\x01')
        self.assertEqual(document["$id"], "https://example.com/schemas/user-auth/say-hi.schema.json")
        self.assertOutcome(
            self.tvw("schema", "validate", "001"),
            0,
            b"Validated 3 JSON Schema file(s).\n- " + schemas + b"account.schema.json\n- " + schemas
            + b"order-created.schema.json\n- " + schemas + b"say-hi.schema.json\n",
        )
        self.assertOutcome(
            self.tvw("validate"),
            0,
            b"Repository validation passed.\nWorkstreams checked: 2\nPatches checked: 1\nContracts checked: 5\n",
        )
        self.assertOutcome(self.tvw("validate", "001"), 0,
                           b"Validated workstream: 001-user-auth\nStatus metadata: OK\nContracts checked: 5\n")
        self.assertOutcome(self.tvw("validate", "002"), 0,
                           b"Validated workstream: 002-billing\nStatus metadata: OK\nContracts checked: 0\n")
        for target in ("0001-fix", "0001-fix.md"):
            with self.subTest(target=target):
                self.assertOutcome(self.tvw("validate", target), 0, b"Validated patch: 0001-fix\nStatus metadata: OK\n")
        self.assertFails(self.tvw("validate", "nothing"), b"Tracked item not found: nothing" + NOT_FOUND_HINT[:-1])

    def test_contract_failures(self):
        contract = self.path(WS, "contracts", "openapi.yaml").encode()
        self.assertFails(self.tvw("openapi", "validate", "001"),
                         b"OpenAPI contract not found for workstream `001`. Run `tvw openapi init 001` first.")
        self.assertFails(self.tvw("schema", "validate", "001"), b"No JSON Schema files found for `001`.")
        self.assertFails(self.tvw("schema", "new", "001", "!!!"),
                         b"Schema name must contain at least one letter or digit.")
        self.assertFails(self.tvw("asyncapi", "init", "9"),
                         b"Workstream not found: 9. Use the numeric id or full name from workflow/workstreams/.")
        for content, message in (
            (b"openapi: 2.0.0\ninfo:\n  title: A\n  version: v\n", b"Missing required mapping field `paths` in "),
            (b"openapi: 3.0\ninfo:\n  title: A\n  version: v\npaths: {}\n",
             b"Missing required string field `openapi` in "),
            (b"openapi: '2.0'\ninfo:\n  title: A\n  version: v\npaths: {}\n", b"Expected an OpenAPI 3.x document in "),
            (b"", b"Expected a YAML mapping at the top level in "),
            (b"a: 1\na: 2\n", b"Invalid YAML in "),
        ):
            with self.subTest(content=content):
                self.write(f"{WS}/contracts/openapi.yaml", content)
                expected = message + contract
                if message.startswith(b"Expected an"):
                    expected += b", found `2.0`."
                self.assertFails(self.tvw("openapi", "validate", "001"), expected)
        # A path relative to the working directory wins over the workstream reference.
        sub = self.path("src")
        os.makedirs(os.path.join(sub, "001"))
        self.assertFails(self.tvw("openapi", "validate", "001", cwd=sub), b"Failed to read 001")

    def test_hostile_input_fails_fast(self):
        contract = self.path(WS, "contracts", "openapi.yaml").encode()
        aliases = b"l0: &l0 [x, x, x, x, x, x, x, x, x, x]\n"
        for level in range(1, 9):
            aliases += b"l%d: &l%d [" % (level, level) + b", ".join([b"*l%d" % (level - 1)] * 10) + b"]\n"
        schema = f"{WS}/contracts/schemas/deep.json"
        for relative, content, command, message in (
            (f"{WS}/contracts/openapi.yaml", b"x: " + b"[" * 100_000 + b"]" * 100_000, "openapi",
             b"Invalid YAML in " + contract),
            (f"{WS}/contracts/openapi.yaml", aliases, "openapi", b"Invalid YAML in " + contract),
            (schema, b"[" * 100_000 + b"]" * 100_000, "schema", b"Invalid JSON in " + self.path(schema).encode()),
            (schema, b'{"a":' * 100_000, "schema", b"Invalid JSON in " + self.path(schema).encode()),
        ):
            with self.subTest(content=content[:20], command=command):
                self.write(relative, content)
                began = time.monotonic()
                result = self.tvw(command, "validate", "001")
                elapsed = time.monotonic() - began
                self.assertFails(result, message)
                self.assertLess(elapsed, 10, f"took {elapsed:.2f} s")

    def test_a_large_schema_passes(self):
        items = ",".join('{"name": "item %d", "values": [1, 2.5, true, null]}' % n for n in range(900_000))
        body = ('{"title": "Big", "type": "object", "examples": [' + items + "]}").encode()
        self.assertGreater(len(body), 50_000_000)
        self.write(f"{WS}/contracts/schemas/big.json", body)
        began = time.monotonic()
        result = self.tvw("schema", "validate", "001")
        elapsed = time.monotonic() - began
        self.assertOutcome(result, 0,
                           b"Validated 1 JSON Schema file(s).\n- " + f"{WS}/contracts/schemas/big.json".encode()
                           + b"\n")
        self.assertLess(elapsed, 30, f"took {elapsed:.2f} s")

    def test_racing_scaffolds_write_once(self):
        racers = [
            subprocess.Popen([TVW, "schema", "new", "001", "Order"], cwd=self.repo, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
            for _ in range(8)
        ]
        outcomes = [(racer.wait(timeout=60), racer.stdout.read(), racer.stderr.read()) for racer in racers]
        for racer in racers:
            racer.stdout.close()
            racer.stderr.close()
        self.assertEqual(sorted(code for code, _, _ in outcomes), [0] + [1] * 7)
        schema = self.path(WS, "contracts", "schemas", "order.schema.json").encode()
        exists = b"Contract already exists: " + schema + b"\n"
        self.assertEqual({err for code, _, err in outcomes if code}, {exists})
        self.assertEqual(json.loads(self.read(f"{WS}/contracts/schemas/order.schema.json"))["title"], "Order")

    def test_validation_errors_name_paths_from_the_working_directory(self):
        self.write(f"{WS}/contracts/openapi.yaml", b"openapi: 3.1.1\n")
        message = b"Missing required mapping field `info` in "
        self.assertFails(self.tvw("validate"), message + f"{WS}/contracts/openapi.yaml".encode())
        sub = self.path("src")
        os.mkdir(sub)
        self.assertFails(self.tvw("validate", cwd=sub), message + self.path(WS, "contracts", "openapi.yaml").encode())

        os.remove(self.path(WS, "contracts", "openapi.yaml"))
        os.makedirs(self.path(WS, "contracts", "schemas"))
        self.assertFails(self.tvw("validate"),
                         b"No JSON Schema files found for `" + f"{WS}/contracts/schemas".encode() + b"`.")

    def test_invalid_utf8_names_are_shown_replaced(self):
        odd = os.path.join(self.repo.encode(), b"workflow/workstreams/002-\xff")
        os.makedirs(os.path.join(odd, b"contracts"))
        shutil.copy(self.path(WS, "STATUS.md"), os.path.join(odd, b"STATUS.md"))
        with open(os.path.join(odd, b"contracts/openapi.yaml"), "wb") as out:
            out.write(OPENAPI)
        self.assertFails(
            self.tvw("validate"),
            b"Workstream not found: workflow/workstreams/002-\xef\xbf\xbd/contracts/openapi.yaml. "
            b"Use the numeric id or full name from workflow/workstreams/.",
        )
        os.makedirs(os.path.join(odd, b"contracts/schemas"))
        with open(os.path.join(odd, b"contracts/schemas/x.json"), "wb") as out:
            out.write(b"[1,")
        self.assertFails(
            self.tvw("schema", "validate", "002"),
            b"Invalid JSON in " + self.repo.encode()
            + b"/workflow/workstreams/002-\xef\xbf\xbd/contracts/schemas/x.json",
        )


class LargeRepositoryTest(Base):
    ITEMS = 10_000

    def test_validating_ten_thousand_workstreams(self):
        base = self.path("workflow", "workstreams")
        status = self.read(f"{WS}/STATUS.md")
        schema = b'{"$schema": "https://json-schema.org/draft/2020-12/schema", "title": "S", "type": "object"}\n'
        for number in range(2, self.ITEMS + 1):
            folder = os.path.join(base, f"{number:05d}-item")
            os.makedirs(os.path.join(folder, "contracts", "schemas"))
            for name, content in (("STATUS.md", status), ("contracts/openapi.yaml", OPENAPI),
                                  ("contracts/schemas/a.json", schema), ("contracts/schemas/b.json", schema)):
                with open(os.path.join(folder, name), "wb") as out:
                    out.write(content)
        began = time.monotonic()
        result = self.tvw("validate")
        elapsed = time.monotonic() - began
        self.assertOutcome(
            result,
            0,
            b"Repository validation passed.\nWorkstreams checked: %d\nPatches checked: 0\nContracts checked: %d\n"
            % (self.ITEMS, 3 * (self.ITEMS - 1)),
        )
        # Linear work takes about half a second; a listing per item would not.
        self.assertLess(elapsed, 20, f"tvw validate took {elapsed:.2f} s")


class CommandLineTest(Base):
    def test_refusals_exit_2_and_help_exits_0(self):
        for arguments in (["openapi"], ["asyncapi", "init"], ["schema", "new", "001"], ["validate", "a", "b"]):
            with self.subTest(arguments=arguments):
                result = self.tvw(*arguments)
                self.assertEqual((result.returncode, result.stdout), (2, b""))
                self.assertTrue(result.stderr.endswith(b"\nRun with --help for more information.\n"), result.stderr)
        for arguments in (["openapi", "--help"], ["asyncapi", "validate", "--help"], ["schema", "new", "--help"],
                          ["validate", "--help"]):
            with self.subTest(arguments=arguments):
                result = self.tvw(*arguments)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertIn(b"Usage: tvw " + " ".join(arguments[:-1]).encode(), result.stdout)

    def test_uninitialised(self):
        shutil.rmtree(self.path("workflow"))
        message = b"Repository is not initialized for Tavrin Workflow. Run `tvw init` first."
        for arguments in (["openapi", "init", "1"], ["asyncapi", "validate", "1"], ["schema", "validate", "1"],
                          ["validate"]):
            with self.subTest(arguments=arguments):
                self.assertFails(self.tvw(*arguments), message)


if __name__ == "__main__":
    unittest.main()

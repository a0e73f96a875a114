"""The contract and validation commands of the built tvw, on real git repositories, compared byte for byte."""

import json
import os
import pwd
import resource
import shutil
import subprocess
import unittest

from support import TVW, RepositoryTest

WS = "workflow/workstreams/001-user-auth"
OPENAPI = b'openapi: 3.1.1\ninfo:\n  title: "User Auth API"\n  version: 0.1.0\npaths: {}\n'
ASYNCAPI = b'asyncapi: 3.0.0\ninfo:\n  title: "User Auth Events"\n  version: 0.1.0\nchannels: {}\noperations: {}\n'
NOT_FOUND_HINT = b". Use a workstream id/name or patch id/name from workflow/workstreams or workflow/patches.\n"


def reads():
    """The read calls and bytes read so far by this process and the children it has waited for."""
    with open("/proc/self/io") as accounting:
        fields = dict(line.split(": ") for line in accounting.read().splitlines())
    return int(fields["syscr"]), int(fields["rchar"])


def work_of(run):
    """`run()`'s result, with the read calls and bytes read of the children it
    waited for, and the peak memory (KiB) of any child this process has had."""
    calls, read = reads()
    result = run()
    calls_after, read_after = reads()
    return result, calls_after - calls, read_after - read, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss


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
                result, _, read, peak = work_of(lambda: self.tvw(command, "validate", "001"))
                self.assertFails(result, message)
                # Read once, never expanded: the input's bytes and a little more, in a bounded memory.
                self.assertLess(read, len(content) + 1_000_000)
                self.assertLess(peak, 256 * 1024, f"peak memory {peak} KiB")

    def test_a_large_schema_passes(self):
        items = ",".join('{"name": "item %d", "values": [1, 2.5, true, null]}' % n for n in range(900_000))
        body = ('{"title": "Big", "type": "object", "examples": [' + items + "]}").encode()
        self.assertGreater(len(body), 50_000_000)
        self.write(f"{WS}/contracts/schemas/big.json", body)
        result, _, read, peak = work_of(lambda: self.tvw("schema", "validate", "001"))
        self.assertOutcome(result, 0,
                           b"Validated 1 JSON Schema file(s).\n- " + f"{WS}/contracts/schemas/big.json".encode()
                           + b"\n")
        # Read once and looked at only at its top level: the text is held, a tree of it is not.
        self.assertLess(read, len(body) + 1_000_000)
        self.assertLess(peak, 4 * len(body) // 1024, f"peak memory {peak} KiB")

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
        # The validators get the path itself; only the messages show the bytes replaced.
        self.assertOutcome(self.tvw("validate"), 0, b"Repository validation passed.\nWorkstreams checked: 2\n"
                           b"Patches checked: 0\nContracts checked: 1\n")
        with open(os.path.join(odd, b"contracts/openapi.yaml"), "wb") as out:
            out.write(b"openapi: 3.1.1\n")
        self.assertFails(self.tvw("validate"), b"Missing required mapping field `info` in "
                         b"workflow/workstreams/002-\xef\xbf\xbd/contracts/openapi.yaml")
        os.makedirs(os.path.join(odd, b"contracts/schemas"))
        with open(os.path.join(odd, b"contracts/schemas/x.json"), "wb") as out:
            out.write(b"[1,")
        self.assertFails(
            self.tvw("schema", "validate", "002"),
            b"Invalid JSON in " + self.repo.encode()
            + b"/workflow/workstreams/002-\xef\xbf\xbd/contracts/schemas/x.json",
        )


OTHER_USER = "tavrin-e2e"


def other_user():
    """The user id and group id to run as when this process is root, made once;
    none when it is not root (it then is the other user itself)."""
    if os.geteuid() != 0:
        return None
    try:
        entry = pwd.getpwnam(OTHER_USER)
    except KeyError:
        useradd = shutil.which("useradd")
        if not useradd:
            raise unittest.SkipTest("running as root without useradd to make a user who lacks permissions")
        made = subprocess.run([useradd, "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", OTHER_USER],
                              capture_output=True)
        if made.returncode != 0:
            raise unittest.SkipTest("running as root and no user could be made: " + made.stderr.decode(errors="replace"))
        entry = pwd.getpwnam(OTHER_USER)
    return entry.pw_uid, entry.pw_gid


class PermissionTest(Base):
    def setUp(self):
        super().setUp()
        self.ids = other_user()
        if self.ids is not None:
            # The scratch folder is the owner's alone; the other user must walk and read the rest.
            os.chmod(self.scratch, 0o755)

    def share(self):
        """Lets the other user walk and read the repository as it now is."""
        if self.ids is None:
            return
        for folder, _, names in os.walk(self.repo):
            os.chmod(folder, 0o755)
            for name in names:
                if not os.path.islink(os.path.join(folder, name)):
                    os.chmod(os.path.join(folder, name), 0o644)

    def tvw_as_other_user(self, *arguments):
        # user= drops to the user in the child before it runs the program.
        extra = {} if self.ids is None else {"user": self.ids[0], "group": self.ids[1], "extra_groups": []}
        return subprocess.run([TVW, *arguments], cwd=self.repo, capture_output=True, stdin=subprocess.DEVNULL,
                              timeout=120, **extra)

    def test_contracts_that_cannot_be_looked_at_fail_validation(self):
        self.write(f"{WS}/contracts/openapi.yaml", b"openapi: 3.1.1\n")
        contracts = self.path(WS, "contracts")
        self.share()
        self.assertFails(self.tvw_as_other_user("validate"), b"Missing required mapping field `info` in "
                         + f"{WS}/contracts/openapi.yaml".encode())
        os.chmod(contracts, 0)
        self.addCleanup(os.chmod, contracts, 0o755)
        shown = b"Failed to inspect " + contracts.encode() + b"/openapi.yaml"
        for arguments in (["validate"], ["validate", "001"]):
            with self.subTest(arguments=arguments):
                self.assertFails(self.tvw_as_other_user(*arguments), shown)


class ScaffoldConfinementTest(Base):
    def test_the_scaffolds_take_a_workstream_name_only(self):
        outside = os.path.join(self.scratch, "outside")
        os.mkdir(outside)
        for word, reference in (("openapi", ""), ("asyncapi", outside), ("openapi", "../.."), ("schema", "."),
                                ("schema", "001-user-auth/contracts")):
            with self.subTest(word=word, reference=reference):
                arguments = [word, "new", reference, "x"] if word == "schema" else [word, "init", reference]
                self.assertFails(self.tvw(*arguments), b"Workstream not found: " + reference.encode() +
                                 b". Use the numeric id or full name from workflow/workstreams/.")
        self.assertEqual(os.listdir(outside), [])
        self.assertFalse(os.path.exists(self.path("workflow", "workstreams", "contracts")))
        self.assertFalse(os.path.exists(self.path("workflow", "contracts")))
        self.assertFalse(os.path.exists(self.path(WS, "contracts")))
        self.assertOutcome(self.tvw("openapi", "init", "001-user-auth"), 0,
                           b"Created OpenAPI contract: " + f"{WS}/contracts/openapi.yaml".encode() + b"\n"
                           b"Next step: edit the contract and run `tvw openapi validate <workstream-or-path>`.\n")

    def test_a_failed_scaffold_takes_away_the_folders_it_made(self):
        name = "n" * 300
        schema = self.path(WS, "contracts", "schemas", name + ".schema.json")
        result = self.tvw("schema", "new", "001", name)
        self.assertEqual((result.returncode, result.stdout), (1, b""))
        self.assertTrue(result.stderr.startswith(b"Failed to write " + schema.encode()), result.stderr)
        self.assertFalse(os.path.exists(self.path(WS, "contracts")))
        self.assertEqual(self.tvw("validate").returncode, 0)
        # Folders that were there before stay.
        os.makedirs(self.path(WS, "contracts", "schemas"))
        self.assertEqual(self.tvw("schema", "new", "001", name).returncode, 1)
        self.assertTrue(os.path.isdir(self.path(WS, "contracts", "schemas")))

    def test_a_contracts_link_out_of_the_repository_receives_nothing(self):
        outside = os.path.join(self.scratch, "outside")
        os.mkdir(outside)
        os.symlink(outside, self.path(WS, "contracts"))
        contracts = self.path(WS, "contracts").encode()
        for arguments, written in ((["openapi", "init", "001"], b"/openapi.yaml"),
                                   (["schema", "new", "001", "Order"], b"/schemas/order.schema.json")):
            with self.subTest(arguments=arguments):
                self.assertFails(self.tvw(*arguments), b"Failed to write " + contracts + written)
        self.assertEqual(os.listdir(outside), [])
        # A link that stays inside the repository is followed.
        os.remove(self.path(WS, "contracts"))
        os.mkdir(self.path("shared"))
        os.symlink("../../../shared", self.path(WS, "contracts"))
        self.assertEqual(self.tvw("openapi", "init", "001").returncode, 0)
        self.assertEqual(self.read("shared/openapi.yaml"), OPENAPI)


class LargeRepositoryTest(Base):
    ITEMS = 10_000

    def test_validating_ten_thousand_workstreams(self):
        base = self.path("workflow", "workstreams")
        status = self.read(f"{WS}/STATUS.md")
        schema = b'{"$schema": "https://json-schema.org/draft/2020-12/schema", "title": "S", "type": "object"}\n'
        files = 0
        size = 0
        for number in range(2, self.ITEMS + 1):
            folder = os.path.join(base, f"{number:05d}-item")
            os.makedirs(os.path.join(folder, "contracts", "schemas"))
            for name, content in (("STATUS.md", status), ("contracts/openapi.yaml", OPENAPI),
                                  ("contracts/schemas/a.json", schema), ("contracts/schemas/b.json", schema)):
                with open(os.path.join(folder, name), "wb") as out:
                    out.write(content)
                files += 1
                size += len(content)
        result, calls, read, _ = work_of(lambda: self.tvw("validate"))
        self.assertOutcome(
            result,
            0,
            b"Repository validation passed.\nWorkstreams checked: %d\nPatches checked: 0\nContracts checked: %d\n"
            % (self.ITEMS, 3 * (self.ITEMS - 1)),
        )
        # Each file read once, in one call or two: reading any of them again per item would show.
        self.assertLess(calls, 2 * files + 1000, f"{calls} read calls for {files} files")
        self.assertLess(read, 2 * size + 1_000_000, f"{read} bytes read for {size}")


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
